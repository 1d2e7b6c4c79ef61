/*
 * Turns the JSON text of one service frame into a typed value and keeps nothing between calls.
 * AgreedProtocol settles a version number from the hello; Read handles the other frames, first
 * telling a reply from a notification, then filling the same optional members for both. Lookups
 * fall back to a default when a member is absent or of another type, so Read gives up only on text
 * that is no JSON object, an unknown event or a bad reply code.
 */
#include "rooms/client/ServerMessageReader.h"

#include <algorithm>
#include <map>

namespace horde::rooms {

using nlohmann::json;

namespace {

std::string TextOf(const json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

int IntegerOf(const json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_number_integer() ? it->get<int>() : 0;
}

// A value that is no object gives a default room, and a bad member costs only that member.
RoomData RoomOf(const json& value) {
  RoomData room;
  if (!value.is_object()) return room;
  room.id = TextOf(value, "id");
  room.name = TextOf(value, "name");
  room.owner = TextOf(value, "owner");
  room.maxUsers = IntegerOf(value, "maxUsers");
  room.turnTime = IntegerOf(value, "turnTime");
  room.users = IntegerOf(value, "users");
  const auto fair = value.find("fair");
  room.fair = fair != value.end() && fair->is_boolean() && fair->get<bool>();
  return room;
}

// Built once on first use. The hello is left out on purpose of the lookup in Read: a name not
// listed here makes Read return nullopt.
const std::map<std::string, ClientEventKind, std::less<>>& EventKinds() {
  static const std::map<std::string, ClientEventKind, std::less<>> kinds = {
      {"userJoined", ClientEventKind::UserJoined},
      {"userLeft", ClientEventKind::UserLeft},
      {"propertiesChanged", ClientEventKind::PropertiesChanged},
      {"gameStarted", ClientEventKind::GameStarted},
      {"gameStopped", ClientEventKind::GameStopped},
      {"moveCompleted", ClientEventKind::MoveCompleted},
      {"matchOpened", ClientEventKind::MatchOpened},
      {"fightOpened", ClientEventKind::FightOpened},
      {"matchEnding", ClientEventKind::MatchEnding},
      {"matchEnded", ClientEventKind::MatchEnded},
      {"playerAway", ClientEventKind::PlayerAway},
      {"playerBack", ClientEventKind::PlayerBack},
      {"clock", ClientEventKind::MatchClock},
  };
  return kinds;
}

}  // namespace

int ServerMessageReader::AgreedProtocol(std::string_view hello, int newest) {
  // With exceptions turned off, a parse error gives a discarded value, which is no object and so
  // fails the next test.
  const json message = json::parse(hello, nullptr, false);
  if (!message.is_object() || TextOf(message, "event") != "hello") return 0;
  const auto number = [&](const char* key, int fallback) {
    auto it = message.find(key);
    return it != message.end() && it->is_number_integer() ? it->get<int>() : fallback;
  };
  const int serviceNewest = number("protocol", 1);
  // Without minProtocol the service is taken to speak its newest version only.
  const int serviceOldest = number("minProtocol", serviceNewest);
  const int agreed = std::min(newest, serviceNewest);
  // With newest 3, a service range of 2 to 5 agrees on 3, while a range of 4 to 5 gives 0 because
  // 3 is below its oldest.
  return agreed >= serviceOldest && agreed >= 1 ? agreed : 0;
}

std::optional<ClientEvent> ServerMessageReader::Read(std::string_view frame) {
  const json message = json::parse(frame, nullptr, false);
  if (!message.is_object()) return std::nullopt;
  ClientEvent event;
  // A frame with a "reply" member is a reply even if it also carries an "event".
  if (message.contains("reply")) {
    event.kind = ClientEventKind::Reply;
    event.op = TextOf(message, "reply");
    // A missing or negative id does not reject the reply; requestId just keeps its initial value.
    if (auto id = message.find("id"); id != message.end() && id->is_number_unsigned()) {
      event.requestId = id->get<std::uint64_t>();
    }
    // The code is the one member a reply must have: a missing, negative or fractional code, or one
    // such as 256, drops the whole frame.
    const auto code = message.find("code");
    if (code == message.end() || !code->is_number_unsigned() || code->get<unsigned>() > 255) {
      return std::nullopt;
    }
    event.code = static_cast<ResultCode>(code->get<unsigned>());
  } else {
    auto kind = EventKinds().find(TextOf(message, "event"));
    if (kind == EventKinds().end()) return std::nullopt;
    event.kind = kind->second;
    // These kinds keep the whole message, so members that have no field of their own in the event
    // stay within reach.
    if (IsFairMatchEvent(event.kind) || event.kind == ClientEventKind::GameStarted) event.fields = message;
  }
  if (auto room = message.find("room"); room != message.end()) event.room = RoomOf(*room);
  // An explicit roomId wins over the id inside "room", even when it is not a string and so reads
  // as empty.
  event.roomId = message.contains("roomId") ? TextOf(message, "roomId") : event.room.id;
  if (auto rooms = message.find("rooms"); rooms != message.end() && rooms->is_array()) {
    // An entry that is no object still adds a default room, whereas a user that is no string is
    // skipped below.
    for (const auto& room : *rooms) event.rooms.push_back(RoomOf(room));
  }
  if (auto users = message.find("users"); users != message.end() && users->is_array()) {
    for (const auto& user : *users) {
      if (user.is_string()) event.users.push_back(user.get<std::string>());
    }
  }
  if (auto properties = message.find("properties"); properties != message.end() && properties->is_object()) {
    event.properties = *properties;
  }
  if (auto started = message.find("started"); started != message.end() && started->is_boolean()) {
    event.started = started->get<bool>();
  }
  if (auto move = message.find("move"); move != message.end() && move->is_string()) {
    event.move = move->get<std::string>();
  }
  if (auto lost = message.find("lost"); lost != message.end() && lost->is_boolean()) event.lost = lost->get<bool>();
  event.turn = TextOf(message, "turn");
  event.turnTime = IntegerOf(message, "turnTime");
  event.user = TextOf(message, "user");
  event.sender = TextOf(message, "sender");
  event.nextTurn = TextOf(message, "nextTurn");
  return event;
}

}  // namespace horde::rooms
