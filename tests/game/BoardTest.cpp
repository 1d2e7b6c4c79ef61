// The board: its collections, areas and tags, tints, and the repair of stale references.

#include "tests/game/BoardFixture.h"

#include "board/BoardTags.h"
#include "platform/services/Log.h"

namespace horde {
namespace {

using BoardTest = BoardFixture;

// Nine rows of twelve columns make 108 tiles, and the four home columns make 36. The flag
// candidates are column 11, listed in row order.
TEST_F(BoardTest, CollectsEveryTileIntoItsCollections) {
  ASSERT_TRUE(built);
  EXPECT_EQ(Board().AllTiles().size(), 108u);
  EXPECT_EQ(Board().BuildTiles().size(), 36u);
  for (int row = 0; row < Globals::ROWS; ++row)
    for (int column = 0; column < Globals::COLUMNS; ++column) {
      ASSERT_NE(Board().TileAt(row, column), nullptr);
      EXPECT_EQ(At(row, column).Row(), row);
      EXPECT_EQ(At(row, column).Column(), column);
    }
  ASSERT_EQ(Board().PotentialFlagTiles().size(), 9u);
  for (int row = 0; row < 9; ++row) EXPECT_EQ(Board().PotentialFlagTiles()[row], &At(row, 11));
}

TEST_F(BoardTest, BoardIsCentredAndOneUnitApart) {
  // Opposite corners cancel out only when the board's centre is the origin. The next two checks
  // fix the directions: x grows with the column, while y falls as the row grows.
  EXPECT_FLOAT_EQ(At(0, 0).Position().x + At(8, 11).Position().x, 0);
  EXPECT_FLOAT_EQ(At(0, 0).Position().y + At(8, 11).Position().y, 0);
  EXPECT_FLOAT_EQ(At(3, 5).Position().x - At(3, 4).Position().x, 1);
  EXPECT_FLOAT_EQ(At(3, 4).Position().y - At(4, 4).Position().y, 1);
}

TEST_F(BoardTest, ResetTileTagsByColumn) {
  struct Case {
    int column;
    const char* tag;
  };
  // The columns are the edges of the three areas: 0 to 3 home, 4 to 7 neutral, 8 to 11 the
  // opponent's.
  for (Case c : {Case{0, "BuildTile"}, Case{3, "BuildTile"}, Case{4, "Tile"}, Case{7, "Tile"}, Case{8, "EnemyTile"},
                 Case{11, "EnemyTile"}}) {
    Tile& tile = At(2, c.column);
    // The tile is put in use, highlighted and opened for stepping first, so that the reset has
    // each of these states to undo.
    tile.MarkTileInUse();
    tile.ColorTile();
    tile.isReadyToStep = true;
    tile.ResetTile();
    EXPECT_EQ(tile.Object().Tag(), c.tag) << c.column;
    EXPECT_FALSE(tile.IsReadyToStep());
    EXPECT_FALSE(tile.IsMarked());
    EXPECT_EQ(tile.Soldier(), nullptr);
  }
}

// The highlight and the side tint share one sprite colour, and the highlight takes precedence:
// MarkSoldierSide tints a tile only while it is not marked.
TEST_F(BoardTest, HighlightAndSideColours) {
  Tile& tile = At(4, 4);
  tile.ColorTile();
  EXPECT_TRUE(tile.IsMarked());
  tile.UnColorTile();
  EXPECT_FALSE(tile.IsMarked());

  Place(4, 4, "Zombie5", true);
  tile.MarkSoldierSide();
  EXPECT_FALSE(tile.IsMarked());
  EXPECT_EQ(tile.spriteRenderer->GetColor(), tile.redColor);
  tile.ColorTile();
  tile.MarkSoldierSide();  // a highlighted tile keeps its highlight
  EXPECT_TRUE(tile.IsMarked());

  Place(4, 2, "Zombie5", false);
  At(4, 2).MarkSoldierSide();
  EXPECT_EQ(At(4, 2).spriteRenderer->GetColor(), At(4, 2).blueColor);
}

TEST_F(BoardTest, NextAvailableTileAndEnemyTilesFollowTheTags) {
  // Marking a tile in use changes its tag, which is what the search for a free tile reads;
  // renaming the tags makes the tiles available again although no piece has moved.
  for (auto& [id, tile] : Board().BuildTiles()) tile->MarkTileInUse();
  EXPECT_EQ(Board().GetNextAvailableTile(), nullptr);
  Board().RenameTagsBuildTiles();
  EXPECT_NE(Board().GetNextAvailableTile(), nullptr);

  EXPECT_EQ(Board().GetAllEnemyTiles().size(), 36u);
  Place(0, 11, "RedFlag", true);
  Place(5, 9, "Bomb", true);
  auto enemyTiles = Board().GetAllEnemyTiles();
  // The two placed pieces take their tiles out of the 36.
  EXPECT_EQ(enemyTiles.size(), 34u);
  EXPECT_EQ(std::count(enemyTiles.begin(), enemyTiles.end(), &At(0, 11)), 0);
  // The flag candidates stay the whole column for the life of the board.
  EXPECT_EQ(Board().PotentialFlagTiles().size(), 9u);
}

// Tile 0,0 is home but occupied, and 0,4 is free but one column outside the home area, so each
// condition is tested alone.
TEST_F(BoardTest, MarkAvailableBuildTilesHighlightsOnlyFreeHomeTiles) {
  Place(0, 0, "BlueFlag");
  Board().MarkAvailableBuildTiles();
  EXPECT_FALSE(At(0, 0).IsMarked());
  EXPECT_TRUE(At(0, 1).IsMarked());
  EXPECT_FALSE(At(0, 4).IsMarked());
  Board().UnmarkAvailableBuildTiles();
  EXPECT_FALSE(At(0, 1).IsMarked());
}

TEST_F(BoardTest, FixEmptiesOnlyReferencesToPiecesStandingElsewhere) {
  LogCapture log;
  auto* zombie = Place(2, 2, "Zombie4");
  // The zombie's own current tile is still 2,2. Fix compares the two, so it empties 2,3, leaves
  // 2,2 alone and logs one line for the repair.
  At(2, 3).Soldier(zombie);  // a stale reference
  Board().Fix();
  EXPECT_EQ(At(2, 3).Soldier(), nullptr);
  EXPECT_EQ(At(2, 2).Soldier(), zombie);
  EXPECT_EQ(std::count(log.Lines().begin(), log.Lines().end(), "fixedIntegrity"), 1);

  auto* gone = Place(6, 6, "Zombie4");
  Destroy(gone->Object());
  // The frame lets the destruction finish before Fix looks at the tile. The log count must then
  // stay at 1 from the earlier repair.
  game->Advance();
  Board().Fix();  // a removed piece reads as absent: nothing to repair
  EXPECT_EQ(std::count(log.Lines().begin(), log.Lines().end(), "fixedIntegrity"), 1);
}

}  // namespace
}  // namespace horde
