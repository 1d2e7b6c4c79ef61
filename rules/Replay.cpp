/*
 * Turns a Replay into text and back, line by line. WriteReplay puts the header lines first and the
 * record after them. ParseReplay walks the lines once and hands a line to ParseRecord when its
 * first word reads as a time, otherwise to ParseHeader. Both return null when the line holds and
 * the reason when it does not, which ParseReplay puts behind the line number; the first fault ends
 * the reading. The keywords written and those parsed must stay the same, or a written replay could
 * not be read back.
 */
#include "rules/Replay.h"

#include <cctype>
#include <charconv>

#include "rules/SideText.h"

namespace horde::rules {

namespace {

// A name as a line can hold it: no control character may break the line apart.
std::string OneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  return line;
}

// Cuts the next word off the front of `rest` and leaves what follows it: from "  draw 7" it
// returns "draw" and leaves " 7". Only the space separates words, so a tab counts as part of one.
// An empty result means that nothing but spaces was left. The result is a view into the caller's
// text, not a copy.
std::string_view NextWord(std::string_view& rest) {
  const std::size_t start = rest.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    rest = {};
    return {};
  }
  rest.remove_prefix(start);
  // For the last word find gives npos, which the minimum brings down to the length of the text.
  const std::size_t end = std::min(rest.find(' '), rest.size());
  std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  return word;
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  const std::size_t end = text.find_last_not_of(' ');
  return text.substr(start, end - start + 1);
}

// Holds only when the whole text is one number that fits the type: "12x" leaves characters over
// and an overflow comes back as a fault. Signs are refused first because from_chars would take a
// minus for a signed type.
template <class Number>
bool ReadNumber(std::string_view text, Number& value) {
  if (text.empty() || text.front() == '-' || text.front() == '+') return false;
  const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
  return fault == std::errc() && end == text.data() + text.size();
}

// "27.620": seconds with exactly three decimals.
bool ReadMillis(std::string_view text, std::int64_t& millis) {
  // A distance of 4 from the dot to the end means the dot and three digits. At most nine digits of
  // seconds keep the multiplication by 1000 well inside 64 bits. For "27.620" the dot is at 2 and
  // the length is 6, which gives 27 * 1000 + 620 = 27620.
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos || text.size() - dot != 4 || dot == 0 || dot > 9) return false;
  std::int64_t seconds = 0, fraction = 0;
  if (!ReadNumber(text.substr(0, dot), seconds) || !ReadNumber(text.substr(dot + 1), fraction)) return false;
  millis = seconds * 1000 + fraction;
  return true;
}

bool ReadEntry(std::string_view text, ArmyEntry& entry) {
  // The second comma parts the tile from the name: "4,5,Name" splits into "4,5" and "Name". With
  // no comma at all, npos + 1 wraps round to 0, so the outer search starts at the front again and
  // finds none either.
  const std::size_t second = text.find(',', text.find(',') + 1);
  if (second == std::string_view::npos) return false;
  const auto square = ParseSquare(text.substr(0, second));
  const std::string_view name = text.substr(second + 1);
  if (!square || name.empty() || name.size() > 40) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  entry = {square->row, square->column, std::string(name)};
  return true;
}

// `bomb` chooses which words count, so a fight cannot end as "defused" nor a bomb as "attacker".
std::optional<MoveResult> ParseResult(std::string_view word, bool bomb) {
  if (!bomb && word == "attacker") return MoveResult::AttackerWins;
  if (!bomb && word == "defender") return MoveResult::DefenderWins;
  if (!bomb && word == "both") return MoveResult::BothDie;
  if (bomb && word == "exploded") return MoveResult::Exploded;
  if (bomb && word == "defused") return MoveResult::Defused;
  return std::nullopt;
}

