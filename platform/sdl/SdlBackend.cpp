/*
 * Opens the SDL window and renderer, turns SDL events into the engine's input events, draws draw
 * lists and paces the frames. Create does the steps that can fail and hands a finished window and
 * renderer to the constructor, which builds the picture, text and sound helpers on them. Present
 * compares the new frame with lastFrame_, draws the whole or just the changed part, and keeps a
 * copy. That copy also serves SaveScreenshot, so the two share lastFrame_ and keepsPicture_.
 */
#include "platform/sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/ChangedArea.h"
#include "platform/sdl/FrameMapping.h"
#include "platform/sdl/PictureCache.h"
#include "platform/sdl/ScreenshotFile.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/TextCache.h"
#include "platform/services/Log.h"

namespace horde {

namespace {

constexpr double TARGET_FRAME_SECONDS = 1.0 / 60;
// Longest step NextFrameSeconds reports: after a stall of 3 seconds the game advances by 0.1 and
// the rest is dropped, not caught up later.
constexpr double MAX_FRAME_SECONDS = 0.1;
// With vsync a frame shorter than this means the display did not make us wait (a hidden or
// minimised window), so the frame is paced by a timer instead of spinning.
constexpr double VSYNC_WAIT_MISSED_SECONDS = 0.004;
// 320 x 180 is itself 16:9, so at the smallest width KeepProportions asks for exactly the smallest
// height.
constexpr int MIN_WINDOW_WIDTH = 320;
constexpr int MIN_WINDOW_HEIGHT = 180;

// Values outside 0 to 1 are clamped before the cast, which would otherwise wrap: 1.5 gives 255,
// and 0.5 rounds to 128.
Uint8 Channel(float value) { return static_cast<Uint8>(std::lround(std::clamp(value, 0.f, 1.f) * 255)); }

void SetDrawColor(SDL_Renderer* renderer, Color c) {
  SDL_SetRenderDrawColor(renderer, Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a));
}

// The colour and alpha stay set on the texture, and cached textures are shared between commands,
// so each copy must be preceded by its own Tint.
void Tint(SDL_Texture* texture, Color c) {
  SDL_SetTextureColorMod(texture, Channel(c.r), Channel(c.g), Channel(c.b));
  SDL_SetTextureAlphaMod(texture, Channel(c.a));
}

SDL_FRect ToSdl(const Rect& r) { return {r.x, r.y, r.w, r.h}; }

/// Whether a box, turned any way about its centre, can reach into the viewport.
bool MayBeVisible(const Rect& box, const Rect& viewport) {
  // Half the diagonal bounds the box at every angle: 60 x 80 reaches 50 from its centre. The test
  // may keep a box that misses the viewport but does not drop one that touches it.
  const float reach = std::sqrt(box.w * box.w + box.h * box.h) / 2;
  const float cx = box.x + box.w / 2, cy = box.y + box.h / 2;
  return cx + reach >= viewport.x && cx - reach <= viewport.x + viewport.w && cy + reach >= viewport.y &&
         cy - reach <= viewport.y + viewport.h;
}

// Keys without an entry become Key::None, which PollInput drops; typed characters arrive
// separately as SDL_TEXTINPUT.
Key KeyOf(SDL_Keycode code) {
  switch (code) {
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_HOME:
      return Key::Home;
    case SDLK_END:
      return Key::End;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_F11:
      return Key::F11;
    default:
      return Key::None;
  }
}

/// Keys that edit text repeat while held; the others act once per press.
bool Repeats(Key key) {
  return key == Key::Backspace || key == Key::Delete || key == Key::Left || key == Key::Right || key == Key::Up ||
         key == Key::Down;
}

/// Starts SDL's video. When SDL cannot open the display it falls back to its offscreen driver,
/// which shows nothing: unless that driver was asked for by name (SDL_VIDEODRIVER), it is no
/// window. A busy X server refuses a connection now and then (EAGAIN), so the display is tried
/// a few times before the game says it has none.
bool StartVideo() {
  constexpr int TRIES = 5;
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  const bool driverAsked = asked && *asked;
  for (int attempt = 1;; ++attempt) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
      const char* driver = SDL_GetCurrentVideoDriver();
      if (driverAsked || !driver || SDL_strcmp(driver, "offscreen") != 0) return true;
      // Shuts the offscreen driver down again, so that the next attempt starts afresh and looks
      // for a real display.
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
      // The start itself succeeded, so SDL has no error of its own for Create to log.
      SDL_SetError("no display could be opened");
    }
    if (attempt == TRIES) return false;
    // The waits grow by 20 ms: 20, 40, 60 and 80, so five failed tries spend 200 ms waiting.
    SDL_Delay(static_cast<Uint32>(20 * attempt));
  }
}

}  // namespace

