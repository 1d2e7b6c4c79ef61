// The plain HTTP answers a node gives on its own port besides the WebSocket upgrade: /healthz
// for a load balancer and /metrics in the Prometheus text format. Pure text, no network.
#pragma once

#include <string>
#include <string_view>

#include "rooms/server/NodeStatus.h"

namespace horde::rooms {

class NodePage {
 public:
  /// The whole HTTP/1.1 response (status line, headers, body) to a request for target with
  /// method; every answer closes the connection.
  static std::string Answer(std::string_view method, std::string_view target, const NodeStatus& status);

  /// The /metrics body.
  static std::string Metrics(const NodeStatus& status);
};

}  // namespace horde::rooms