// One record line after its time: "move 4,5-4,6 [draw N]", "turn SIDE", "reveal R,C",
// "fight R,C RESULT", "bomb R,C RESULT", "flag R,C", "death R,C", "end SIDE|- REASON".
const char* ParseRecord(std::string_view kind, std::string_view rest, ReplayLine& line) {
  if (kind == "move") {
    line.kind = ReplayLineKind::Move;
    const auto move = ParseMove(NextWord(rest));
    if (!move) return "not a move \"row,column-row,column\" on the board";
    line.move = *move;
    // The draw is optional: without it line.draw keeps NO_DRAW. ReadNumber takes no sign, so only
    // the upper bound is left to check here.
    if (const std::string_view draw = NextWord(rest); !draw.empty()) {
      if (draw != "draw" || !ReadNumber(NextWord(rest), line.draw) || line.draw >= RANK_LIMIT)
        return "a move's draw is \"draw N\" with N from 0 to 15";
    }
  } else if (kind == "turn") {
    line.kind = ReplayLineKind::Turn;
    const auto side = ParseSideText(NextWord(rest));
    if (!side) return "a turn names LeftSide or RightSide";
    line.side = *side;
  } else if (kind == "end") {
    line.kind = ReplayLineKind::End;
    const std::string_view winner = NextWord(rest);
    // The reason is the whole remainder, as it may hold spaces ("no movable zombie"). It stays in
    // `rest`, so this kind must return before the check for leftovers at the end, which would
    // refuse it.
    line.reason = std::string(Trimmed(rest));
    if (winner != "-") {
      const auto side = ParseSideText(winner);
      if (!side) return "an end names its winner, LeftSide or RightSide, or - for none";
      line.side = *side;
      line.hasWinner = true;
    }
    if (line.reason.empty()) return "an end says its reason";
    return nullptr;
  } else {
    const bool fight = kind == "fight", bomb = kind == "bomb";
    if (kind == "reveal")
      line.kind = ReplayLineKind::Reveal;
    else if (kind == "death")
      line.kind = ReplayLineKind::Death;
    else if (kind == "flag")
      line.kind = ReplayLineKind::Flag;
    else if (fight)
      line.kind = ReplayLineKind::Fight;
    else if (bomb)
      line.kind = ReplayLineKind::Bomb;
    else
      return "not a record line (turn, move, reveal, fight, bomb, flag, death or end)";
    const auto square = ParseSquare(NextWord(rest));
    if (!square) return "not a tile \"row,column\" on the board";
    line.square = *square;
    if (fight || bomb) {
      const auto result = ParseResult(NextWord(rest), bomb);
      if (!result) return bomb ? "a bomb comes to exploded or defused" : "a fight comes to attacker, defender or both";
      line.result = *result;
    }
  }
  if (!Trimmed(rest).empty()) return "more on the line than its kind takes";
  return nullptr;
}