// Returns nullptr after a log line on failure, having undone the steps that had succeeded. The
// hints must be set before the window and renderer are created, because SDL reads them then.
std::unique_ptr<SdlBackend> SdlBackend::Create(const std::string& assetsDir, SdlBackendOptions options) {
  if (!StartVideo()) {
    Log::Write(std::string("No window: SDL video did not start (") + SDL_GetError() + ")");
    return nullptr;
  }
  // Pictures are rasterised close to their drawn size; smooth the small rest of the scaling.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // The software renderer draws into the window's own pixels; handing them to OpenGL as a
  // texture each frame costs more than the drawing where OpenGL itself runs on the processor.
  if (const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER); driver && SDL_strcasecmp(driver, "software") == 0)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, SDL_WINDOW_RESIZABLE);
  if (!window) {
    Log::Write(std::string("No window: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT);
  Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  // The index -1 lets SDL take the first driver that supports the flags.
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
  if (!renderer) {
    Log::Write(std::string("No accelerated renderer, drawing in software (") + SDL_GetError() + ")");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Vsync is not requested here even if the options ask for it; the constructor reads back what
    // the renderer really has.
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer) {
    Log::Write(std::string("No window: no renderer (") + SDL_GetError() + ")");
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  return std::unique_ptr<SdlBackend>(new SdlBackend(window, renderer, assetsDir, options));
}

SdlBackend::SdlBackend(SDL_Window* window, SDL_Renderer* renderer, const std::string& assetsDir,
                       const SdlBackendOptions& options)
    : window_(window), renderer_(renderer), keepProportions_(options.keepProportions) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    // Taken from the renderer rather than from the options, since a request for vsync may not have
    // been granted and NextFrameSeconds paces frames by this flag.
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    keepsPicture_ = info.name && SDL_strcmp(info.name, "software") == 0;
  }
  // The bundled font comes first and the fonts from the options follow in their given order.
  std::vector<std::string> fonts = {assetsDir + "/fonts/DejaVuSans.ttf"};
  fonts.insert(fonts.end(), options.fonts.begin(), options.fonts.end());
  pictures_ = std::make_unique<PictureCache>(renderer_, assetsDir + "/pictures");
  texts_ = std::make_unique<TextCache>(renderer_, std::move(fonts));
  audio_ = std::make_unique<SdlAudio>(assetsDir);
  // Reserves an event type of our own for Wake; SDL returns the largest Uint32 when none is left.
  wakeEvent_ = SDL_RegisterEvents(1);
}

SdlBackend::~SdlBackend() {
  audio_.reset();
  // Textures belong to the renderer: free them before it goes.
  pictures_.reset();
  texts_.reset();
  // The renderer draws into the window, so it is destroyed first, and SDL's video is shut down
  // last.
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlBackend::PollInput(std::vector<InputEvent>& events) {
  SDL_Event e;
  // Inside the switch, `break` leads to the push_back below and delivers the event, while
  // `continue` drops it and polls the next one.
  while (SDL_PollEvent(&e)) {
    InputEvent event;
    switch (e.type) {
      case SDL_QUIT:
        event.kind = InputEvent::Kind::Quit;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) continue;
        event.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp;
        // Button 0 is the left and 1 the right; other buttons were dropped above.
        event.button = e.button.button == SDL_BUTTON_LEFT ? 0 : 1;
        event.screen = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
        break;
      case SDL_MOUSEMOTION:
        event.kind = InputEvent::Kind::PointerMove;
        event.screen = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
        break;
      case SDL_KEYDOWN:
        event.key = KeyOf(e.key.keysym.sym);
        // Holding Backspace sends a KeyDown per repeat, holding F11 just the first one.
        if (event.key == Key::None || (e.key.repeat && !Repeats(event.key))) continue;
        event.kind = InputEvent::Kind::KeyDown;
        break;
      case SDL_TEXTINPUT:
        event.kind = InputEvent::Kind::Text;
        event.text = e.text.text;
        break;
      case SDL_WINDOWEVENT:
        // An uncovered window is drawn again like a resized one.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
          event.kind = InputEvent::Kind::Resize;
          event.screen = ScreenSize();
          break;
        }
        // SIZE_CHANGED also follows sizes set by the program, so the correction made by
        // KeepProportions comes back here as an event of its own.
        if (e.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) continue;
        event.kind = InputEvent::Kind::Resize;
        event.screen = {static_cast<float>(e.window.data1), static_cast<float>(e.window.data2)};
        KeepProportions(e.window.data1, e.window.data2);
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        // The textures' contents may be lost after a reset, so both caches must make them again
        // from their sources.
        pictures_->DropTextures();
        texts_->DropTextures();
        // Makes the size comparison in Present fail, so the next frame is drawn whole instead of
        // patched onto a lost picture.
        shownSize_ = {};
        continue;
      default:
        continue;
    }
    events.push_back(std::move(event));
  }
}

