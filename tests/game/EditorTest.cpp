// The shop and the placement editor through the pointer and through the keyboard alone: every
// limit of the shop, selling, moving, swapping, the trash area, dropping off the board,
// Escape, and the start buttons following whether the army may play.

#include "tests/game/EditorFixture.h"

#include "platform/headless/HeadlessBackend.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "presentation/GameView.h"

namespace horde {
namespace {

// Plays each editor scenario twice, once by pointer and once by keyboard, with the test parameter
// choosing the path. SetUp clears the preferences and opens the edit screen, so a test begins with
// 200 money and only the flag, on tile (0,0). The fixture's helpers turn a buy, move or sale into
// clicks or keys, and the checks then read the board, the money, the labels and the sound counts.
// Most limits are reached through BuyNext, which relies on Next for the tile, so the order of the
// buys decides which piece stands where.
class EditorTest : public EditorFixture {
 protected:
  void SetUp() override {
    // The store is shared by the whole process, so an army saved by an earlier test would
    // otherwise still be there and the first-run state could not be relied on.
    PreferenceStore::Shared().DeleteAll();
    OpenMenu();
    OpenEditScreen();
  }
  // Which of the three sounds plays depends on the piece, so the sum tells whether anything was
  // placed. Tests compare it with an earlier value and not with a fixed number.
  int PlacementSounds() {
    return game->Sounds().Count("zombieBought") + game->Sounds().Count("bombBought") +
           game->Sounds().Count("flagBought");
  }
  // Fills the home area from (1,0) on in row-major order.
  std::pair<int, int> Next() {
    // The home area is 9 x 4 = 36 tiles. With the flag on (0,0) the first free tile is (0,1),
    // which is why tests that sell the first bought piece sell at (0,1).
    for (int row = 0; row < 9; ++row)
      for (int column = 0; column < 4; ++column)
        if (!PieceAt(row, column)) return {row, column};
    // A full home area gives a negative row, which callers must check before using the pair as a
    // tile.
    return {-1, -1};
  }
  void BuyNext(const std::string& button) {
    auto [row, column] = Next();
    // A failed assertion leaves only this helper and the calling test runs on, so callers that
    // depend on the buys check the result themselves.
    ASSERT_GE(row, 0);
    Buy(button, row, column);
  }
};

// The flag takes up a tile and counts as a piece, but not towards the 20 in the label, so one
// piece goes with "0 / 20".
TEST_P(EditorTest, TheFirstRunShowsTheFlagAlone) {
  EXPECT_EQ(NameAt(0, 0), "BlueFlag");
  EXPECT_EQ(Pieces(), 1u);
  EXPECT_EQ(Money(), 200);
  EXPECT_EQ(TextOf("Txt_CurrMoney"), "200");
  EXPECT_EQ(TextOf("ZombiesLeftText"), "0 / 20");
  EXPECT_FALSE(Pressable("Btn_Flag"));
  EXPECT_FALSE(Pressable("SingleBtn"));
  EXPECT_FALSE(PreferenceStore::Shared().HasKey("0,0")) << "nothing is written until the player saves";
}

TEST_P(EditorTest, BuyingUntilEachLimitThenTheRefusedPressChangesNothing) {
  struct Case {
    std::vector<std::string> buys;  // each onto the next free tile
    std::string refused;
    std::string disabled;  // the button shown unclickable at the limit, if any
    const char* why;
  };
  // An empty button name means that the limit does not grey the button out. The 35 zombies plus
  // the flag make the 36 pieces, which also shows that the 20 in the label is no upper limit.
  const std::vector<Case> cases = {
      {std::vector<std::string>(12, "Btn_Zombie15"), "Btn_Zombie15", "", "12 x 16 spent: 8 left is less than 16"},
      {std::vector<std::string>(35, "Btn_Zombie3"), "Btn_Zombie3", "", "36 pieces fill the home area"},
      {std::vector<std::string>(6, "Btn_Bomb"), "Btn_Bomb", "Btn_Bomb", "the sixth bomb"},
      {std::vector<std::string>(3, "Btn_Zombie9"), "Btn_Zombie9", "Btn_Zombie9", "the third sapper"},
      {{}, "Btn_Flag", "Btn_Flag", "the flag stands already"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Called by hand so that every row starts from a new board and full money instead of what the
    // row before it left.
    SetUp();
    for (const auto& button : c.buys) BuyNext(button);
    // The extra one is the flag. A buy that silently failed would leave the limit unreached, and
    // the refusal below would prove nothing.
    ASSERT_EQ(Pieces(), c.buys.size() + 1);
    if (!c.disabled.empty()) {
      EXPECT_FALSE(Pressable(c.disabled));
    }
    const int money = Money();
    const int sounds = PlacementSounds();
    const rules::Army before = StrategyEditor::BoardArmy();
    PressShop(c.refused);
    // In the row that fills the home area there is no free tile left, so only the press on the
    // shop button is tried.
    auto [row, column] = Next();
    if (row >= 0) {
      if (GetParam() == EditPath::Pointer) {
        game->ClickWorld(WorldOf(row, column));
      } else {
        // Had the refused press left a placement waiting, Enter on this free tile would have
        // carried it out, and the army and money checks would show it.
        KeysTo(row, column);
        game->PressKey(Key::Enter);
        game->PressKey(Key::Escape);
      }
    }
    EXPECT_EQ(Editor().PlayerBtnPressed(), nullptr) << "no placement waits";
    EXPECT_EQ(StrategyEditor::BoardArmy(), before);
    EXPECT_EQ(Money(), money);
    EXPECT_EQ(PlacementSounds(), sounds);
  }
}

// Tests the exact boundary: 200 - 12 x 16 = 8, the bomb takes 5 and leaves 3, and a price of 3
// must still be accepted, ending at 0.
TEST_P(EditorTest, APieceThatCostsTheMoneyLeftCanBeBought) {
  for (int i = 0; i < 12; ++i) BuyNext("Btn_Zombie15");  // 8 left
  BuyNext("Btn_Bomb");                                   // 3 left
  BuyNext("Btn_Zombie5");                                // price 3
  EXPECT_EQ(Money(), 0);
  EXPECT_EQ(TextOf("Txt_CurrMoney"), "0");
}

TEST_P(EditorTest, SellingRefundsAndEnablesTheLimitButtonAgain) {
  struct Case {
    std::string button;
    int count;
    const char* why;
  };
  for (const Case& c : {Case{"Btn_Bomb", 6, "bombs"}, Case{"Btn_Zombie9", 3, "sappers"}}) {
    SCOPED_TRACE(c.why);
    SetUp();
    for (int i = 0; i < c.count; ++i) BuyNext(c.button);
    ASSERT_FALSE(Pressable(c.button));
    const int money = Money();
    // Read before the sale, because afterwards the tile has no piece to ask.
    const int price = PieceAt(0, 1)->Price();
    Sell(0, 1);
    game->Advance();
    EXPECT_EQ(PieceAt(0, 1), nullptr);
    // The tag must follow the piece: a free tile carries BuildTile and an occupied one
    // BuildTileFull.
    EXPECT_EQ(At(0, 1).Object().Tag(), "BuildTile");
    EXPECT_EQ(Money(), money + price);
    EXPECT_TRUE(Pressable(c.button));
    // Exactly one in both rows, so the count has to start over with each SetUp.
    EXPECT_EQ(game->Sounds().Count("soldierSold"), 1);
    // The flag adds one and the sale takes one away, so six bombs bought leave six pieces.
    EXPECT_EQ(Pieces(), static_cast<std::size_t>(c.count));
  }
}

// One board is carried through all the steps, so each tile named below depends on the moves before
// it. The variable sounds holds the expected total and is raised just where a step must be heard.
TEST_P(EditorTest, MovingSwappingAndWhatCannotBeDone) {
  Buy("Btn_Zombie5", 2, 1);
  Buy("Btn_Bomb", 3, 3);
  const int money = Money();
  int sounds = PlacementSounds();

  Move(2, 1, 5, 2);  // onto a free tile
  EXPECT_EQ(NameAt(5, 2), "Zombie5");
  EXPECT_EQ(PieceAt(2, 1), nullptr);
  EXPECT_EQ(At(2, 1).Object().Tag(), "BuildTile");
  EXPECT_EQ(At(5, 2).Object().Tag(), "BuildTileFull");
  EXPECT_EQ(PieceAt(5, 2)->SpriteRendererOf()->SortingOrder(), 6);
  EXPECT_EQ(PlacementSounds(), ++sounds) << "the moved piece's own sound";

  Move(5, 2, 0, 0);  // onto the flag: the two swap
  EXPECT_EQ(NameAt(0, 0), "Zombie5");
  EXPECT_EQ(NameAt(5, 2), "BlueFlag");
  // The link runs both ways, so the piece's own record of its tile must change along with the
  // tile's record of its piece.
  EXPECT_EQ(PieceAt(5, 2)->CurrentTile(), &At(5, 2));
  // A swap moves two pieces but plays one sound.
  EXPECT_EQ(PlacementSounds(), ++sounds);

  Move(3, 3, 3, 3);  // back onto its own tile
  EXPECT_EQ(NameAt(3, 3), "Bomb");
  EXPECT_EQ(At(3, 3).Object().Tag(), "BuildTileFull");
  EXPECT_EQ(PlacementSounds(), sounds) << "no sound for a piece put back";

  Sell(5, 2);  // the flag is never sold
  game->Advance();
  EXPECT_EQ(NameAt(5, 2), "BlueFlag");
  EXPECT_EQ(game->Sounds().Count("soldierSold"), 0);

  // Picks up the bomb, carries it towards the free tile (7,0) and cancels, so neither tile may
  // change.
  EscapeMidMove(3, 3, 7, 0);
  EXPECT_EQ(NameAt(3, 3), "Bomb");
  EXPECT_EQ(PieceAt(7, 0), nullptr);
  const Vector3 at = At(3, 3).Position();
  // A piece stands at its tile's position plus its own offset, so comparing with the bare tile
  // position would be wrong.
  EXPECT_FLOAT_EQ(PieceAt(3, 3)->Object().Position().y, at.y + PieceAt(3, 3)->OffsetY()) << "back where it stood";

  // Columns 0 to 3 form the home area, so column 6 is on the board but not allowed, while the
  // second drop hits no tile at all.
  if (GetParam() == EditPath::Pointer) {
    DragTo(WorldOf(3, 3), WorldOf(3, 6));  // a middle tile is off the home area
    EXPECT_EQ(NameAt(3, 3), "Bomb");
    DragTo(WorldOf(3, 3), {-9, 4.5f});  // off the board
    EXPECT_EQ(NameAt(3, 3), "Bomb");
    EXPECT_FLOAT_EQ(PieceAt(3, 3)->Object().Position().x, at.x + PieceAt(3, 3)->OffsetX());
  }
  EXPECT_EQ(Money(), money) << "moves and swaps cost nothing";
  EXPECT_EQ(PlacementSounds(), sounds);
}

TEST_P(EditorTest, EscapeWithAPlacementPendingSpendsNothing) {
  PressShop("Btn_Zombie7");
  ASSERT_NE(Editor().PlayerBtnPressed(), nullptr);
  EXPECT_TRUE(Editor().IsDragImageShown());
  EXPECT_EQ(Editor().spriteRenderer->picture, "zombie_7");
  EXPECT_TRUE(At(4, 2).IsMarked()) << "free build tiles are marked";
  if (GetParam() == EditPath::Pointer) {
    // A tile that holds a piece, a middle tile and the interface place nothing.
    game->ClickWorld(WorldOf(0, 0));
    game->ClickWorld(WorldOf(4, 6));
    // The click has to land on a real button, otherwise it would not show that using the interface
    // leaves the placement waiting.
    ASSERT_TRUE(game->ClickWidget("Btn_ArmiesPrev"));
    EXPECT_EQ(Pieces(), 1u);
    EXPECT_NE(Editor().PlayerBtnPressed(), nullptr) << "the placement still waits";
    game->DragWorld(WorldOf(6, 2));
    EXPECT_NEAR(Editor().Object().Position().x, WorldOf(6, 2).x, 0.01f) << "the image follows the pointer";
  } else {
    KeysTo(0, 0);
    // The cursor is on the flag's tile, so Enter is refused without ending the placement.
    game->PressKey(Key::Enter);
    EXPECT_EQ(Pieces(), 1u);
    EXPECT_NE(Editor().PlayerBtnPressed(), nullptr);
    EXPECT_NEAR(Editor().Object().Position().x, WorldOf(0, 0).x, 0.01f) << "the image sits on the cursor";
  }
  game->PressKey(Key::Escape);
  EXPECT_EQ(Editor().PlayerBtnPressed(), nullptr);
  EXPECT_FALSE(Editor().IsDragImageShown());
  EXPECT_FALSE(At(4, 2).IsMarked());
  EXPECT_EQ(Money(), 200);
  EXPECT_EQ(Pieces(), 1u);
}

// Back has to clean up two different states: a placement chosen in the shop but not yet put down,
// and a piece lifted by keyboard.
TEST_P(EditorTest, LeavingTheEditScreenEndsAPlacementOrAPickedUpPiece) {
  Buy("Btn_Zombie2", 6, 3);
  PressShop("Btn_Zombie4");
  ASSERT_TRUE(game->ClickWidget("Btn_EditBack"));
  EXPECT_FALSE(Editor().IsDragImageShown()) << "the question of the changed army ends it too";
  // The board changed, so Back asks first; saving leaves with the board as it stands.
  ASSERT_TRUE(game->ClickWidget("Btn_SaveArmyYes"));
  EXPECT_FALSE(Editor().IsDragImageShown());
  EXPECT_EQ(Editor().PlayerBtnPressed(), nullptr);
  // This tile is free, so the pending placement would have marked it.
  EXPECT_FALSE(At(3, 3).IsMarked());
  EXPECT_FALSE(MenuLogic::Instance()->trash->ActiveSelf()) << "the trash area shows only while editing";
  OpenEditScreen();
  // A pointer that is dragging a piece cannot click Back at the same time, so only the keyboard
  // can leave with a piece in hand.
  if (GetParam() == EditPath::Keyboard) {
    KeysTo(6, 3);
    game->PressKey(Key::Enter);
    ASSERT_EQ(Keyboard().Held(), PieceAt(6, 3));
    ASSERT_TRUE(game->ClickWidget("Btn_EditBack"));
    EXPECT_EQ(Keyboard().Held(), nullptr);
    const Vector3 at = At(6, 3).Position();
    EXPECT_FLOAT_EQ(PieceAt(6, 3)->Object().Position().y, at.y + PieceAt(6, 3)->OffsetY());
  }
  // Only the placed Zombie2 was paid for, at 2. The Zombie4 was chosen but never put down, so it
  // costs nothing.
  EXPECT_EQ(Money(), 200 - 2);
}

// Crosses the limit in both directions, 19 to 20 and back to 19, because the buttons, the label
// and its colour must follow a sale as well as a buy.
TEST_P(EditorTest, StartButtonsFollowWhetherTheArmyMayPlay) {
  for (int i = 0; i < 19; ++i) BuyNext("Btn_Zombie3");
  EXPECT_EQ(TextOf("ZombiesLeftText"), "19 / 20");
  EXPECT_FALSE(Pressable("SingleBtn"));
  BuyNext("Btn_Zombie3");
  EXPECT_EQ(TextOf("ZombiesLeftText"), "20 / 20");
  EXPECT_TRUE(Pressable("SingleBtn"));
  EXPECT_TRUE(Pressable("MultiBtn"));
  EXPECT_TRUE(MenuLogic::Instance()->isAllowedToPlay);
  const Color green = GameView::GreenColor.ToColor();
  EXPECT_EQ(Element("ZombiesLeftText")->GetComponent<Text>()->color.g, green.g);
  Sell(0, 1);
  game->Advance();
  EXPECT_EQ(TextOf("ZombiesLeftText"), "19 / 20");
  EXPECT_FALSE(Pressable("SingleBtn"));
  EXPECT_FALSE(Pressable("MultiBtn"));
  EXPECT_EQ(Element("ZombiesLeftText")->GetComponent<Text>()->color.r, GameView::RedColor.ToColor().r);
}

INSTANTIATE_TEST_SUITE_P(Paths, EditorTest, ::testing::Values(EditPath::Pointer, EditPath::Keyboard), PathName);

// What only the keyboard path has.
using EditorKeysTest = EditorTest;

// While a widget has the key focus, Enter would go to that widget. The arrow keys sent by KeysTo
// must drop the focus first, so that Enter picks up the flag.
TEST_P(EditorKeysTest, AnArrowAfterTabGivesTheKeysBackToTheBoard) {
  game->PressKey(Key::Tab);
  ASSERT_NE(game->GetEngine().GetCanvas().KeyFocus(), nullptr);
  KeysTo(0, 0);
  EXPECT_EQ(game->GetEngine().GetCanvas().KeyFocus(), nullptr);
  game->PressKey(Key::Enter);
  EXPECT_EQ(Keyboard().Held(), PieceAt(0, 0)) << "Enter reached the board, not a button";
}

// The alias names the same class but forms a suite of its own, so it can run with the keyboard
// alone without repeating the tests above.
INSTANTIATE_TEST_SUITE_P(Paths, EditorKeysTest, ::testing::Values(EditPath::Keyboard), PathName);

}  // namespace
}  // namespace horde
