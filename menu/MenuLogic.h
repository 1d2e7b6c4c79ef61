#pragma once
// The menu scene's screen state and what its screens do: which screen shows, the back rule,
// the start of a match, the about links, the player's name and the volumes; plus the budget
// of the army being built. MenuController's handlers call in here.

#include <cstdint>
#include <string>

#include "core/MenuScreens.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/core/Singleton.h"

namespace horde {

class SceneObject;

class MenuLogic : public SingletonOf<MenuLogic> {
 public:
  /// The text of the error window when the online screen is asked for without a network.
  static constexpr const char* NO_INTERNET_TEXT = "No Internet Connection !";
  /// Tag of the edit screen's sale area.
  static constexpr const char* TRASH_TAG = "Trash";
  /// The text of the error window when "Use this army" could not write the army.
  static constexpr const char* SAVE_FAILED_TEXT =
      "The army could not be saved: the saved preferences are in use by another window or the disk is full. "
      "Your army is still on the board; try \"Use this army\" again.";

  MenuScreens prevScreen = MenuScreens::Default;
  Ref<SceneObject> trash;
  bool isAllowedToPlay = false;
  std::int32_t money = 200;
  std::string username;
  /// The store refused the name as it was typed (a full disk): "Use this army" saves it too.
  bool usernameUnsaved = false;

  std::int32_t Money() const { return money; }
  const std::string& Username() const { return username; }

  /// Once before the first frame: Init.
  void Start() override { Init(); }
  /// Default screen, hides the trash area, loads the saved army, then opens the main screen.
  void Init();
  /// Opens the Replays screen once the scene stands (the menu came back from the viewer).
  Sequence ReopenReplays();
  /// Leaves the current screen and enters `newScreen` (the online screen shows the error
  /// window instead when there is no network).
  void ChangeMenuState(MenuScreens newScreen);
  /// Back to the main screen, except that the options screen returns to where it was opened.
  void GoBack();
  /// Hides every screen and both windows.
  void ShutdownScreens();
  /// Shows or hides the menu window ("MainWindow", "Img_Logo", "Input_Username").
  void ToggleMenuWindow(bool isTurnOn);
  /// Single player: the match music and the fade to the match scene. Online: the status
  /// window and the connection.
  void StartGame(bool isSinglePlayer);
  /// Hides the error window, then GoBack; on the edit screen (a save that failed) the
  /// editor stays open.
  void ConfirmError();
  /// Ends the application.
  void QuitGame();
  /// Opens the profile link of the settings file in the browser.
  void OpenGithub();
  /// Opens the resume link of the settings file in the browser.
  void OpenCV();
  /// Keeps the name and stores it under "Username", whatever it is (empty too).
  void UpdateUsername(const std::string& name);
  /// Sets the music player's volume and stores it under "Music".
  void UpdateMusicVolume(float value);
  /// Sets the effects player's volume and stores it under "SFX".
  void UpdateSfxVolume(float value);

  // --- the budget and the saved army -------------------------------------------------------
  /// Pays for a piece just placed; enables the start buttons once the army becomes playable.
  void BuySoldier(std::int32_t price);
  /// Refunds a piece just sold; disables the start buttons once the army stops being playable.
  void SellSoldier(std::int32_t price);
  /// Shows the money slider's value in "MoneyLbl" and stores it, cut to a whole number, under
  /// "MoneyBet".
  void UpdateMoneySliderTxt(float value);
  /// Writes the arrangement on the home area as the saved strategy. When the store refuses
  /// (locked past its wait, disk full) nothing of it is written, the error window says so
  /// and the answer is false.
  bool SaveStrategy();
  /// Places the saved strategy on the board and pays for each piece.
  void LoadStrategy();
  /// The budget back to the whole 200 with nothing bought (before a whole army is placed).
  void ResetBudget();

 private:
  void ShowScreen(MenuScreens screen, bool show);
  /// The notices of the preference store and the settings (a damaged file moved aside or
  /// repaired, a store that keeps nothing), in the error window.
  void TellOfDamagedFiles();
  /// `isAllowedToPlay`, the two start buttons and the colour of the army-size text together.
  void SetAllowedToPlay(bool allowed);
};

}  // namespace horde