// Measured in window units, the same as the pointer positions in PollInput, whereas Present and
// Draw use the renderer's output size in pixels.
Vector2 SdlBackend::ScreenSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

AudioOutput& SdlBackend::Audio() { return *audio_; }

void SdlBackend::ResizeWindow(int width, int height) {
  SDL_SetWindowSize(window_, std::max(width, MIN_WINDOW_WIDTH), std::max(height, MIN_WINDOW_HEIGHT));
}

void SdlBackend::KeepProportions(int width, int height) {
  // The system dictates the size of a maximised or full-screen window, so correcting it there
  // would work against the system.
  const Uint32 flags = SDL_GetWindowFlags(window_);
  if (!keepProportions_ || fullScreen_ ||
      (flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)))
    return;
  // The width leads; the height follows it, so dragging either edge keeps the board whole.
  const int wanted = static_cast<int>(std::lround(width * CANVAS_HEIGHT / CANVAS_WIDTH));
  // One pixel of difference is left alone, so rounding does not set off endless corrections. A
  // width of 1000 wants 562.5, rounded to 563, and a height of 562 is accepted.
  if (std::abs(wanted - height) > 1) SDL_SetWindowSize(window_, width, std::max(wanted, MIN_WINDOW_HEIGHT));
}

void SdlBackend::Wake() {
  // Without a registered type there is nothing to push, and WaitForInput then runs until its
  // timeout or other input.
  if (wakeEvent_ == 0 || wakeEvent_ == static_cast<Uint32>(-1)) return;
  SDL_Event e{};
  // The event only ends the wait; PollInput discards it as an unknown type.
  e.type = wakeEvent_;
  SDL_PushEvent(&e);  // thread-safe in SDL
}

void SdlBackend::WaitForInput(double seconds) {
  if (seconds <= 0) return;
  // With a null event SDL leaves the input in the queue for PollInput. Rounding up keeps a wait of
  // 0.0004 seconds at 1 ms; cut to 0 it would return at once and the caller could spin.
  SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(seconds * 1000)));
}

bool SdlBackend::SetFullScreen(bool fullScreen) {
  if (SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Write(std::string("Full screen could not be changed: ") + SDL_GetError());
    return false;
  }
  // Set only after SDL agreed, so that KeepProportions goes by the window's real state.
  fullScreen_ = fullScreen;
  return true;
}

// The comparison must come before lastFrame_ is replaced, and drawing before SDL_RenderPresent.
// Drawing is whole unless lastChangedArea_ holds a rectangle.
void SdlBackend::Present(const DrawList& frame) {
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  const Vector2 size{static_cast<float>(outW), static_cast<float>(outH)};
  lastChangedArea_.reset();
  // A renderer that keeps its picture draws again only what changed in the same window; an
  // equal frame presented again (the window was uncovered or resized) is drawn whole.
  if (keepsPicture_ && size == shownSize_) {
    // Built from the new camera alone; that suits the old frame too, because ChangedArea gives no
    // rectangle when the cameras differ.
    const FrameMapping mapping(FrameMapping::Viewport(size.x, size.y), frame.cameraCenter, frame.cameraHalfHeight);
    if (auto area = ChangedArea(lastFrame_, frame, mapping); area && area->w > 0) lastChangedArea_ = area;
  }
  Draw(frame, lastChangedArea_ ? &*lastChangedArea_ : nullptr);
  shownSize_ = size;
  SDL_RenderPresent(renderer_);
  // Counts one frame for the release of unused textures, so this belongs here and not in Draw,
  // which SaveScreenshot calls as well.
  pictures_->EndFrame();
  texts_->EndFrame();
  lastFrame_ = frame;
}