bool IsPlainWord(std::string_view text) {
  if (text.empty() || text.size() > 64) return false;
  // The cast matters: isalnum is undefined for a negative char, which a byte above 127 can be.
  // IsHexWord casts for the same reason.
  for (const char c : text)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// An empty text passes here; the caller's demand for exactly 64 characters is what rules it out.
bool IsHexWord(std::string_view text) {
  for (const char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Reads one header line into `replay`. `names` and `armies` note which sides have had their line,
// since an empty name or an army without entries is accepted and the stored value could not tell
// it from a missing line. When a key comes twice, the later line replaces the earlier one.
const char* ParseHeader(std::string_view key, std::string_view rest, Replay& replay, std::array<bool, 2>& names,
                        std::array<bool, 2>& armies) {
  // `value` is everything after the key. Keys that start with a side take that word off `rest`
  // instead and read on from there.
  const std::string_view value = Trimmed(rest);
  if (key == "date") {
    replay.date = std::string(value);
  } else if (key == "mode") {
    if (value != "single" && value != "online") return "the mode is single or online";
    replay.mode = std::string(value);
  } else if (key == "player") {
    const auto side = ParseSideText(value);
    if (!side) return "the player's side is LeftSide or RightSide";
    replay.player = *side;
  } else if (key == "name" || key == "army") {
    const auto side = ParseSideText(NextWord(rest));
    if (!side) return "a name or an army starts with its side, LeftSide or RightSide";
    const int slot = static_cast<int>(*side);
    if (key == "name") {
      names[slot] = true;
      replay.names[slot] = std::string(Trimmed(rest));
      return nullptr;
    }
    armies[slot] = true;
    // Without this a second army line for the same side would add to the first instead of
    // replacing it.
    replay.armies[slot].entries.clear();
    for (std::string_view word = NextWord(rest); !word.empty(); word = NextWord(rest)) {
      ArmyEntry entry;
      if (!ReadEntry(word, entry)) return "an army entry is \"row,column,name\" on the board";
      replay.armies[slot].entries.push_back(std::move(entry));
    }
  } else if (key == "first") {
    const auto side = ParseSideText(value);
    if (!side) return "the first side to move is LeftSide or RightSide";
    replay.first = *side;
  } else if (key == "level") {
    replay.level = std::string(value);
  } else if (key == "seed") {
    std::uint32_t seed = 0;
    // The 32-bit type sets the upper limit: 4294967296 overflows it and is refused.
    if (!ReadNumber(value, seed)) return "the seed is a number from 0 to 4294967295";
    replay.seed = seed;
  } else if (key == "fair") {
    if (!IsPlainWord(value)) return "a fair match's id is one word";
    replay.fairMatch = std::string(value);
  } else if (key == "fairseed") {
    const auto side = ParseSideText(NextWord(rest));
    const std::string_view seed = Trimmed(rest);
    if (!side || seed.size() != 64 || !IsHexWord(seed)) return "a fair seed is its side and 64 hex digits";
    replay.fairSeeds[static_cast<int>(*side)] = std::string(seed);
  } else if (key == "start") {
    if (!ReadMillis(value, replay.startMillis)) return "the start is a time in seconds with three decimals";
  }
  // Any other key is kept for later versions of the same format: a reader passes over it.
  return nullptr;
}

}  // namespace

// Looks at the last line only, which is where ParseReplay makes sure the end stands.
const ReplayLine* Replay::End() const {
  return !lines.empty() && lines.back().kind == ReplayLineKind::End ? &lines.back() : nullptr;
}

int Replay::Moves() const {
  int moves = 0;
  for (const auto& line : lines) moves += line.kind == ReplayLineKind::Move;
  return moves;
}

std::string MillisText(std::int64_t millis) {
  // The fraction is padded to three digits, which ReadMillis insists on: 27005 gives "27", two
  // zeros and "5", so "27.005". Times are expected not to be negative.
  std::string fraction = std::to_string(millis % 1000);
  return std::to_string(millis / 1000) + "." + std::string(3 - fraction.size(), '0') + fraction;
}

// Adding a half before the cast cuts off the fraction rounds to the nearest: 27.6196 becomes
// 27620.1 and then 27620. This holds for times from zero up.
std::int64_t ToMillis(double seconds) { return static_cast<std::int64_t>(seconds * 1000 + 0.5); }

std::string WriteReplay(const Replay& replay) {
  std::string text = std::string(REPLAY_MAGIC) + " " + std::to_string(replay.version) + "\n";
  text += "date " + OneLine(replay.date) + "\n";
  text += "mode " + OneLine(replay.mode) + "\n";
  text += std::string("player ") + SideText(replay.player) + "\n";
  for (GameSide side : {GameSide::LeftSide, GameSide::RightSide})
    text += std::string("name ") + SideText(side) + " " + OneLine(replay.names[static_cast<int>(side)]) + "\n";
  // Level, seed and the fair match's lines are written only when set. The other header lines are
  // always written, among them the names and armies that ParseReplay refuses to do without.
  if (!replay.level.empty()) text += "level " + OneLine(replay.level) + "\n";
  if (replay.seed) text += "seed " + std::to_string(*replay.seed) + "\n";
  if (!replay.fairMatch.empty()) text += "fair " + OneLine(replay.fairMatch) + "\n";
  for (GameSide side : {GameSide::LeftSide, GameSide::RightSide})
    if (const std::string& seed = replay.fairSeeds[static_cast<int>(side)]; !seed.empty())
      text += std::string("fairseed ") + SideText(side) + " " + OneLine(seed) + "\n";
  text += "start " + MillisText(replay.startMillis) + "\n";
  text += std::string("first ") + SideText(replay.first) + "\n";
  for (GameSide side : {GameSide::LeftSide, GameSide::RightSide}) {
    text += std::string("army ") + SideText(side);
    // Appended piece by piece, not " " + text: GCC 12 at -O3 misreads that as an overlapping
    // copy (-Wrestrict).
    for (const auto& entry : replay.armies[static_cast<int>(side)].entries) {
      text += ' ';
      text += ToText(entry);
    }
    text += "\n";
  }
  for (const auto& line : replay.lines) {
    text += MillisText(line.millis);
    switch (line.kind) {
      case ReplayLineKind::Turn:
        text += std::string(" turn ") + SideText(line.side);
        break;
      case ReplayLineKind::Move:
        text += " move " + ToText(line.move);
        // The draw is left out when there is none, and ParseRecord then leaves NO_DRAW in place.
        if (line.draw != NO_DRAW) text += " draw " + std::to_string(line.draw);
        break;
      case ReplayLineKind::Reveal:
        text += " reveal " + ToText(line.square);
        break;
      case ReplayLineKind::Death:
        text += " death " + ToText(line.square);
        break;
      case ReplayLineKind::Flag:
        text += " flag " + ToText(line.square);
        break;
      case ReplayLineKind::Fight:
        text += " fight " + ToText(line.square) + " " + ResultWord(line.result);
        break;
      case ReplayLineKind::Bomb:
        text += " bomb " + ToText(line.square) + " " + ResultWord(line.result);
        break;
      case ReplayLineKind::End:
        text += std::string(" end ") + (line.hasWinner ? SideText(line.side) : "-") + " " + OneLine(line.reason);
        break;
    }
    text += "\n";
  }
  return text;
}

// `number` counts the lines as they are taken and `fail` reads it by reference, so it must be
// right before each call of `fail`.
std::optional<Replay> ParseReplay(std::string_view text, std::string* error) {
  Replay replay;
  int number = 0;
  auto fail = [&](std::string why) -> std::optional<Replay> {
    if (error) *error = "line " + std::to_string(number) + ": " + std::move(why);
    return std::nullopt;
  };
  if (text.size() > REPLAY_MAX_BYTES) return number = 1, fail("the file is larger than a replay can be");
  std::array<bool, 2> armies{}, names{};
  bool inRecord = false, ended = false;
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    // The last line needs its newline too, so that a file cut short in the middle of a line is
    // refused and not read as a shorter line.
    if (newline == std::string_view::npos) return ++number, fail("the line is cut off (no end of line)");
    std::string_view line = text.substr(0, newline);
    text.remove_prefix(newline + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view rest = line;
    const std::string_view first = NextWord(rest);
    if (number == 1) {
      int version = 0;
      if (first != REPLAY_MAGIC) return fail("not a replay (it starts \"horde-replay 1\")");
      if (!ReadNumber(Trimmed(rest), version) || version != REPLAY_VERSION)
        return fail("a replay of version " + std::string(Trimmed(rest)) + ", this game reads version " +
                    std::to_string(REPLAY_VERSION));
      continue;
    }
    // Blank lines are passed over but already counted, so error numbers match the file.
    if (first.empty()) continue;
    if (ended) return fail("a line after the end");
    std::int64_t millis = 0;
    // The first word alone decides the line's sort: a time with three decimals makes it a record,
    // anything else has to be a header key.
    if (ReadMillis(first, millis)) {
      ReplayLine record;
      record.millis = millis;
      record.lineNumber = number;
      if (const char* why = ParseRecord(NextWord(rest), rest, record)) return fail(why);
      // Equal times are allowed, as several things may happen at the same moment.
      if (!replay.lines.empty() && millis < replay.lines.back().millis) return fail("the time runs backwards");
      ended = record.kind == ReplayLineKind::End;
      replay.lines.push_back(std::move(record));
      inRecord = true;
      continue;
    }
    // A word such as "27.62" is most likely a mistyped time, so it gets its own message before the
    // check of header keys.
    if (first.front() >= '0' && first.front() <= '9') return fail("a record line starts with its time, \"27.620\"");
    for (char c : first)
      if (c < 'a' || c > 'z') return fail("not a header line (a key in small letters) nor a record line");
    if (inRecord) return fail("a header line after the record began");
    if (const char* why = ParseHeader(first, rest, replay, names, armies)) return fail(why);
  }
  ++number;
  if (number == 1) return fail("an empty file");
  if (!armies[0] || !armies[1]) return fail("the file has no army of each side");
  if (!names[0] || !names[1]) return fail("the file has no name of each side");
  if (replay.date.empty()) return fail("the file has no date");
  if (!ended) return fail("the file ends before the match's end line");
  return replay;
}

}  // namespace horde::rules
