// horde-sim --online against an address where no room service of ours answers: a closed port,
// a web server, a service with other keys, a port the embedded service cannot bind. Each
// match faults with what went wrong, the words the game's status window shows.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "StrangeServer.h"
#include "TestService.h"
#include "platform/net/EmbeddedRoomService.h"
#include "platform/net/NetworkRooms.h"
#include "platform/services/Log.h"
#include "platform/services/RoomLink.h"
#include "platform/services/Settings.h"
#include "rooms/protocol/ConnectSignature.h"
#include "sim/OnlineRunner.h"

namespace horde {
namespace {

using nlohmann::json;
using rooms::test::StrangeServer;

class FailedConnection : public ::testing::Test {
 protected:
  void SetUp() override {
    settingsFile = std::filesystem::temp_directory_path() / ("horde-failed-" + rooms::ConnectSignature::RandomHex(6));
    NetworkRooms::Install();
    Log::SetSink([](const std::string&) {});
  }
  void TearDown() override {
    EmbeddedRoomService::Stop();
    RoomLinks::SetOpener(nullptr);
    Settings::UseGenerated();
    Log::SetSink(nullptr);
    std::filesystem::remove(settingsFile);
  }

  /// Plays one match through `server`:`port` with these keys: the fault of its result line
  /// (empty without one), after checking that the run faulted and said so on standard error.
  std::string FaultOf(const std::string& server, int port, const std::string& appKey, const std::string& secretKey) {
    std::ofstream(settingsFile) << json{{"server", server},
                                        {"port", port},
                                        {"apiKey", appKey},
                                        {"secretKey", secretKey},
                                        {"roomPassword", "24680"},
                                        {"githubProfileUrl", "https://github.com/"},
                                        {"cvUrl", "https://example.com/cv"}};
    Settings::UseFile(settingsFile.string());
    OnlineOptions options;
    options.settingsFile = settingsFile.string();
    options.quiet = true;
    options.timeoutSeconds = 20;
    std::ostringstream out, err;
    EXPECT_EQ(RunOnline(options, out, err), 1);
    std::istringstream lines(out.str());
    std::string line;
    std::getline(lines, line);
    const json result = json::parse(line, nullptr, false);
    const std::string fault = result.is_object() ? result.value("fault", "") : "";
    EXPECT_EQ(err.str(), "horde-sim: match 0: " + fault + "\n");
    return fault;
  }

  std::filesystem::path settingsFile;
};

TEST_F(FailedConnection, EachMatchFaultsWithWhatWentWrong) {
  const std::string key = rooms::ConnectSignature::RandomHex(32);
  const std::string secret = rooms::ConnectSignature::RandomHex(32);
  const int closed = rooms::test::ClosedPort();
  EXPECT_EQ(FaultOf("127.0.0.1", closed, key, secret),
            "pairing ended: The room service cannot be reached: connection refused by 127.0.0.1:" +
                std::to_string(closed) + ".");

  StrangeServer web(StrangeServer::Kind::Http);
  EXPECT_EQ(FaultOf("127.0.0.1", web.Port(), key, secret),
            "pairing ended: The room service cannot be reached: 127.0.0.1:" + std::to_string(web.Port()) +
                " is not a room service: it answered the WebSocket handshake with HTTP 404 Not Found.");

  rooms::test::TestService service;  // keys of its own
  EXPECT_EQ(FaultOf("127.0.0.1", service.Port(), key, secret),
            "pairing ended: The room service refused the connection: unknown application key or bad signature (the "
            "settings' apiKey and secretKey are not the service's).")
      << "not \"cannot be reached\": the service answered";
}

// The game plays only fair rooms: a service that serves none is refused, and the player is
// told why, not paired with games that would see the army.
TEST_F(FailedConnection, AServiceWithoutFairRoomsIsRefusedInWords) {
  rooms::ServiceSettings settings = rooms::test::TestService::Settings();
  settings.piecesFile = "/nonexistent/pieces.json";  // it cannot check a fair army: no fair rooms
  rooms::test::TestService service(settings);
  EXPECT_EQ(FaultOf("127.0.0.1", service.Port(), settings.appKey, settings.secretKey),
            "pairing ended: The room service refused the connection: the room service has no fair rooms (protocol "
            "4), and this game plays only fair matches, where no opponent's game sees an army.");
}

// The embedded service names why it cannot serve its port: one bound by a socket that does not
// listen is no other copy of the game to play through.
TEST_F(FailedConnection, APortTheEmbeddedServiceCannotBindSaysWhy) {
  const int blocker = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(blocker, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(blocker, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  ::getsockname(blocker, reinterpret_cast<sockaddr*>(&address), &length);
  const int port = ntohs(address.sin_port);
  const std::string fault = FaultOf(Settings::EMBEDDED_SERVER, port, rooms::ConnectSignature::RandomHex(32),
                                    rooms::ConnectSignature::RandomHex(32));
  ::close(blocker);
  EXPECT_EQ(fault,
            "pairing ended: The room service cannot be reached: the embedded room service cannot start: "
            "cannot listen on 127.0.0.1:" +
                std::to_string(port) + ": Address already in use.");
  EXPECT_EQ(EmbeddedRoomService::ServingPort(), 0);
}

}  // namespace
}  // namespace horde
