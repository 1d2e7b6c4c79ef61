/*
 * Builds complete HTTP responses as text from one NodeStatus, keeping nothing between calls.
 * Answer chooses the page by path and then method, Metrics writes the metrics body, and Response
 * puts the status line and headers in front. Within Metrics, each Metric call writes a name's
 * description and the Value calls after it write the samples, an order the Prometheus text format
 * relies on.
 */
#include "rooms/server/NodePage.h"

#include <cstdio>

namespace horde::rooms {

namespace {

// Content-Length is counted in bytes from the very body appended, and the empty line after the
// headers marks where that body starts.
std::string Response(std::string_view status, std::string_view type, const std::string& body) {
  std::string text = "HTTP/1.1 ";
  text += status;
  text += "\r\nContent-Type: ";
  text += type;
  text += "\r\nContent-Length: " + std::to_string(body.size());
  text += "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
  text += body;
  return text;
}

// Call it once per name, before its samples. help is written unescaped, so it must hold no line
// break or backslash.
void Metric(std::string& out, std::string_view name, std::string_view type, std::string_view help) {
  out += "# HELP ";
  out += name;
  out += ' ';
  out += help;
  out += "\n# TYPE ";
  out += name;
  out += ' ';
  out += type;
  out += '\n';
}

// Seventeen significant digits let a double be read back exactly, while a count such as 42 still
// prints as 42. labels comes without braces but with its quotes: code="7" and value 3 give
// name{code="7"} 3.
void Value(std::string& out, std::string_view name, double value, std::string_view labels = {}) {
  char number[64];
  std::snprintf(number, sizeof number, "%.17g", value);
  out += name;
  if (!labels.empty()) {
    out += '{';
    out += labels;
    out += '}';
  }
  out += ' ';
  out += number;
  out += '\n';
}

}  // namespace

std::string NodePage::Answer(std::string_view method, std::string_view target, const NodeStatus& status) {
  // A query string changes nothing: probes often add one to defeat caches.
  const std::string_view path = target.substr(0, target.find('?'));
  // The path is judged before the method, so a POST to an unknown path gets 404 and a POST to
  // /metrics gets 405.
  if (path != "/healthz" && path != "/metrics") return Response("404 Not Found", "text/plain", "not found\n");
  if (method != "GET" && method != "HEAD") return Response("405 Method Not Allowed", "text/plain", "GET only\n");
  std::string answer;
  if (path == "/healthz") {
    answer = status.Ready() ? Response("200 OK", "text/plain", "ready\n")
                            : Response("503 Service Unavailable", "text/plain", "not ready\n");
  } else {
    answer = Response("200 OK", "text/plain; version=0.0.4", Metrics(status));
  }
  // Cuts after the first empty line, which ends the headers. Content-Length keeps the size of the
  // body a GET would get, as HTTP allows for HEAD.
  if (method == "HEAD") answer.erase(answer.find("\r\n\r\n") + 4);
  return answer;
}

// Counters, latency and directory are optional in the status; a missing one leaves its series out
// instead of reporting zeros.
std::string NodePage::Metrics(const NodeStatus& status) {
  std::string out;
  Metric(out, "horde_ready", "gauge", "1 when the node takes players (serving, and holding its lease in a cluster)");
  Value(out, "horde_ready", status.Ready() ? 1 : 0);
  Metric(out, "horde_connections", "gauge", "open connections (players, and this scrape)");
  Value(out, "horde_connections", static_cast<double>(status.connections));
  Metric(out, "horde_rooms_open", "gauge", "rooms whose game is not running");
  Value(out, "horde_rooms_open", static_cast<double>(status.roomsOpen));
  Metric(out, "horde_rooms_playing", "gauge", "rooms whose game is running");
  Value(out, "horde_rooms_playing", static_cast<double>(status.roomsPlaying));
  if (status.counters) {
    Metric(out, "horde_moves_relayed_total", "counter", "moves accepted and relayed to the opponent");
    Value(out, "horde_moves_relayed_total", static_cast<double>(status.counters->movesRelayed));
    Metric(out, "horde_requests_refused_total", "counter", "requests answered with a failure, by result code");
    // The index is the result code. Index 0 is passed over since the series counts failures, and a
    // code shows up only once it has been refused at least once.
    for (std::size_t code = 1; code < status.counters->refused.size(); ++code) {
      const std::uint64_t count = status.counters->refused[code];
      if (count == 0) continue;
      Value(out, "horde_requests_refused_total", static_cast<double>(count), "code=\"" + std::to_string(code) + "\"");
    }
  }
  if (status.relayLatency) {
    const LatencyHistogram& latency = *status.relayLatency;
    Metric(out, "horde_relay_latency_seconds", "histogram",
           "from reading a move to handing its relay to the opponent's socket");
    // Prometheus buckets are cumulative but InBucket is not, so a running sum is written: 3, 2 and
    // 0 observations become 3, 5 and 5.
    std::uint64_t below = 0;
    for (std::size_t i = 0; i < LatencyHistogram::BOUNDS_US.size(); ++i) {
      below += latency.InBucket(i);
      char bound[32];
      // Bounds are kept in microseconds and published in seconds: 2500 becomes le="0.0025" and 25
      // becomes le="2.5e-05".
      std::snprintf(bound, sizeof bound, "le=\"%g\"", static_cast<double>(LatencyHistogram::BOUNDS_US[i]) / 1e6);
      Value(out, "horde_relay_latency_seconds_bucket", static_cast<double>(below), bound);
    }
    // Uses Count() because the loop stops before the overflow bucket; +Inf must cover that too and
    // equal the _count sample.
    Value(out, "horde_relay_latency_seconds_bucket", static_cast<double>(latency.Count()), "le=\"+Inf\"");
    Value(out, "horde_relay_latency_seconds_sum", latency.SumSeconds());
    Value(out, "horde_relay_latency_seconds_count", static_cast<double>(latency.Count()));
  }
  Metric(out, "horde_directory_enabled", "gauge", "1 when the node lists its rooms in a Redis directory");
  Value(out, "horde_directory_enabled", status.directory ? 1 : 0);
  if (status.directory) {
    const DirectoryStatus& directory = *status.directory;
    Metric(out, "horde_redis_round_trips_total", "counter", "commands or pipelines Redis answered");
    Value(out, "horde_redis_round_trips_total", static_cast<double>(directory.roundTrips));
    Metric(out, "horde_redis_errors_total", "counter", "failed connections to Redis and failed commands");
    Value(out, "horde_redis_errors_total", static_cast<double>(directory.errors));
    Metric(out, "horde_lease_age_seconds", "gauge", "time since the node's lease was last written (-1: never)");
    Value(out, "horde_lease_age_seconds", directory.leaseAgeSeconds.value_or(-1));
  }
  return out;
}

}  // namespace horde::rooms
