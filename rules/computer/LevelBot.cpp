#include "rules/computer/LevelBot.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "rules/computer/BotText.h"
#include "rules/computer/ComputerPlayer.h"
#include "rules/computer/ComputerSetup.h"
#include "rules/computer/PlayerView.h"

namespace horde::computer {

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::optional<rules::PieceKind> KindOf(const std::string& word) {
  if (word == "zombie") return rules::PieceKind::Zombie;
  if (word == "bomb") return rules::PieceKind::Bomb;
  if (word == "flag") return rules::PieceKind::Flag;
  return std::nullopt;
}

// A small whole number of the protocol; none for anything else.
std::optional<int> Number(const std::string& word) {
  if (word.empty() || word.size() > 9 ||
      !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::stoi(word);
}

}  // namespace

LevelBot::LevelBot(Level level, std::uint64_t seed, HardSettings hard) : level_(level), chance_(seed), hard_(hard) {}

std::optional<std::string> LevelBot::Hear(const std::string& line, std::string& error) {
  const std::vector<std::string> words = Words(line);
  if (words.empty()) return std::nullopt;
  const std::string& head = words[0];
  if (head == "hordebot")
    return "hordebot " + std::to_string(bot::PROTOCOL_VERSION) + " horde-bot " + LevelName(level_);
  if (head == "piece" && words.size() == 5) {
    const auto kind = KindOf(words[2]);
    const auto rank = Number(words[3]), price = Number(words[4]);
    if (kind && rank && price) catalog_.Add({words[1], *kind, *rank, *price});
    return std::nullopt;
  }
  if (head == "army?" && words.size() == 2) {
    // The level's own army, built on the computer's columns 8 to 11, sent in an army file's
    // form: column 0 the back.
    ComputerPlayer player(level_, catalog_, hard_);
    player.UsePlans(plans_);
    std::string answer = "army";
    for (rules::ArmyEntry entry : player.Setup(chance_, words[1]).entries) {
      entry.column = ComputerSetup::BACK_COLUMN - entry.column;
      // Appended in two steps: GCC 12 at -O3 misreads " " + text as an overlapping copy.
      answer += ' ';
      answer += rules::ToText(entry);
    }
    return answer;
  }
  if (head == "side" && words.size() == 2) {
    if (const auto side = bot::ParseSideWord(words[1])) side_ = *side;
    return std::nullopt;
  }
  if (head == "opponent" && words.size() == 2) {
    opponent_ = words[1] == "easy" ? ArmyLimits::OfEasyComputer() : ArmyLimits::OfPlayer();
    return std::nullopt;
  }
  if (head == "view") {
    view_ = line;
    return std::nullopt;
  }
  if (head == "lost") {
    lost_ = line;
    return std::nullopt;
  }
  if (head == "go") {
    const auto time = words.size() == 2 ? Number(words[1]) : std::nullopt;
    return Move(time.value_or(HardSettings::DEFAULT_TIME_CAP_MS * 2), error);
  }
  if (head == "end") ended_ = true;
  // The lines of each step ("step", "attack", "fight", ...) need no answer: the view that
  // follows holds what came of them.
  return std::nullopt;
}

std::optional<std::string> LevelBot::Move(int milliseconds, std::string& error) {
  const auto position = bot::ReadView(view_, lost_, error);
  if (!position) return std::nullopt;
  const PlayerView view(*position, side_, opponent_);
  HardSettings hard = hard_;
  // Within half the time given, so that the answer is never late for the search's sake.
  hard.timeCapMs = std::max(1, hard_.timeCapMs > 0 ? std::min(milliseconds / 2, hard_.timeCapMs) : milliseconds / 2);
  const ComputerPlayer player(level_, catalog_, hard);
  const Decision decision = player.ChooseMove(view, chance_);
  if (!decision.found) {
    error = "no zombie of " + std::string(bot::SideWord(side_)) + " can step";
    return std::nullopt;
  }
  return "move " + rules::ToText(decision.move);
}

}  // namespace horde::computer
