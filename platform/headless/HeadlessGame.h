#pragma once
// A whole game runtime without a window, for tests and horde-sim: an engine on the headless
// backend with helpers to load a scene, advance frames, step until something holds, and
// press things as a player would.
//
//   HeadlessGame game;
//   game.LoadScene("Game_Scene");
//   game.ClickWorld({3, 2});                       // a press and release on a tile
//   ASSERT_TRUE(game.StepUntil(600, [&] { return !zombie->IsWalking(); }));

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/services/AssetsFolder.h"

namespace horde {

class HeadlessGame {
 public:
  /// `assetsDir` holds the game's data; by default the running program's (AssetsFolder).
  explicit HeadlessGame(std::string assetsDir = AssetsFolder::Find());
  ~HeadlessGame();
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  Engine& GetEngine() { return *engine_; }
  HeadlessBackend& Backend() { return backend_; }
  RecordingAudio& Sounds() { return backend_.audio; }

  /// Builds the scene at once (no frame runs); false if it could not be built.
  bool LoadScene(const std::string& name);
  /// Runs `frames` frames of the backend's frame time.
  void Advance(int frames = 1);
  /// Runs frames until game time has advanced by at least `seconds` (or 100000 frames).
  void AdvanceSeconds(double seconds);
  /// Runs frames until `done` holds (checked before each frame); false if it still does not
  /// after `maxFrames`.
  bool StepUntil(int maxFrames, const std::function<bool()>& done);

  /// A press and release at a world position through the pointer path (one frame each).
  void ClickWorld(Vector2 world, int button = 0);
  void ClickScreen(Vector2 screen, int button = 0);
  void PressWorld(Vector2 world, int button = 0);
  void ReleaseWorld(Vector2 world, int button = 0);
  void DragWorld(Vector2 world);
  /// A press and release at the centre of a visible widget of the named object.
  bool ClickWidget(const std::string& objectName);
  void PressKey(Key key);
  void Type(const std::string& text);

 private:
  // One pointer event through the real dispatch, then the frame that delivers it.
  void Pointer(InputEvent::Kind kind, Vector2 screen, int button);
  HeadlessBackend backend_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace horde
