// Whole online matches as players play them: the real horde-rooms on 127.0.0.1 (a port the
// system picks) and two horde-sim processes that find each other in a fair room, commit to
// their armies and play to the end. Both must see the same match: the same steps, fights,
// deaths and explosions in the same order, the same winner, and the service's verdict. The
// opponent's army stays unknown until its pieces fight.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "FaultyProxy.h"
#include "rooms/protocol/ConnectSignature.h"

namespace horde {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A program started by the test, its standard output kept; killed at the end if still running.
class Program {
 public:
  explicit Program(const std::vector<std::string>& arguments, const fs::path& outFile) {
    pid = fork();
    if (pid == 0) {
      FILE* out = std::fopen(outFile.c_str(), "w");
      if (out) dup2(fileno(out), STDOUT_FILENO);
      FILE* err = std::fopen((outFile.string() + ".err").c_str(), "w");
      if (err) dup2(fileno(err), STDERR_FILENO);
      std::vector<char*> argv;
      for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~Program() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  /// Waits for the end; the exit status, or -1 when it did not end within `seconds`.
  int Wait(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
  void Kill(int signal) {
    if (pid <= 0) return;
    kill(pid, signal);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
  /// Sends `signal` and leaves the program to it (SIGSTOP, SIGCONT).
  void Signal(int signal) {
    if (pid > 0) kill(pid, signal);
  }

 private:
  pid_t pid = -1;
};

// A missing file reads as an empty string, which lets callers poll a log that its program has not
// created yet.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One player's side of a match, read from its horde-sim output.
struct Side {
  // Stays null until a line with "digest" is read; the last such line wins.
  json result;
  // Each event is dumped JSON with its keys sorted, so two sides compare equal whatever order the
  // keys were printed in.
  std::vector<std::string> events;  // without times, reveals, turns, the end and flag names
  std::vector<json> fights;
};

Side ReadSide(const fs::path& file) {
  Side side;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    // With exceptions off, a line that isn't JSON, or one cut short by a kill, gives a discarded
    // value, which is_object then filters out.
    json object = json::parse(line, nullptr, false);
    if (!object.is_object()) continue;
    if (object.contains("digest")) side.result = object;
    const std::string kind = object.value("event", "");
    if (kind.empty() || kind == "reveal" || kind == "turn" || kind == "win") continue;
    // Erased before the object goes into either list, as these values may differ between two
    // players who saw the same match.
    object.erase("time");
    object.erase("match");
    // Each device calls its own flag "BlueFlag" and the opponent's "RedFlag".
    if (kind == "flag") object["flag"]["name"] = "Flag";
    if (kind == "fight") side.fights.push_back(object);
    side.events.push_back(object.dump());
  }
  return side;
}

class OnlineMatch : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("horde-online-" + rooms::ConnectSignature::RandomHex(6));
    fs::create_directories(folder);
    const std::string appKey = rooms::ConnectSignature::RandomHex(32);
    const std::string secretKey = rooms::ConnectSignature::RandomHex(32);
    std::ofstream(folder / "rooms.json") << json{
        {"listen", "127.0.0.1"}, {"appKey", appKey}, {"secretKey", secretKey}, {"awayGraceMs", AwayGraceMs()}};
    service = std::make_unique<Program>(
        std::vector<std::string>{HORDE_ROOMS_PROGRAM, "--config", (folder / "rooms.json").string(), "--port", "0"},
        folder / "rooms.log");
    // The service names the port it was given once it listens.
    std::string port;
    for (int i = 0; i < 250 && port.empty(); ++i) {
      std::smatch found;
      const std::string log = ReadAll(folder / "rooms.log");
      if (std::regex_search(log, found, std::regex(R"(listening on 127\.0\.0\.1:(\d+))")))
        port = found[1];
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_FALSE(port.empty()) << ReadAll(folder / "rooms.log");
    std::ofstream(folder / "game.json") << json{{"server", "127.0.0.1"},
                                                {"port", std::stoi(port)},
                                                {"apiKey", appKey},
                                                {"secretKey", secretKey},
                                                {"roomPassword", "24680"},
                                                {"githubProfileUrl", "https://github.com/"},
                                                {"cvUrl", "https://example.com/cv"}};
  }
  /// How long the service keeps the seat of a player who went away (the service's own minute).
  virtual int AwayGraceMs() const { return 60000; }
  void TearDown() override {
    players.clear();
    service.reset();
    if (!HasFailure()) fs::remove_all(folder);
  }

  /// Starts a horde-sim player called `name` with the extra options.
  Program& Play(const std::string& name, std::vector<std::string> options = {}) {
    std::vector<std::string> arguments = {HORDE_SIM_PROGRAM,
                                          "--online",
                                          "--settings",
                                          (folder / "game.json").string(),
                                          "--name",
                                          name,
                                          "--player",
                                          "forward",
                                          "--timeout",
                                          "120",
                                          "--seed",
                                          std::to_string(players.size() + 1),
                                          "--log"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    players.push_back(std::make_unique<Program>(arguments, folder / (name + ".jsonl")));
    return *players.back();
  }
  Side Of(const std::string& name) { return ReadSide(folder / (name + ".jsonl")); }
  /// Waits (bounded) until the fair match has begun on `name`'s side.
  void AwaitTheMatch(const std::string& name) {
    for (int i = 0; i < 500 && Err(name).find("(fair match)") == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(Err(name).find("(fair match)"), std::string::npos) << Err(name);
  }
  std::string Err(const std::string& name) { return ReadAll(folder / (name + ".jsonl.err")); }

  /// Both players' sides once both have ended (each within the time).
  std::pair<Side, Side> Finish() {
    // Ann must have been started first and Bob second, since the players are found by index. The
    // 150 seconds outlast the --timeout of 120 passed to each of them.
    EXPECT_EQ(players[0]->Wait(150), 0) << Err("Ann");
    EXPECT_EQ(players[1]->Wait(150), 0) << Err("Bob");
    return {Of("Ann"), Of("Bob")};
  }

  fs::path folder;
  std::unique_ptr<Program> service;
  std::vector<std::unique_ptr<Program>> players;
};

// Both results of one whole match: the same room from opposite sides, one winner both name.
void ExpectOneMatchOfTwoSides(const Side& ann, const Side& bob) {
  EXPECT_EQ(ann.result["room"], bob.result["room"]);
  EXPECT_NE(ann.result["side"], bob.result["side"]);
  EXPECT_EQ(ann.result["opponent"], "Bob");
  EXPECT_EQ(bob.result["opponent"], "Ann");
  EXPECT_EQ(ann.result["winSide"], bob.result["winSide"]);
  EXPECT_EQ(ann.result["how"], bob.result["how"]);
  EXPECT_NE(ann.result["winner"], bob.result["winner"]);
  EXPECT_GT(ann.events.size(), 10u);
  EXPECT_EQ(ann.result["digest"], bob.result["digest"]);
}

// The event lines of a horde-sim output file (of its only match), as printed.
std::vector<std::string> EventLines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (line.find("\"event\":") != std::string::npos) lines.push_back(line);
  return lines;
}

// A player who goes away for good loses after 3 s instead of the minute a real player gets.
class OnlineMatchWithShortGrace : public OnlineMatch {
 protected:
  int AwayGraceMs() const override { return 3000; }
};

TEST_F(OnlineMatchWithShortGrace, WhenOnePlayersConnectionIsCutTheOtherIsToldAndNothingHangs) {
  Program& ann = Play("Ann", {"--player", "random"});
  Play("Bob", {"--player", "random"});
  // Wait until the match runs: the service has seen both connect and a room fill.
  for (int i = 0; i < 250; ++i) {
    if (ReadAll(folder / "rooms.log").find("connected") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::this_thread::sleep_for(std::chrono::seconds(3));
  ann.Kill(SIGKILL);
  // Ann's seat waits for her to come back; she does not, and loses once the grace is over.
  EXPECT_EQ(players[1]->Wait(60), 0) << Err("Bob");
  const Side bob = Of("Bob");
  EXPECT_EQ(bob.result["winner"], "local") << bob.result.dump();
  EXPECT_EQ(bob.result["message"], "Ann did not come back.") << "Ann did not leave on purpose";
}

// The events with what a device cannot know taken out: a step of a piece that has not fought
// shows, on its opponent's device, the stand-in's name and rank. Everything else (the tiles
// of every step, every fight with both opened pieces, deaths, bombs, the flag) both see alike.
std::vector<std::string> WithoutUnfoughtRanks(const std::vector<std::string>& events) {
  std::vector<std::string> seen;
  for (const std::string& line : events) {
    json event = json::parse(line);
    if (event.value("event", "") == "step") {
      event["piece"].erase("name");
      event["piece"].erase("rank");
    }
    seen.push_back(event.dump());
  }
  return seen;
}

// One match both games saw alike to the end: the same verdict in the same words, the same
// fights and the same events (but the ranks of pieces that never fought).
void ExpectTheSameMatchToTheEnd(const Side& ann, const Side& bob) {
  ExpectOneMatchOfTwoSides(ann, bob);
  EXPECT_EQ(ann.result["message"], bob.result["message"]);
  EXPECT_EQ(ann.fights, bob.fights) << "the whole match, fights before the break included";
  EXPECT_EQ(WithoutUnfoughtRanks(ann.events), WithoutUnfoughtRanks(bob.events));
}

TEST_F(OnlineMatch, BothPlayersSeeTheSameWholeMatchAndTheServicesVerdict) {
  Play("Ann");
  Play("Bob");
  auto [ann, bob] = Finish();
  ASSERT_FALSE(ann.result.is_null()) << Err("Ann");
  ASSERT_FALSE(bob.result.is_null()) << Err("Bob");
  ExpectOneMatchOfTwoSides(ann, bob);
  EXPECT_EQ(ann.result["message"], bob.result["message"]) << "the service's words on both devices";
  EXPECT_NE(ann.result["message"].get<std::string>().find(ann.result["winSide"] == ann.result["side"] ? "Bob" : "Ann"),
            std::string::npos)
      << "the loser named by its display name: " << ann.result.dump();
  EXPECT_GT(ann.fights.size(), 0u);
  EXPECT_EQ(ann.fights, bob.fights) << "every fight with the pieces both opened";
  EXPECT_EQ(WithoutUnfoughtRanks(ann.events), WithoutUnfoughtRanks(bob.events));
  EXPECT_EQ(ReadAll(folder / "Ann.jsonl.err").find("\"seed\""), std::string::npos) << "no seed in the log";
}

TEST_F(OnlineMatch, ACopycatDrawsFromBothSeedsAndEachReplayChecksWithTheOpenedArmies) {
  const std::string army = std::string(HORDE_ONLINE_TEST_DIR) + "/copycats.txt";
  Play("Ann", {"--army", army, "--record", (folder / "Ann.replay").string()});
  Play("Bob", {"--army", army, "--record", (folder / "Bob.replay").string()});
  auto [ann, bob] = Finish();
  int copycatFights = 0;
  for (const json& fight : ann.fights)
    if (fight["attacker"].value("name", "") == "Zombie11") ++copycatFights;
  EXPECT_GT(copycatFights, 0) << "the copycats in front attack";
  EXPECT_EQ(ann.fights, bob.fights) << "each copycat fight with the same drawn rank";
  EXPECT_EQ(WithoutUnfoughtRanks(ann.events), WithoutUnfoughtRanks(bob.events));
  // Each replay holds the opponent's army as it was opened at the end and both seeds; it
  // checks against the rules and gives that device's own events.
  std::string seeds;
  for (const std::string name : {"Ann", "Bob"}) {
    SCOPED_TRACE(name);
    const std::string replayText = ReadAll(folder / (name + ".replay"));
    std::smatch fair;
    ASSERT_TRUE(std::regex_search(replayText, fair,
                                  std::regex("\nfair [0-9a-f]+\n(fairseed LeftSide [0-9a-f]{64}\n"
                                             "fairseed RightSide [0-9a-f]{64}\n)")))
        << replayText.substr(0, 600);
    if (seeds.empty()) seeds = fair[1];
    EXPECT_EQ(fair[1], seeds) << "both devices keep the same seeds";
    Program replay({HORDE_SIM_PROGRAM, "--replay", (folder / (name + ".replay")).string()},
                   folder / (name + "-replay.jsonl"));
    ASSERT_EQ(replay.Wait(30), 0) << ReadAll(folder / (name + "-replay.jsonl.err"));
    // The replay knows what the device did not: the ranks of the steps before their fights.
    EXPECT_EQ(WithoutUnfoughtRanks(EventLines(folder / (name + "-replay.jsonl"))),
              WithoutUnfoughtRanks(EventLines(folder / (name + ".jsonl"))));
  }
}

// A player whose connection drops again and again in the middle of a fair match comes back
// each time by itself, through the same relay, and both games end the match alike.
TEST_F(OnlineMatch, AConnectionCutMidMatchComesBackAndBothEndTheMatchAlike) {
  json settings = json::parse(ReadAll(folder / "game.json"));
  rooms::test::FaultyProxy relay(static_cast<std::uint16_t>(settings["port"].get<int>()));
  settings["port"] = relay.Port();
  std::ofstream(folder / "ann.json") << settings;
  Play("Ann", {"--settings", (folder / "ann.json").string()});
  Play("Bob");
  // Cut once the match has begun on Ann's side, then twice more while it runs.
  AwaitTheMatch("Ann");
  if (HasFatalFailure()) return;
  for (int cut = 0; cut < 3; ++cut) {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    relay.Cut();
  }
  auto [ann, bob] = Finish();
  ASSERT_FALSE(ann.result.is_null()) << Err("Ann");
  ASSERT_FALSE(bob.result.is_null()) << Err("Bob");
  ExpectTheSameMatchToTheEnd(ann, bob);
  const std::string annLog = Err("Ann");
  EXPECT_NE(annLog.find("coming back"), std::string::npos) << "the match outlived at least one cut";
  EXPECT_GE(relay.Connections(), 2) << "Ann came back through the relay";
  EXPECT_EQ(annLog.find("resumeToken"), std::string::npos) << "the token is never logged";
}

// A game killed in the middle of a fair match and started again takes its seat back from the
// match it kept on disk ("Resume match"), plays the whole match again up to where the service
// stands, and finishes it: both games end alike, having seen the same match.
TEST_F(OnlineMatch, AGameClosedMidMatchAndStartedAgainResumesAndFinishesAlike) {
  const fs::path annData = folder / "ann-data";
  const char* before = std::getenv("XDG_DATA_HOME");
  const std::string kept = before ? before : "";
  const auto withAnnsData = [&](const std::function<void()>& start) {
    setenv("XDG_DATA_HOME", annData.c_str(), 1);
    start();
    if (before)
      setenv("XDG_DATA_HOME", kept.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
  };
  withAnnsData([&] { Play("Ann"); });
  Play("Bob");
  AwaitTheMatch("Ann");
  if (HasFatalFailure()) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  players[0]->Kill(SIGKILL);
  const fs::path keptFolder = annData / "hidden-horde" / "fair-matches";
  ASSERT_TRUE(fs::exists(keptFolder)) << "the match is kept on disk";
  ASSERT_FALSE(fs::is_empty(keptFolder));

  withAnnsData([&] { Play("Ann", {"--resume"}); });
  EXPECT_EQ(players[2]->Wait(150), 0) << Err("Ann");
  EXPECT_EQ(players[1]->Wait(150), 0) << Err("Bob");
  const Side ann = Of("Ann"), bob = Of("Bob");
  ASSERT_FALSE(ann.result.is_null()) << Err("Ann");
  ASSERT_FALSE(bob.result.is_null()) << Err("Bob");
  ExpectTheSameMatchToTheEnd(ann, bob);
  EXPECT_NE(Err("Ann").find("Took the seat"), std::string::npos) << Err("Ann");
  EXPECT_TRUE(fs::is_empty(keptFolder)) << "the kept match goes with its verdict";
}

// How long Ann's game stands still: far past the silence after which each side takes the
// connection for dead, well within the minute the service keeps her seat.
constexpr std::chrono::seconds FREEZE{20};

// A game that stands still in the middle of a fair match (the machine asleep, the process
// stopped) is away for the service, which tells the opponent; once it runs again it finds
// its connection dead, comes back by itself with its token, and both games end alike.
TEST_F(OnlineMatch, AGameFrozenMidMatchComesBackByItselfWhenItRunsAgainAndFinishesAlike) {
  Program& ann = Play("Ann");
  Play("Bob");
  AwaitTheMatch("Ann");
  if (HasFatalFailure()) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ann.Signal(SIGSTOP);
  std::this_thread::sleep_for(FREEZE);
  const std::string bobDuringTheFreeze = Err("Bob");
  ann.Signal(SIGCONT);
  auto [annSide, bobSide] = Finish();
  ASSERT_FALSE(annSide.result.is_null()) << Err("Ann");
  ASSERT_FALSE(bobSide.result.is_null()) << Err("Bob");
  ExpectTheSameMatchToTheEnd(annSide, bobSide);
  EXPECT_NE(bobDuringTheFreeze.find("Ann is away"), std::string::npos) << "Bob is told while Ann stands still";
  const std::string annLog = Err("Ann");
  EXPECT_NE(annLog.find("coming back"), std::string::npos) << annLog;
  EXPECT_EQ(annLog.find("resumeToken"), std::string::npos) << "the token is never logged";
}

// Every way a player's game ends a fair match early reaches the other game as the service's
// verdict, in the service's words with the display name.
TEST_F(OnlineMatch, EveryEarlyEndIsTheServicesVerdictOnBothDevices) {
  struct Case {
    std::vector<std::string> annOptions;
    std::string annHow;
    std::string annTitle;  // empty: Ann's game left before any end was shown
    std::string bobMessage;
    std::string annMessage;  // empty: not looked at
  };
  const Case cases[] = {
      {{"--leave-after", "3"}, "left", "", "Ann left the match.", ""},
      // The service's clock, not Ann's game, ends her turn: 30 s and the grace of real time.
      {{"--idle-after", "2"},
       "Ann's turn time is over.",
       "You Lost !",
       "Ann's turn time is over.",
       "You didn't make a move!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.annOptions[0]);
    players.clear();
    Play("Ann", c.annOptions);
    Play("Bob");
    auto [ann, bob] = Finish();
    EXPECT_EQ(ann.result["how"], c.annHow) << ann.result.dump();
    EXPECT_EQ(bob.result["winner"], "local");
    EXPECT_EQ(bob.result["title"], "You Won !");
    EXPECT_EQ(bob.result["message"], c.bobMessage);
    if (!c.annMessage.empty()) {
      EXPECT_EQ(ann.result["message"], c.annMessage);
    }
    if (c.annTitle.empty()) continue;
    EXPECT_EQ(ann.result["title"], c.annTitle);
    EXPECT_EQ(ann.result["winSide"], bob.result["winSide"]);
    EXPECT_EQ(WithoutUnfoughtRanks(ann.events), WithoutUnfoughtRanks(bob.events));
  }
}

}  // namespace
}  // namespace horde
