// The saved army between menu visits: saving and opening the menu again gives the same army
// and money; Back with a changed board asks, and Discard puts the saved one back; a damaged or hand-edited store loads
// what is valid, names each entry it left out, and writes nothing back.

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "armies/SavedStrategy.h"
#include "platform/services/Settings.h"
#include "presentation/PlayerSettings.h"
#include "tests/game/EditorFixture.h"
#include "tests/platform/FullDisk.h"
#include "tests/platform/ScratchFolder.h"

namespace horde {
namespace {

rules::Army Sorted(rules::Army army) {
  std::sort(army.entries.begin(), army.entries.end(), [](const auto& a, const auto& b) {
    return std::tie(a.row, a.column, a.name) < std::tie(b.row, b.column, b.name);
  });
  return army;
}

class EditorStoreTest : public EditorFixture {
 protected:
  void SetUp() override { PreferenceStore::Shared().DeleteAll(); }
};

TEST_P(EditorStoreTest, SavedArmyComesBackWithItsMoney) {
  OpenMenu();
  OpenEditScreen();
  Buy("Btn_Zombie15", 3, 2);
  Buy("Btn_Bomb", 8, 3);
  Move(0, 0, 4, 0);  // the flag too
  Buy("Btn_Zombie9", 0, 0);
  const rules::Army army = StrategyEditor::BoardArmy();
  const int money = Money();
  ASSERT_EQ(money, 200 - 16 - 5 - 6);
  ASSERT_TRUE(game->ClickWidget("Btn_EditSave"));
  EXPECT_EQ(Globals::Instance()->CurrentScreen(), MenuScreens::Main);
  EXPECT_EQ(PreferenceStore::Shared().GetString("8,3"), "Bomb");
  EXPECT_EQ(PreferenceStore::Shared().GetString("0,1", "x"), "") << "all 36 keys are written";

  OpenMenu();
  EXPECT_EQ(Sorted(StrategyEditor::BoardArmy()), Sorted(army));
  EXPECT_EQ(Money(), money);
  EXPECT_EQ(TextOf("Txt_CurrMoney"), std::to_string(money));
  EXPECT_EQ(TextOf("ZombiesLeftText"), "3 / 20");

  // Back with a changed board asks; Discard leaves the saved army on the board, unsaved
  // changes gone, and the next visit shows the same.
  OpenEditScreen();
  Sell(3, 2);
  ASSERT_TRUE(game->ClickWidget("Btn_EditBack"));
  ASSERT_TRUE(Element("SaveArmyWindow")->ActiveSelf());
  ASSERT_TRUE(game->ClickWidget("Btn_SaveArmyDiscard"));
  EXPECT_EQ(Globals::Instance()->CurrentScreen(), MenuScreens::Main);
  EXPECT_EQ(NameAt(3, 2), "Zombie15") << "the saved army is back at once";
  EXPECT_EQ(Money(), money);
  OpenMenu();
  EXPECT_EQ(NameAt(3, 2), "Zombie15");
}

TEST_P(EditorStoreTest, CountersStartFromTheLoadedBoardAtEveryMenuOpening) {
  auto& store = PreferenceStore::Shared();
  store.SetString("0,0", "BlueFlag");
  store.SetString("1,0", "Bomb");
  OpenMenu();
  // As if a match had left other counts in this engine before the menu opened again; the main
  // screen shows, so the shop's buttons are hidden.
  StrategyEditor::NumOfBombs = 5;
  StrategyEditor::NumOfSappers = 3;
  MenuLogic::Instance()->LoadStrategy();  // onto the board again: a second bomb and flag are refused
  EXPECT_EQ(StrategyEditor::NumOfBombs, 1);
  EXPECT_EQ(StrategyEditor::NumOfSappers, 0);
  EXPECT_TRUE(Pressable("Btn_Zombie9"));
}

TEST_P(EditorStoreTest, DamagedStoreLoadsWhatIsValidAndNamesTheRest) {
  auto& store = PreferenceStore::Shared();
  store.SetString("0,0", "Zombie4");  // the fallback flag cannot go here
  store.SetString("0,1", "Zombie77");
  store.SetString("0,4", "Bomb");  // a key outside the home area
  for (int row = 0; row < 7; ++row) store.SetString(SavedStrategy::Key(row, 2), "Bomb");
  store.SetString("2,0", "BlueFlag");
  store.SetString("3,0", "BlueFlag");
  store.SetString("4,0", "Bomb'); --");
  const rules::Army stored = SavedStrategy::Read(store);
  OpenMenu();

  EXPECT_EQ(NameAt(0, 0), "Zombie4");
  EXPECT_EQ(PieceAt(0, 1), nullptr);
  EXPECT_EQ(NameAt(2, 0), "BlueFlag");
  EXPECT_EQ(PieceAt(3, 0), nullptr);
  EXPECT_EQ(NameAt(5, 2), "Bomb");
  EXPECT_EQ(PieceAt(6, 2), nullptr);
  EXPECT_EQ(Pieces(), 1u + 1u + 6u);
  EXPECT_EQ(Money(), 200 - 2 - 6 * 5);
  EXPECT_FALSE(Pressable("Btn_Bomb"));
  EXPECT_FALSE(Pressable("Btn_Flag"));
  EXPECT_EQ(StrategyEditor::NumOfBombs, 6) << "the counts are those of the loaded board";
  EXPECT_TRUE(StrategyEditor::HasFlag);

  ASSERT_TRUE(Element("ErrorWindow")->ActiveInHierarchy()) << "the menu names what it left out";
  const std::string notice = TextOf("ErrorTxt");
  for (const char* named : {"0,1,Zombie77: no piece template of that name", "0,4,Bomb: not on the home area",
                            "3,0,BlueFlag: a second flag", "6,2,Bomb: more than 6 bombs"})
    EXPECT_NE(notice.find(named), std::string::npos) << named << " in " << notice;
  EXPECT_EQ(SavedStrategy::Read(store), stored) << "nothing is written back until the player saves";
}

TEST_P(EditorStoreTest, AnArmySavedWithItsFlagLastIsPlayableOnceLoaded) {
  auto& store = PreferenceStore::Shared();
  for (int i = 0; i < 20; ++i) store.SetString(SavedStrategy::Key(i / 4, i % 4), "Zombie3");
  store.SetString("8,3", "BlueFlag");
  OpenMenu();
  EXPECT_EQ(TextOf("ZombiesLeftText"), "20 / 20");
  EXPECT_TRUE(Pressable("SingleBtn"));
  EXPECT_EQ(Money(), 180);
  EXPECT_FALSE(Element("ErrorWindow")->ActiveInHierarchy()) << "nothing was left out";
}

INSTANTIATE_TEST_SUITE_P(Paths, EditorStoreTest, ::testing::Values(EditPath::Pointer, EditPath::Keyboard), PathName);

// The store on a real file, and what befalls it: another window holding its lock, a full
// disk, a damaged file. Whatever happens, the player is told and nothing is lost.
class EditorStoreFailureTest : public EditorFixture {
 protected:
  ScratchFolder folder;
  std::string path = folder / "preferences.sqlite";
  void SetUp() override { PreferenceStore::UseFile(path); }
  void TearDown() override {
    game.reset();
    PreferenceStore::UseInMemory();
  }
  bool ErrorShown() { return Element("ErrorWindow")->ActiveInHierarchy(); }
};

// Another window saves, holding the store's write lock for `heldMs`; released by the
// destructor at the latest.
class OtherWindowSaving {
 public:
  OtherWindowSaving(const std::string& path, int heldMs) {
    std::promise<void> locked;
    auto isLocked = locked.get_future();
    thread_ = std::thread([this, path, heldMs, locked = std::move(locked)]() mutable {
      PreferenceStore other(path);
      other.InTransaction([&] {
        other.SetString("Username", "Other");
        locked.set_value();
        release_.wait_for(std::chrono::milliseconds(heldMs));
      });
    });
    isLocked.wait();
  }
  ~OtherWindowSaving() {
    stop_.set_value();
    thread_.join();
  }