// With an `area` every command is still issued in order, but the clip rectangle confines the
// result to the changed pixels; null draws the whole window.
void SdlBackend::Draw(const DrawList& frame, const Rect* area) {
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  const FrameMapping mapping(FrameMapping::Viewport(static_cast<float>(outW), static_cast<float>(outH)),
                             frame.cameraCenter, frame.cameraHalfHeight);
  SDL_RenderSetClipRect(renderer_, nullptr);
  // The background must replace the old pixels, even if its colour is partly transparent; blending
  // is switched on for the commands afterwards.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  const SDL_FRect view = ToSdl(mapping.viewport);
  // Nothing spills into the letterbox bars.
  SDL_Rect clip{static_cast<int>(std::floor(view.x)), static_cast<int>(std::floor(view.y)),
                static_cast<int>(std::ceil(view.w)), static_cast<int>(std::ceil(view.h))};
  if (area) {
    // ChangedArea returns whole-pixel edges, so these casts cut nothing off.
    const SDL_Rect changed{static_cast<int>(area->x), static_cast<int>(area->y), static_cast<int>(area->w),
                           static_cast<int>(area->h)};
    SDL_IntersectRect(&clip, &changed, &clip);
    SDL_RenderSetClipRect(renderer_, &clip);
    SetDrawColor(renderer_, frame.background);
    // Clears the old picture within the area first; otherwise translucent pieces would be blended
    // over their own earlier image.
    SDL_RenderFillRect(renderer_, &clip);
  } else {
    // Black for the whole output, which leaves the letterbox bars black once the background fills
    // the viewport.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SetDrawColor(renderer_, frame.background);
    SDL_RenderFillRectF(renderer_, &view);
    SDL_RenderSetClipRect(renderer_, &clip);
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  DrawWorld(frame, mapping);
  DrawCanvas(frame, mapping);
  SDL_RenderSetClipRect(renderer_, nullptr);
  // The fade covers the bars too, hence the clip removed above. ChangedArea asks for a full redraw
  // while the fade is visible, so this does not darken a kept picture twice.
  if (frame.fade.a > 0) {
    SetDrawColor(renderer_, frame.fade);
    SDL_RenderFillRect(renderer_, nullptr);
  }
}

// Magenta marks a picture that is missing or broken, at the command's own opacity.
void SdlBackend::DrawPlaceholder(float x, float y, float w, float h, float alpha) {
  SetDrawColor(renderer_, {1, 0, 1, alpha});
  const SDL_FRect r{x, y, w, h};
  SDL_RenderFillRectF(renderer_, &r);
}

void SdlBackend::DrawWorld(const DrawList& frame, const FrameMapping& mapping) {
  for (const DrawCommand& command : frame.world) {
    if (command.kind != DrawCommand::Kind::Sprite || command.picture.empty() || command.color.a <= 0) continue;
    const Rect box = mapping.WorldToPixels(command.center, command.size);
    // PictureCache::Get returns nullptr below half a pixel, so without this test a tiny sprite
    // would appear as a placeholder.
    if (box.w < 0.5f || box.h < 0.5f || !MayBeVisible(box, mapping.viewport)) continue;
    SDL_Texture* texture = pictures_->Get(command.picture, box.w, box.h);
    if (!texture) {
      DrawPlaceholder(box.x, box.y, box.w, box.h, command.color.a);
      continue;
    }
    Tint(texture, command.color);
    const SDL_FRect dst = ToSdl(box);
    // World angles turn counter-clockwise with y up; SDL's turn clockwise with y down.
    SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, -command.rotation, nullptr,
                      command.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
  }
}

void SdlBackend::DrawCanvas(const DrawList& frame, const FrameMapping& mapping) {
  const float scale = mapping.CanvasScale();
  for (const DrawCommand& command : frame.canvas) {
    if (command.color.a <= 0) continue;
    const Rect box = mapping.CanvasToPixels(command.rect);
    const SDL_FRect dst = ToSdl(box);
    switch (command.kind) {
      case DrawCommand::Kind::Rect:
        SetDrawColor(renderer_, command.color);
        SDL_RenderFillRectF(renderer_, &dst);
        break;
      case DrawCommand::Kind::Picture: {
        // A picture command without a name is a plain coloured rectangle, not a missing picture.
        if (command.picture.empty()) {
          SetDrawColor(renderer_, command.color);
          SDL_RenderFillRectF(renderer_, &dst);
          break;
        }
        SDL_Texture* texture = pictures_->Get(command.picture, box.w, box.h);
        if (!texture) {
          DrawPlaceholder(box.x, box.y, box.w, box.h, command.color.a);
          break;
        }
        Tint(texture, command.color);
        SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
        break;
      }
      case DrawCommand::Kind::Text: {
        // A font size of 24 in a 1920 x 1080 window has scale 1.5 and is rendered at 36 pixels,
        // not stretched afterwards.
        const int pixelSize = static_cast<int>(std::lround(command.fontSize * scale));
        const int maxWidth = std::max(1, static_cast<int>(std::floor(box.w)));
        const int maxHeight = std::max(1, static_cast<int>(std::floor(box.h)));
        const TextCache::Rendered* text = texts_->Get(command.text, pixelSize, maxWidth, maxHeight, command.align);
        if (!text) break;
        const float w = static_cast<float>(text->width), h = static_cast<float>(text->height);
        // Negative aligns left, positive right and zero centres: for a box at 100, 200 wide, a
        // text 80 wide starts at 100, 220 or 160.
        const float x = command.align < 0 ? box.x : command.align > 0 ? box.x + box.w - w : box.x + (box.w - w) / 2;
        // Whole pixels keep the glyphs sharp.
        const SDL_FRect at{std::round(x), std::round(box.y + (box.h - h) / 2), w, h};
        Tint(text->texture, command.color);
        SDL_RenderCopyF(renderer_, text->texture, nullptr, &at);
        break;
      }
      // Sprites are placed in world units and drawn by DrawWorld, so one in the canvas list is
      // ignored.
      case DrawCommand::Kind::Sprite:
        break;
    }
  }
}

double SdlBackend::NextFrameSeconds() {
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 now = SDL_GetPerformanceCounter();
  // Zero means that no frame has been timed yet, so a nominal frame is reported instead of the
  // time since the counter began.
  if (lastTicks_ == 0) {
    lastTicks_ = now;
    return TARGET_FRAME_SECONDS;
  }
  const double elapsed = static_cast<double>(now - lastTicks_) / frequency;
  const double shortest = vsync_ ? VSYNC_WAIT_MISSED_SECONDS : TARGET_FRAME_SECONDS;
  // After 10 ms, a frame without vsync sleeps for about 6 ms more, while one with vsync goes on at
  // once; with vsync just frames under 4 ms are delayed.
  if (elapsed < shortest) {
    SDL_Delay(static_cast<Uint32>((TARGET_FRAME_SECONDS - elapsed) * 1000));
    now = SDL_GetPerformanceCounter();
  }
  // Measured again after the sleep, because SDL_Delay may take longer than asked and the game must
  // advance by the real time.
  const double seconds = static_cast<double>(now - lastTicks_) / frequency;
  lastTicks_ = now;
  return std::clamp(seconds, 0.0, MAX_FRAME_SECONDS);
}

// Saves the last presented frame. The pixels are read straight after the redraw, with no present
// in between that could invalidate them.
bool SdlBackend::SaveScreenshot(const std::string& path) {
  // Most renderers leave the back buffer undefined after a present: draw the frame again.
  if (!keepsPicture_) Draw(lastFrame_);
  std::string error;
  const bool saved = ScreenshotFile::Write(renderer_, path, error);
  if (!saved) Log::Write("Screenshot not saved: " + path + " (" + error + ")");
  return saved;
}

}  // namespace horde
