/*
 * Connects polled clients to a test service and takes two of them through the sealed start of a
 * fair match. Each player waits for its match to open, seals the same built-in army with its own
 * seed and sends the commitments. Only then is the game's start awaited on both sides.
 */
#include "PolledClient.h"

#include <gtest/gtest.h>

#include "FairDuel.h"
#include "rules/ArmyText.h"

namespace horde::rooms::test {

RoomClientSettings ClientOf(const TestService& service) {
  RoomClientSettings settings;
  settings.port = service.Port();
  settings.appKey = service.Config().appKey;
  settings.secretKey = service.Config().secretKey;
  return settings;
}

// ASSERT macros cannot be used in a function that returns a value, so a missing event is recorded
// as a failure and the unfinished start is returned.
FairStart CommitBuiltInArmies(const std::array<PolledClient*, 2>& players, const std::string& room,
                              const std::string& starter) {
  const FairArmy army = FairArmyOf(BuiltInArmy());
  FairStart start;
  std::vector<int> kinds, ranks;
  std::vector<std::string> layout;
  // Kinds, ranks, layout and piece texts share one index per piece, so they must be filled in
  // step.
  for (std::size_t i = 0; i < army.pieces.size(); ++i) {
    kinds.push_back(army.pieces[i].kind);
    ranks.push_back(army.pieces[i].rank);
    layout.push_back(rules::ToText(army.layout[i]));
    start.pieces.push_back(FairPlay::PieceText(army.pieces[i].kind, army.pieces[i].rank));
  }
  for (const int side : {LEFT, RIGHT}) {
    const auto opened = players[side]->Next(ClientEventKind::MatchOpened);
    EXPECT_TRUE(opened);
    if (!opened) return start;
    const std::string matchId = opened->fields.value("matchId", "");
    const auto sealed = FairPlay::Seal(start.seeds[side], matchId, side, kinds, ranks);
    std::vector<std::string> sums;
    for (const auto& sum : sealed.commitments) sums.push_back(FairPlay::Hex(sum));
    EXPECT_TRUE(players[side]
                    ->ReplyTo(players[side]->CommitArmy(room, layout, sums, FairPlay::Hex(sealed.drawCommitment)))
                    .value()
                    .IsSuccess());
  }
  // A second loop is needed because the event carries both armies: awaited above, it would time
  // out before the second player had committed.
  for (PolledClient* player : players) {
    const auto started = player->Next(ClientEventKind::GameStarted);
    EXPECT_TRUE(started);
    if (!started) return start;
    EXPECT_EQ(started->nextTurn, starter);
    EXPECT_EQ(started->fields["armies"].size(), 2u);
  }
  return start;
}

}  // namespace horde::rooms::test