 private:
  std::promise<void> stop_;
  std::shared_future<void> release_ = stop_.get_future().share();
  std::thread thread_;
};

TEST_P(EditorStoreFailureTest, SaveThatFailsKeepsTheEditorOpenWithTheArmyAndSaysSo) {
  const struct {
    const char* failure;
    std::function<std::shared_ptr<void>()> begin;  // the failure lasts while the result lives
    bool saved;
  } cases[] = {
      {"another window holds the lock for a moment: the save waits for it",
       [&] { return std::make_shared<OtherWindowSaving>(path, 300); }, true},
      {"another window holds the lock past the wait",
       [&] { return std::make_shared<OtherWindowSaving>(path, 60 * 1000); }, false},
      {"the disk is full", [] { return std::make_shared<FullDisk>(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure);
    PreferenceStore::Shared().DeleteAll();
    PreferenceStore::Shared().SetString("3,2", "Zombie15");
    OpenMenu();
    OpenEditScreen();
    Buy("Btn_Bomb", 8, 3);
    const rules::Army army = StrategyEditor::BoardArmy();
    const int money = Money();
    {
      const auto failure = c.begin();
      ASSERT_TRUE(game->ClickWidget("Btn_EditSave"));
    }
    if (c.saved) {
      EXPECT_EQ(Globals::Instance()->CurrentScreen(), MenuScreens::Main);
      EXPECT_FALSE(ErrorShown());
      EXPECT_EQ(PreferenceStore::Shared().GetString("8,3"), "Bomb");
      continue;
    }
    // The editor stays open with the army as it was built, and the window says why.
    EXPECT_EQ(Globals::Instance()->CurrentScreen(), MenuScreens::Edit);
    EXPECT_TRUE(StrategyEditor::IsInEdit);
    ASSERT_TRUE(ErrorShown());
    EXPECT_EQ(TextOf("ErrorTxt"), MenuLogic::SAVE_FAILED_TEXT);
    EXPECT_EQ(StrategyEditor::BoardArmy(), army);
    EXPECT_EQ(Money(), money);
    EXPECT_EQ(PreferenceStore(path).GetString("8,3"), "") << "nothing of the failed save is stored";
    EXPECT_EQ(PreferenceStore(path).GetString("3,2"), "Zombie15") << "the army saved before is whole";

    // Confirming the window returns to the editor, and a second try saves.
    ASSERT_TRUE(game->ClickWidget("Btn_ErrorOk"));
    EXPECT_FALSE(ErrorShown());
    EXPECT_EQ(Globals::Instance()->CurrentScreen(), MenuScreens::Edit);
    ASSERT_TRUE(game->ClickWidget("Btn_EditSave"));
    EXPECT_EQ(Globals::Instance()->CurrentScreen(), MenuScreens::Main);
    OpenMenu();
    EXPECT_EQ(Sorted(StrategyEditor::BoardArmy()), Sorted(army)) << "the army comes back at the next start";
  }
}

// The name typed while the disk is full is not lost: the next "Use this army" that works keeps it
// with the army.
TEST_P(EditorStoreFailureTest, NameTypedOnAFullDiskIsKeptByTheSaveThatWorks) {
  PreferenceStore::Shared().SetString(PlayerSettings::USERNAME_KEY, "Old");
  OpenMenu();
  {
    FullDisk full;
    ASSERT_TRUE(game->ClickWidget("Input_Username"));
    for (int i = 0; i < 8; ++i) game->PressKey(Key::Backspace);
    game->Type("Ann");
    OpenEditScreen();
    Buy("Btn_Bomb", 8, 3);
    ASSERT_TRUE(game->ClickWidget("Btn_EditSave"));
    ASSERT_TRUE(ErrorShown());
  }
  EXPECT_EQ(PreferenceStore(path).GetString(PlayerSettings::USERNAME_KEY), "Old");
  ASSERT_TRUE(game->ClickWidget("Btn_ErrorOk"));
  ASSERT_TRUE(game->ClickWidget("Btn_EditSave"));
  EXPECT_EQ(Globals::Instance()->CurrentScreen(), MenuScreens::Main);
  EXPECT_EQ(PreferenceStore(path).GetString(PlayerSettings::USERNAME_KEY), "Ann");
  EXPECT_EQ(PreferenceStore(path).GetString("8,3"), "Bomb");
}

TEST_P(EditorStoreFailureTest, DamagedStoreIsMovedAsideAndThePlayerToldWhereItIs) {
  {
    PreferenceStore store(path + ".whole");
    store.SetString("Username", "Ann");
    for (int row = 0; row < 5; ++row) store.SetString(SavedStrategy::Key(row, 1), "Zombie3");
  }
  const std::string whole = ReadWholeFile(path + ".whole");
  const struct {
    const char* damage;
    std::string bytes;
    bool armyKept;
  } cases[] = {
      {"header overwritten", std::string(100, '\x55') + whole.substr(100), true},
      {"random bytes", std::string(whole.size(), '\x33'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    PreferenceStore::UseInMemory();
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
      if (entry.path().filename().string().find(".damaged-") != std::string::npos) std::filesystem::remove(entry);
    WriteWholeFile(path, c.bytes);
    PreferenceStore::UseFile(path);
    EXPECT_TRUE(PreferenceStore::Shared().IsPersistent()) << "the game plays on a new store, not in memory";
    OpenMenu();
    game->Advance(1);
    ASSERT_TRUE(ErrorShown());
    const std::string notice = TextOf("ErrorTxt");
    EXPECT_NE(notice.find(PreferenceStore::DAMAGED_NOTICE), std::string::npos) << notice;
    EXPECT_NE(notice.find(path + ".damaged-"), std::string::npos) << "the window names the kept file: " << notice;
    EXPECT_EQ(NameAt(4, 1), c.armyKept ? "Zombie3" : "");
    EXPECT_EQ(NameAt(0, 0), "BlueFlag");

    // Saved again, the army is on the new store at the next start, which tells of nothing.
    ASSERT_TRUE(game->ClickWidget("Btn_ErrorOk"));
    OpenEditScreen();
    Buy("Btn_Bomb", 8, 3);
    ASSERT_TRUE(game->ClickWidget("Btn_EditSave"));
    PreferenceStore::UseFile(path);
    OpenMenu();
    game->Advance(1);
    EXPECT_FALSE(ErrorShown());
    EXPECT_EQ(NameAt(8, 3), "Bomb");
  }
}

// The settings file repaired at the start is told of in the same window, with the kept
// copy's name and never a key.
TEST_P(EditorStoreFailureTest, RepairedSettingsAreToldInTheMenu) {
  const std::string settingsPath = folder / "settings.json";
  WriteWholeFile(settingsPath, "{\"madeBy\": \"hidden-horde\", \"server\": \"embedded\", \"apiKey\": \"" +
                                   std::string(64, 'c') + "\", \"secretKey\": \"" + std::string(64, 'd'));
  Settings::UseFile(settingsPath);
  OpenMenu();
  game->Advance(1);
  ASSERT_TRUE(ErrorShown());
  const std::string notice = TextOf("ErrorTxt");
  EXPECT_NE(notice.find(Settings::DAMAGED_NOTICE), std::string::npos) << notice;
  EXPECT_NE(notice.find(settingsPath + ".damaged-"), std::string::npos) << notice;
  EXPECT_EQ(notice.find(std::string(64, 'c')), std::string::npos) << notice;
  EXPECT_EQ(Settings::Shared().ApiKey(), std::string(64, 'c')) << "the readable key is kept";
  Settings::UseGenerated();

  // Told once a run: the next menu visit shows nothing.
  ASSERT_TRUE(game->ClickWidget("Btn_ErrorOk"));
  OpenMenu();
  game->Advance(1);
  EXPECT_FALSE(ErrorShown());
}

INSTANTIATE_TEST_SUITE_P(Pointer, EditorStoreFailureTest, ::testing::Values(EditPath::Pointer), PathName);

}  // namespace
}  // namespace horde
