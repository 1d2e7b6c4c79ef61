#include "rooms/server/ServiceMessages.h"

#include "rooms/protocol/ProtocolVersion.h"

namespace horde::rooms {

using nlohmann::json;

namespace {
SharedText Share(const json& message) { return std::make_shared<const std::string>(message.dump()); }
}  // namespace

SharedText ServiceMessages::Hello(std::size_t maxFrameBytes) {
  return Share({{"event", "hello"},
                {"service", SERVICE_NAME},
                {"version", SERVICE_VERSION},
                {"protocol", PROTOCOL_VERSION},
                {"minProtocol", MIN_PROTOCOL_VERSION},
                {"maxFrameBytes", maxFrameBytes}});
}

SharedText ServiceMessages::Reply(std::string_view op, std::optional<std::uint64_t> id,
                                  ResultCode code, json fields) {
  fields["reply"] = op.empty() ? std::string_view("error") : op;
  if (id) fields["id"] = *id;
  fields["code"] = static_cast<int>(code);
  return Share(fields);
}

SharedText ServiceMessages::Event(std::string_view event, json fields) {
  fields["event"] = event;
  return Share(fields);
}

}  // namespace horde::rooms
