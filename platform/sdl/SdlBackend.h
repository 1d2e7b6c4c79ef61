#pragma once
// The desktop backend: a resizable SDL window that shows each frame's draw list letterboxed to
// 16:9, turns mouse and keyboard events into the runtime's input events, paces frames, and
// plays sound through SdlAudio. The only place besides its helpers that talks to SDL.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Backend.h"
#include "platform/render/DrawList.h"

struct SDL_Window;
struct SDL_Renderer;

namespace horde {

class PictureCache;
class TextCache;
class SdlAudio;
struct FrameMapping;

struct SdlBackendOptions {
  std::string title = "Hidden Horde";
  int width = 1280;
  int height = 720;
  /// Wait for the display's refresh when the renderer can; else frames are paced to ~60 a second.
  bool vsync = true;
  /// A resized window takes the canvas's 16:9 proportions again (the game); else the frame
  /// is letterboxed into whatever shape the window has.
  bool keepProportions = false;
  /// Font files tried in order for interface text.
  std::vector<std::string> fonts = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
};

class SdlBackend : public Backend {
 public:
  /// Opens the window, renderer and sound; nullptr (with a log line) when there is no video.
  /// `assetsDir` holds pictures/ and sounds/.
  static std::unique_ptr<SdlBackend> Create(const std::string& assetsDir, SdlBackendOptions options = {});
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  void PollInput(std::vector<InputEvent>& events) override;
  Vector2 ScreenSize() const override;
  void Present(const DrawList& frame) override;
  AudioOutput& Audio() override;
  /// Real seconds since the previous call, at most 0.1 (a stall does not make the game jump).
  double NextFrameSeconds() override;
  /// Sleeps until an event arrives or the time is up; the event stays queued.
  void WaitForInput(double seconds) override;
  /// Pushes an event of the game's own kind, which ends a wait and is then dropped.
  void Wake() override;
  /// Full screen at the desktop's resolution, or the window again.
  bool SetFullScreen(bool fullScreen) override;

  /// Draws the last presented frame again and saves it as a PNG file (a BMP file when the name
  /// ends in ".bmp"); false (logged) on failure.
  bool SaveScreenshot(const std::string& path);
  /// Sets the window's size in pixels (its Resize event follows through PollInput).
  void ResizeWindow(int width, int height);
  /// True when the renderer waits for the display's refresh.
  bool HasVsync() const { return vsync_; }
  /// True when the renderer's picture survives a present, so a frame is drawn only where it
  /// changed (SDL's software renderer).
  bool KeepsPicture() const { return keepsPicture_; }
  /// The window pixels the last Present drew again; nothing when it drew the whole window.
  const std::optional<Rect>& LastChangedArea() const { return lastChangedArea_; }
  SdlAudio& Sound() { return *audio_; }

 private:
  SdlBackend(SDL_Window* window, SDL_Renderer* renderer, const std::string& assetsDir,
             const SdlBackendOptions& options);
  /// Draws the whole frame, or only its pixels inside `area` over the picture already shown.
  void Draw(const DrawList& frame, const Rect* area = nullptr);
  void DrawWorld(const DrawList& frame, const FrameMapping& mapping);
  void DrawCanvas(const DrawList& frame, const FrameMapping& mapping);
  void DrawPlaceholder(float x, float y, float w, float h, float alpha);

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  bool vsync_ = false;
  std::unique_ptr<PictureCache> pictures_;
  std::unique_ptr<TextCache> texts_;
  std::unique_ptr<SdlAudio> audio_;
  /// A resized window takes the canvas's proportions again (not in full screen).
  void KeepProportions(int width, int height);
  DrawList lastFrame_;
  /// The renderer's picture survives a present (the software renderer), so a frame may be
  /// drawn over the one shown; the size of the window it was drawn for.
  bool keepsPicture_ = false;
  Vector2 shownSize_;
  std::optional<Rect> lastChangedArea_;
  bool fullScreen_ = false;
  bool keepProportions_ = false;
  std::uint32_t wakeEvent_ = 0;
  std::uint64_t lastTicks_ = 0;
};

}  // namespace horde
