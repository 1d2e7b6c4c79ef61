/*
 * Holds one side's secret of a fair match and derives every commitment and opening from it. A new
 * keeper draws its own seed, Seat adds the user and token, and Keep writes everything to one JSON
 * file; Load rebuilds the same keeper from that file, and Newest picks the latest one that still
 * has a seat. Commit, Open and PieceTexts all go by the army's order, so a piece's index means the
 * same in each. Touch and Forget do nothing until Keep or Load has set the file's path.
 */
#include "platform/net/FairArmyKeeper.h"

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/services/UserFolders.h"
#include "platform/services/WholeFile.h"

namespace horde {

namespace {

namespace fs = std::filesystem;
using rooms::FairPlay;

constexpr const char* FOLDER_NAME = "fair-matches";
constexpr std::size_t MAX_MATCH_ID = 64;

// The match id is the service's text: it names a file only when it cannot name another folder.
bool IsFileName(const std::string& matchId) {
  // An empty id would name the file ".json", and the limit bounds the length of the name.
  if (matchId.empty() || matchId.size() > MAX_MATCH_ID) return false;
  // Letters and digits alone leave no way to write a separator or "..": "../x" fails at its first
  // dot. The cast is needed because isalnum is undefined for negative char values.
  for (const char c : matchId)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string FileOf(const std::string& folder, const std::string& matchId) {
  return (fs::path(folder) / (matchId + ".json")).string();
}

}  // namespace

FairArmyKeeper::FairArmyKeeper(std::string roomId, std::string matchId, int side, std::vector<FairPiece> army)
    : FairArmyKeeper(std::move(roomId), std::move(matchId), side, std::move(army), FairPlay::NewSeed()) {}

// Load comes here with the kept seed: a fresh one would no longer match the commitments already
// sent.
FairArmyKeeper::FairArmyKeeper(std::string roomId, std::string matchId, int side, std::vector<FairPiece> army,
                               const FairPlay::Bytes& seed)
    : roomId(std::move(roomId)), matchId(std::move(matchId)), side(side), army(std::move(army)), seed(seed) {}

// An empty result is passed on as it is; Keep, Load and Newest each refuse an empty folder.
std::string FairArmyKeeper::DefaultFolder() {
  const std::string data = UserFolders::DataFolder();
  return data.empty() ? "" : (fs::path(data) / FOLDER_NAME).string();
}

bool FairArmyKeeper::Keep(const std::string& folder, std::string& error) {
  if (folder.empty()) return error = "there is no data folder", false;
  if (!IsFileName(matchId)) return error = "the match id names no file", false;
  std::error_code code;
  // A failure here only fills `code`; whether the match is kept is decided by the write below.
  fs::create_directories(folder, code);
  nlohmann::json pieces = nlohmann::json::array();
  // Four integers per piece, in the order row, column, kind, rank; Load reads them back by
  // position, so both must change together.
  for (const FairPiece& piece : army) pieces.push_back({piece.row, piece.column, piece.kind, piece.rank});
  const nlohmann::json kept = {
      {"room", roomId}, {"match", matchId},          {"side", side}, {"seed", FairPlay::Hex(seed)}, {"army", pieces},
      {"user", user},   {"resumeToken", resumeToken}};
  const std::string path = FileOf(folder, matchId);
  // The file is replaced because Keep runs again for the same match whenever the seat's token is
  // renewed.
  if (WholeFile::Write(path, kept.dump(), WholeFile::Mode::Replace, 0600) != WholeFile::Result::Written)
    return error = "cannot write " + path, false;
  // Set only after a successful write, so a keeper that was never written has no file to touch or
  // remove.
  file = path;
  return true;
}

std::optional<FairArmyKeeper> FairArmyKeeper::Load(const std::string& folder, const std::string& matchId) {
  if (folder.empty() || !IsFileName(matchId)) return std::nullopt;
  std::ifstream in(FileOf(folder, matchId));
  // With exceptions off, a missing or broken file parses to a discarded value, which is no object
  // and so ends in none below.
  const nlohmann::json kept = nlohmann::json::parse(in, nullptr, false);
  // The file must also name the match inside, so one renamed to another id is not taken for that
  // match.
  if (!kept.is_object() || kept.value("match", "") != matchId) return std::nullopt;
  const auto seed = FairPlay::FromHex(kept.value("seed", ""));
  const auto side = kept.find("side");
  const auto pieces = kept.find("army");
  if (!seed || side == kept.end() || !side->is_number_integer() || pieces == kept.end() || !pieces->is_array())
    return std::nullopt;
  std::vector<FairPiece> army;
  for (const auto& piece : *pieces) {
    if (!piece.is_array() || piece.size() != 4) return std::nullopt;
    for (const auto& value : piece)
      if (!value.is_number_integer()) return std::nullopt;
    army.push_back({piece[0].get<int>(), piece[1].get<int>(), piece[2].get<int>(), piece[3].get<int>()});
  }
  FairArmyKeeper keeper(kept.value("room", ""), matchId, side->get<int>(), std::move(army), *seed);
  keeper.file = FileOf(folder, matchId);
  // Unlike the seed and army, the user and token may be missing: they load as empty text, and
  // Newest passes over such a match.
  const auto text = [&](const char* key) {
    const auto value = kept.find(key);
    return value != kept.end() && value->is_string() ? value->get<std::string>() : std::string();
  };
  keeper.Seat(text("user"), text("resumeToken"));
  return keeper;
}

std::optional<FairArmyKeeper> FairArmyKeeper::Newest(const std::string& folder, long long withinMs) {
  std::error_code code;
  if (folder.empty() || !fs::is_directory(folder, code)) return std::nullopt;
  // The file clock, so that it can be compared with the last write times.
  const auto now = fs::file_time_type::clock::now();
  std::optional<FairArmyKeeper> newest;
  fs::file_time_type newestTime{};
  for (const auto& entry : fs::directory_iterator(folder, code)) {
    if (entry.path().extension() != ".json") continue;
    const auto written = entry.last_write_time(code);
    // Cheap tests come before the file is read. With withinMs 60000, a file written 70 s ago is
    // skipped; of two written 50 s and 20 s ago the second wins in either order.
    if (code || now - written > std::chrono::milliseconds(withinMs) || (newest && written <= newestTime)) continue;
    auto kept = Load(folder, entry.path().stem().string());
    // newestTime moves only for a match that loads with a full seat, so a damaged newer file
    // cannot hide an older usable one.
    if (!kept || kept->resumeToken.empty() || kept->user.empty() || kept->roomId.empty()) continue;
    newest = std::move(kept);
    newestTime = written;
  }
  return newest;
}

void FairArmyKeeper::Forget() {
  if (file.empty()) return;
  std::error_code code;
  fs::remove(file, code);
  file.clear();
}

// Changes only the file's time, not its content; the link calls this whenever events arrive, which
// keeps the match within Newest's limit.
void FairArmyKeeper::Touch() {
  if (file.empty()) return;
  std::error_code code;
  fs::last_write_time(file, fs::file_time_type::clock::now(), code);
}

// Kinds, ranks and layout are filled in one pass, so entry i of each list describes army[i], the
// same index that Open takes.
FairArmyKeeper::Commitment FairArmyKeeper::Commit() const {
  std::vector<int> kinds;
  std::vector<int> ranks;
  Commitment commitment;
  for (const FairPiece& piece : army) {
    kinds.push_back(piece.kind);
    ranks.push_back(piece.rank);
    commitment.layout.push_back(std::to_string(piece.row) + "," + std::to_string(piece.column));
  }
  const FairPlay::Sealed sealed = FairPlay::Seal(seed, matchId, side, kinds, ranks);
  for (const auto& sum : sealed.commitments) commitment.commitments.push_back(FairPlay::Hex(sum));
  commitment.drawCommitment = FairPlay::Hex(sealed.drawCommitment);
  return commitment;
}

// Nothing is stored from Commit: salt and draw proof are computed again from the seed, so a keeper
// read back by Load can open its pieces too. The proof depends on the fight's number, the salt
// only on the piece.
std::optional<FairArmyKeeper::Opening> FairArmyKeeper::Open(int piece, int fight) const {
  if (piece < 0 || piece >= static_cast<int>(army.size()) || fight < 0) return std::nullopt;
  const FairPiece& opened = army[static_cast<std::size_t>(piece)];
  const auto drawSeed = FairPlay::DrawSeed(seed, matchId, side);
  return Opening{FairPlay::PieceText(opened.kind, opened.rank),
                 FairPlay::Hex(FairPlay::Salt(seed, matchId, side, piece)),
                 FairPlay::Hex(FairPlay::DrawProof(drawSeed, matchId, fight))};
}

// The salts and draw proofs all derive from the seed, so the link sends it only in OpenArmy.
std::string FairArmyKeeper::SeedText() const { return FairPlay::Hex(seed); }

std::vector<std::string> FairArmyKeeper::PieceTexts() const {
  std::vector<std::string> texts;
  for (const FairPiece& piece : army) texts.push_back(FairPlay::PieceText(piece.kind, piece.rank));
  return texts;
}

}  // namespace horde
