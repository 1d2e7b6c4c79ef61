// The desktop backend on SDL's dummy drivers (or under Xvfb): a frame with sprites, rectangles,
// pictures and text lands on the right pixels, letterboxed when the window is not 16:9; input
// events come through translated; sound plays on the dummy device, or stays silent without one.

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/audio/AudioOutput.h"
#include "platform/sdl/ChangedArea.h"
#include "platform/sdl/FrameMapping.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/services/Log.h"
#include "tests/platform/ScratchFolder.h"

namespace horde {
namespace {

// Left half opaque red, right half blue at half opacity: the right half shows whether the
// premultiplied pixels of the rasteriser were straightened before blending.
constexpr const char* TEST_SVG = R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <rect x="0" y="0" width="32" height="64" fill="#ff0000"/>
  <rect x="32" y="0" width="32" height="64" fill="#0000ff" fill-opacity="0.5"/>
</svg>)";

constexpr Color BACKGROUND{0.2f, 0.2f, 0.2f, 1};  // 51 of 255

struct Pixel {
  int r, g, b;
};

/// A saved screenshot, read back for pixel checks.
class Screenshot {
 public:
  // BMP files come in several pixel layouts, so the picture is converted to 32-bit ARGB, the
  // layout that At's shifts count on. If the load or the conversion fails, surface_ stays null,
  // and tests must check Loaded() before any other call. Freeing a null surface does nothing in
  // SDL.
  explicit Screenshot(const std::string& path) {
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    if (loaded) surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
  }
  ~Screenshot() { SDL_FreeSurface(surface_); }
  bool Loaded() const { return surface_ != nullptr; }
  int Width() const { return surface_->w; }
  int Height() const { return surface_->h; }
  Pixel At(int x, int y) const {
    // The pitch is the length of a row in bytes and can exceed four times the width, so the row is
    // found by bytes before x counts whole pixels. x and y are not range-checked.
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    const Uint32 p = reinterpret_cast<const Uint32*>(row)[x];
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
  }
  /// Pixels brighter than the background in a rectangle.
  int BrightCount(int x0, int y0, int x1, int y1) const {
    // Only red is compared: the background has 51 and white text 255, so 120 separates the two.
    // Pure green or blue would not count. The right and bottom edges are excluded, so neighbouring
    // rectangles share no pixel.
    int count = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (At(x, y).r > 120) ++count;
    return count;
  }

 private:
  SDL_Surface* surface_ = nullptr;
};

// The tolerance absorbs the rounding of blending and scaling. The checks are non-fatal, so one run
// reports every wrong pixel with its place.
void ExpectPixel(const Screenshot& shot, int x, int y, Pixel want, int tolerance = 6) {
  const Pixel got = shot.At(x, y);
  EXPECT_NEAR(got.r, want.r, tolerance) << "at " << x << "," << y;
  EXPECT_NEAR(got.g, want.g, tolerance) << "at " << x << "," << y;
  EXPECT_NEAR(got.b, want.b, tolerance) << "at " << x << "," << y;
}

// For the world list: the center and size are in world units with y pointing up, unlike Canvas,
// whose rectangle is in 1280 x 720 units from the top left with y pointing down.
DrawCommand Sprite(const std::string& picture, Vector2 center, Vector2 size) {
  DrawCommand command;
  command.kind = DrawCommand::Kind::Sprite;
  command.picture = picture;
  command.center = center;
  command.size = size;
  return command;
}

DrawCommand Canvas(DrawCommand::Kind kind, Rect rect, Color color) {
  DrawCommand command;
  command.kind = kind;
  command.rect = rect;
  command.color = color;
  return command;
}

// Each test gets its own scratch asset folder, holding one known picture and the real sounds, and
// a new backend reading from it. Tests build a DrawList, present it, save the window with Shoot()
// and check pixels, or they push SDL events and read what PollInput returns.
class SdlBackendSmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(assets.Path() / "pictures");
    // The temporary stream closes at the end of this statement, so the picture is completely
    // written before the backend is created.
    std::ofstream(assets / "pictures/test.svg") << TEST_SVG;
    std::filesystem::copy(std::string(HORDE_ASSETS_DIR) + "/sounds", assets.Path() / "sounds");
    backend = SdlBackend::Create(assets.Path().string());
    // A fatal failure in SetUp makes googletest skip the test body, so the tests can use backend
    // without checking it.
    ASSERT_NE(backend, nullptr);
  }

  /// A frame of the test scene, with a 10-unit-high world view: 72 window pixels a unit.
  static DrawList TestFrame() {
    DrawList frame;
    frame.background = BACKGROUND;
    frame.cameraCenter = {0, 0};
    frame.cameraHalfHeight = 5;
    // The world's origin is at pixel 640,360, so a center of -4,2 lands at 640 - 4 * 72 = 352 and
    // 360 - 2 * 72 = 216, and the size of 2 covers 144 pixels.
    frame.world.push_back(Sprite("test", {-4, 2}, {2, 2}));  // pixels 280..424 x 144..288
    DrawCommand flipped = Sprite("test", {4, 2}, {2, 2});    // pixels 856..1000
    flipped.flipX = true;
    frame.world.push_back(flipped);
    DrawCommand tinted = Sprite("test", {0, 2}, {2, 2});  // pixels 568..712
    tinted.color = {0.5f, 1, 1, 1};
    frame.world.push_back(tinted);
    frame.world.push_back(Sprite("no_such_picture", {0, -3}, {1, 1}));  // around 640,576
    frame.canvas.push_back(Canvas(DrawCommand::Kind::Rect, {100, 600, 200, 80}, {0, 1, 0, 1}));
    frame.canvas.push_back(Canvas(DrawCommand::Kind::Rect, {400, 600, 100, 80}, {1, 1, 1, 0.5f}));
    DrawCommand picture = Canvas(DrawCommand::Kind::Picture, {1100, 550, 128, 128}, {1, 1, 1, 1});
    picture.picture = "test";
    frame.canvas.push_back(picture);
    DrawCommand title = Canvas(DrawCommand::Kind::Text, {300, 20, 680, 100}, {1, 1, 1, 1});
    title.text = "Hidden Horde";
    title.fontSize = 48;
    frame.canvas.push_back(title);
    DrawCommand wrapped = Canvas(DrawCommand::Kind::Text, {20, 300, 200, 200}, {1, 1, 1, 1});
    wrapped.text = "A zombie that attacks a bomb dies unless it is a sapper";
    wrapped.align = -1;
    frame.canvas.push_back(wrapped);
    return frame;
  }

  // Saves what was last presented, so call Present first. Every call overwrites the same file. The
  // check is an EXPECT because googletest's ASSERT macros only work in functions returning void.
  std::string Shoot() {
    const std::string path = assets / "shot.bmp";
    EXPECT_TRUE(backend->SaveScreenshot(path));
    return path;
  }

  ScratchFolder assets;
  // Declared after assets, so it is destroyed first and the folder object outlives the backend
  // that reads from it.
  std::unique_ptr<SdlBackend> backend;
};

TEST_F(SdlBackendSmoke, FrameLandsOnTheRightPixels) {
  LogCapture log;
  backend->Present(TestFrame());
  // The same frame again: the unknown picture is asked for twice, yet the end of the test expects
  // a single log line about it.
  backend->Present(TestFrame());
  Screenshot shot(Shoot());
  ASSERT_TRUE(shot.Loaded());
  ASSERT_EQ(shot.Width(), 1280);
  ASSERT_EQ(shot.Height(), 720);
  // Half blue over the background of 51: red and green are 51 * 0.5, about 26, and blue is 255 *
  // 0.5 + 51 * 0.5 = 153. Blending premultiplied pixels as if they were straight would halve the
  // blue twice and give about 89.
  const Pixel halfBlue{26, 26, 153};
  ExpectPixel(shot, 10, 10, {51, 51, 51});
  ExpectPixel(shot, 300, 216, {255, 0, 0});
  ExpectPixel(shot, 400, 216, halfBlue, 10);
  ExpectPixel(shot, 980, 216, {255, 0, 0});  // mirrored: red on the right
  ExpectPixel(shot, 870, 216, halfBlue, 10);
  ExpectPixel(shot, 590, 216, {128, 0, 0});  // tinted
  // An unknown picture shows as magenta instead of vanishing or stopping the frame.
  ExpectPixel(shot, 640, 576, {255, 0, 255});
  ExpectPixel(shot, 200, 640, {0, 255, 0});
  ExpectPixel(shot, 450, 640, {153, 153, 153});
  ExpectPixel(shot, 1120, 614, {255, 0, 0});
  EXPECT_GT(shot.BrightCount(300, 20, 980, 120), 500);
  // The long text wraps onto several lines inside its 200-pixel width.
  EXPECT_GT(shot.BrightCount(20, 300, 220, 385), 20);
  // Bright pixels in both the upper and the lower band mean more than one line. The rows between
  // them, around the box's middle at 400, are left out, so one centred line could not satisfy both
  // checks.
  EXPECT_GT(shot.BrightCount(20, 415, 220, 500), 20);
  EXPECT_EQ(shot.BrightCount(222, 300, 270, 500), 0);
  int missingLines = 0;
  for (auto& line : log.Lines()) missingLines += line.find("no_such_picture") != std::string::npos;
  EXPECT_EQ(missingLines, 1);
}

// A frame that differs from the one shown in a few commands is drawn again only around them
// (when the renderer keeps its picture), and the window then looks exactly as if the frame had
// been drawn whole; a frame where things came or went, or a fade runs, is drawn whole.
TEST_F(SdlBackendSmoke, AChangedFrameIsDrawnOnlyWhereItDiffersAndLooksAsIfDrawnWhole) {
  struct Case {
    const char* what;
    void (*change)(DrawList&);
    bool drawnWhole;
  };
  const Case cases[] = {
      {"a sprite moved",
       [](DrawList& f) {
         f.world[0].center = {-3.5f, 1.5f};
       },
       false},
      {"a sprite turned", [](DrawList& f) { f.world[2].rotation = 30; }, false},
      {"a sprite's picture changed", [](DrawList& f) { f.world[1].picture = "no_such_picture"; }, false},
      {"a text changed", [](DrawList& f) { f.canvas[3].text = "Hidden Horde 2"; }, false},
      {"a picture tinted",
       [](DrawList& f) {
         f.canvas[2].color = {1, 0.5f, 0.5f, 1};
       },
       false},
      {"a sprite came",
       [](DrawList& f) {
         f.world.push_back(Sprite("test", {2, -2}, {1, 1}));
       },
       true},
      {"a fade runs",
       [](DrawList& f) {
         f.fade = {0, 0, 0, 0.5f};
       },
       true},
  };
  const std::string partial = assets / "partial.bmp", whole = assets / "whole.bmp";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawList next = TestFrame();
    c.change(next);
    backend->Present(TestFrame());
    backend->Present(next);
    EXPECT_EQ(backend->LastChangedArea().has_value(), backend->KeepsPicture() && !c.drawnWhole);
    if (const auto& area = backend->LastChangedArea()) {
      EXPECT_LT(area->w * area->h, 1280 * 720 / 4);
    }
    ASSERT_TRUE(backend->SaveScreenshot(partial));
    backend->Present(DrawList{});
    backend->Present(next);
    EXPECT_FALSE(backend->LastChangedArea().has_value());
    ASSERT_TRUE(backend->SaveScreenshot(whole));
    Screenshot a(partial), b(whole);
    ASSERT_TRUE(a.Loaded() && b.Loaded());
    int differing = 0;
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x) {
        const Pixel p = a.At(x, y), q = b.At(x, y);
        differing += p.r != q.r || p.g != q.g || p.b != q.b;
      }
    EXPECT_EQ(differing, 0);
  }
}

// The same frame presented again (an uncovered or resized window) is drawn whole.
TEST_F(SdlBackendSmoke, AnEqualFramePresentedAgainIsDrawnWhole) {
  backend->Present(TestFrame());
  backend->Present(TestFrame());
  EXPECT_FALSE(backend->LastChangedArea().has_value());
}

// A screenshot named *.png is a real PNG file holding the same pixels as the BMP of the same
// frame; a name ending in .bmp in any case is a BMP, and a file that cannot be made is a failure.
TEST_F(SdlBackendSmoke, ScreenshotsArePngUnlessNamedBmp) {
  backend->Present(TestFrame());
  const std::string bmp = assets / "same.bmp";
  const std::string png = assets / "same.png";
  ASSERT_TRUE(backend->SaveScreenshot(bmp));
  ASSERT_TRUE(backend->SaveScreenshot(png));

  auto firstBytes = [](const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string bytes(8, '\0');
    file.read(bytes.data(), 8);
    return bytes;
  };
  const struct {
    const char* name;
    std::string signature;
  } cases[] = {
      {"shot.png", "\x89PNG\r\n\x1a\n"},
      {"shot", "\x89PNG\r\n\x1a\n"},
      {"shot.bmp.png", "\x89PNG\r\n\x1a\n"},
      {"SHOT.BMP", "BM"},
      {"shot.png.bmp", "BM"},
  };
  for (const auto& c : cases) {
    const std::string path = assets / c.name;
    ASSERT_TRUE(backend->SaveScreenshot(path)) << c.name;
    EXPECT_EQ(firstBytes(path).substr(0, c.signature.size()), c.signature) << c.name;
  }

  Screenshot reference(bmp);
  ASSERT_TRUE(reference.Loaded());
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_image_surface_get_width(image), reference.Width());
  ASSERT_EQ(cairo_image_surface_get_height(image), reference.Height());
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  int differing = 0;
  for (int y = 0; y < reference.Height(); ++y) {
    for (int x = 0; x < reference.Width(); ++x) {
      const Uint32 p = reinterpret_cast<const Uint32*>(data + y * stride)[x];
      const Pixel want = reference.At(x, y);
      differing += static_cast<int>((p >> 16) & 0xFF) != want.r || static_cast<int>((p >> 8) & 0xFF) != want.g ||
                   static_cast<int>(p & 0xFF) != want.b;
    }
  }
  cairo_surface_destroy(image);
  EXPECT_EQ(differing, 0);

  LogCapture log;
  EXPECT_FALSE(backend->SaveScreenshot(assets / "no_such_folder/shot.png"));
  EXPECT_FALSE(backend->SaveScreenshot(assets / "no_such_folder/shot.bmp"));
  EXPECT_FALSE(std::filesystem::exists(assets / "no_such_folder"));
  int notSaved = 0;
  for (auto& line : log.Lines()) notSaved += line.find("Screenshot not saved") != std::string::npos;
  EXPECT_EQ(notSaved, 2);
}

TEST_F(SdlBackendSmoke, ATextTooLongForItsBoxIsDrawnSmallerInsideIt) {
  DrawList frame;
  frame.background = BACKGROUND;
  // A player's name label: one line of 26 pixels in a 220 x 40 box, and a name too long for it.
  DrawCommand name = Canvas(DrawCommand::Kind::Text, {10, 10, 220, 40}, {1, 1, 1, 1});
  name.text = "No-NameAnn#42 the Terrible of the Night";
  name.fontSize = 26;
  name.align = -1;
  frame.canvas.push_back(name);
  backend->Present(frame);
  Screenshot shot(Shoot());
  ASSERT_TRUE(shot.Loaded());
  // Some text must show inside the box, while the areas below it and to its right must stay plain
  // background. Together they rule out both a dropped text and one that spills over.
  EXPECT_GT(shot.BrightCount(10, 10, 230, 50), 50);
  EXPECT_EQ(shot.BrightCount(0, 51, 400, 200), 0);
  EXPECT_EQ(shot.BrightCount(232, 0, 400, 51), 0);
}

TEST_F(SdlBackendSmoke, TallWindowIsLetterboxedAndFaded) {
  backend->ResizeWindow(1000, 1000);
  // A real X server answers a resize a moment later.
  bool resized = false;
  // Waits at most 200 * 10 ms, about two seconds. The |= keeps a resize that was seen when other
  // events follow it in the same batch.
  for (int tries = 0; tries < 200 && !resized; ++tries) {
    std::vector<InputEvent> events;
    backend->PollInput(events);
    for (auto& event : events) resized |= event.kind == InputEvent::Kind::Resize;
    if (!resized) SDL_Delay(10);
  }
  EXPECT_TRUE(resized);
  EXPECT_EQ(backend->ScreenSize(), (Vector2{1000, 1000}));
  DrawList frame = TestFrame();
  frame.fade = {0, 0, 0, 0.5f};
  backend->Present(frame);
  Screenshot shot(Shoot());
  ASSERT_TRUE(shot.Loaded());
  ASSERT_EQ(shot.Width(), 1000);
  // 1280 x 720 scaled by 1000/1280 into rows 218.75 .. 781.25.
  ExpectPixel(shot, 500, 100, {0, 0, 0});
  ExpectPixel(shot, 500, 900, {0, 0, 0});
  // Row 230 is just inside the picture, where the half-black fade turns the background's 51 into
  // 26. The bars above and below are plain black.
  ExpectPixel(shot, 5, 230, {26, 26, 26});
  const float s = 1000.f / 1280;
  // The canvas point 200,640 becomes 200 * 0.78125 = 156 across and 218.75 + 500 = 718 down,
  // inside the green rectangle, whose 255 the fade halves to 128.
  ExpectPixel(shot, static_cast<int>(200 * s), static_cast<int>(218.75f + 640 * s), {0, 128, 0});
  ExpectPixel(shot, static_cast<int>(300 * s), static_cast<int>(218.75f + 216 * s), {128, 0, 0});
}

TEST_F(SdlBackendSmoke, AGameWindowKeepsTheBoardsProportionsWhenResized) {
  // Without the reset, the assignment below would create the second backend while the first still
  // existed.
  backend.reset();
  SdlBackendOptions options;
  options.keepProportions = true;
  backend = SdlBackend::Create(assets.Path().string(), options);
  ASSERT_NE(backend, nullptr);
  backend->ResizeWindow(1000, 1000);
  // The resize arrives, the window takes 16:9 again, and that arrives too.
  for (int tries = 0; tries < 200 && backend->ScreenSize().y != 563 && backend->ScreenSize().y != 562; ++tries) {
    std::vector<InputEvent> events;
    backend->PollInput(events);
    SDL_Delay(10);
  }
  EXPECT_EQ(backend->ScreenSize().x, 1000);
  // 1000 * 9 / 16 is 562.5, so a height of 562 or 563 is right, whichever way the backend rounds.
  EXPECT_NEAR(backend->ScreenSize().y, 1000 * 9 / 16.f, 1);
}

TEST_F(SdlBackendSmoke, AWakeFromAnotherThreadEndsTheIdleWait) {
  std::vector<InputEvent> drained;
  // Empties the queue first, so that an event left from opening the window cannot end the wait in
  // place of the wake.
  backend->PollInput(drained);
  std::thread waker([this] {
    SDL_Delay(20);
    backend->Wake();
  });
  const Uint64 start = SDL_GetTicks64();
  backend->WaitForInput(30);
  const Uint64 waited = SDL_GetTicks64() - start;
  waker.join();
  EXPECT_LT(waited, 10000u) << "the wait ended with the wake, not its 30 s";
  std::vector<InputEvent> events;
  backend->PollInput(events);
  EXPECT_TRUE(events.empty()) << "the wake is no input";
}

TEST_F(SdlBackendSmoke, InputEventsAreTranslated) {
  std::vector<InputEvent> drained;
  backend->PollInput(drained);
  // The event is taken by value and SDL copies it into its queue, so e can be changed and pushed
  // again. A failed ASSERT here leaves only the lambda, not the test.
  auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); };
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 10;
  e.button.y = 20;
  push(e);
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_RIGHT;
  push(e);
  e.button.button = SDL_BUTTON_MIDDLE;  // not a button the game uses
  push(e);
  // SDL_Event is a union, so it is cleared before another kind of event is filled in. Otherwise
  // bytes of the button event would show up as motion fields.
  e = {};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 30;
  e.motion.y = 40;
  push(e);
  e = {};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_ESCAPE;
  push(e);
  e.key.repeat = 1;  // held Escape acts once
  push(e);
  e.key.keysym.sym = SDLK_BACKSPACE;  // held Backspace keeps deleting
  push(e);
  e.key.repeat = 0;
  e.key.keysym.sym = SDLK_a;  // letters arrive as text
  push(e);
  e = {};
  e.type = SDL_TEXTINPUT;
  // One accented letter that takes two bytes in UTF-8, which must arrive whole.
  std::snprintf(e.text.text, sizeof e.text.text, "%s", "\xC3\xA9");
  push(e);
  e = {};
  e.type = SDL_QUIT;
  push(e);

  std::vector<InputEvent> events;
  backend->PollInput(events);
  using K = InputEvent::Kind;
  // Ten events went in and seven come out: the middle button, the repeated Escape and the letter
  // key are dropped. The check is fatal because the lines below index up to 6.
  ASSERT_EQ(events.size(), 7u);
  EXPECT_EQ(events[0].kind, K::PointerDown);
  EXPECT_EQ(events[0].button, 0);
  EXPECT_EQ(events[0].screen, (Vector2{10, 20}));
  EXPECT_EQ(events[1].kind, K::PointerUp);
  EXPECT_EQ(events[1].button, 1);
  EXPECT_EQ(events[2].kind, K::PointerMove);
  EXPECT_EQ(events[2].screen, (Vector2{30, 40}));
  EXPECT_EQ(events[3].key, Key::Escape);
  EXPECT_EQ(events[4].key, Key::Backspace);
  EXPECT_EQ(events[5].kind, K::Text);
  EXPECT_EQ(events[5].text, "\xC3\xA9");
  EXPECT_EQ(events[6].kind, K::Quit);
}

TEST_F(SdlBackendSmoke, FrameTimeIsRealAndClamped) {
  // The first result is thrown away, as it may include the time spent on start-up.
  backend->NextFrameSeconds();
  const double paced = backend->NextFrameSeconds();
  EXPECT_GT(paced, 0);
  EXPECT_LE(paced, 0.1);
  SDL_Delay(250);
  // A quarter of a second passed, but a frame reports at most 0.1, so a stall does not become one
  // huge step.
  EXPECT_DOUBLE_EQ(backend->NextFrameSeconds(), 0.1);
}

TEST_F(SdlBackendSmoke, SoundPlaysOrStaysSilent) {
  AudioOutput& audio = backend->Audio();
  // Only the variable's presence counts, so even an empty value selects this branch.
  if (std::getenv("HORDE_SMOKE_NO_AUDIO")) {
    // Run with an audio driver that does not exist: the game goes on without sound.
    EXPECT_FALSE(backend->Sound().HasDevice());
    EXPECT_EQ(audio.Play("menuMusic", 1, true), -1);
    // With no device there is no valid voice, and these calls must still return quietly.
    EXPECT_FALSE(audio.IsPlaying(0));
    audio.PlayOneShot("buttonPress", 1);
    audio.SetVolume(0, 0.5f);
    audio.Stop(0);
    return;
  }
  ASSERT_TRUE(backend->Sound().HasDevice());
  const int music = audio.Play("menuMusic", 0.5f, true);
  ASSERT_GE(music, 0);
  EXPECT_TRUE(audio.IsPlaying(music));
  audio.SetVolume(music, 0.2f);
  audio.PlayOneShot("buttonPress", 1);
  audio.Stop(music);
  EXPECT_FALSE(audio.IsPlaying(music));
  // A stale voice does not reach the sound that took its channel over.
  const int next = audio.Play("menuMusic", 0.5f, true);
  ASSERT_GE(next, 0);
  // A voice number is not reused straight away, which is what lets the backend tell the stopped
  // sound from the new one.
  EXPECT_NE(next, music);
  audio.Stop(music);
  EXPECT_TRUE(audio.IsPlaying(next));
  audio.Stop(next);
  LogCapture log;
  EXPECT_EQ(audio.Play("noSuchClip", 1, false), -1);
  EXPECT_EQ(audio.Play("noSuchClip", 1, false), -1);
  // Both failed plays return -1, but the missing clip is logged only once.
  EXPECT_EQ(log.Lines().size(), 1u);
}

// Without a display SDL falls back to its offscreen driver, which shows nothing: the game has
// no window then, and says so, rather than a window nobody can see. (Run with DISPLAY empty and
// no SDL_VIDEODRIVER: smoke.backend.no_display.)
TEST(SdlBackendNoDisplay, NoDisplayIsNoWindowRatherThanAnInvisibleOne) {
  if (!std::getenv("HORDE_SMOKE_NO_DISPLAY")) GTEST_SKIP() << "runs as smoke.backend.no_display";
  LogCapture log;
  const auto backend = SdlBackend::Create(HORDE_ASSETS_DIR);
  if (backend) {
    EXPECT_STRNE(SDL_GetCurrentVideoDriver(), "offscreen");
  } else {
    EXPECT_TRUE(log.Contains("No window")) << "the game says why it has no window";
  }
}

// Draws each picture from the real asset folder in one frame and turns every line logged meanwhile
// into a failure, so a single run names all the broken ones. The capture begins after the backend
// is created, which keeps start-up messages out.
TEST(SdlBackendArt, EveryShippedPictureRasterises) {
  auto backend = SdlBackend::Create(HORDE_ASSETS_DIR);
  ASSERT_NE(backend, nullptr);
  DrawList frame;
  frame.cameraHalfHeight = 5;
  int count = 0;
  for (auto& entry : std::filesystem::directory_iterator(std::string(HORDE_ASSETS_DIR) + "/pictures")) {
    if (entry.path().extension() != ".svg") continue;
    // The pictures overlap on purpose of space: x runs from 0 to 990 in steps of 10, and the 101st
    // starts at 0 again, so each one begins inside the canvas.
    DrawCommand command = Canvas(DrawCommand::Kind::Picture, {10.f * (count % 100), 10, 120, 90}, {1, 1, 1, 1});
    command.picture = entry.path().stem().string();
    frame.canvas.push_back(command);
    ++count;
  }
  LogCapture log;
  backend->Present(frame);
  // Without this, a folder with no pictures would pass, having logged nothing.
  EXPECT_GT(count, 0);
  for (auto& line : log.Lines()) ADD_FAILURE() << line;
}

// Where two frames differ, in window pixels of a 1280 x 720 window with a 10-unit world view
// (72 pixels a unit, the world's origin at 640,360), two pixels wider than the boxes.
TEST(ChangedAreaTest, CoversEveryDifferenceOrAsksForTheWholeWindow) {
  const FrameMapping mapping(FrameMapping::Viewport(1280, 720), {0, 0}, 5);
  DrawList shown;
  shown.world = {Sprite("a", {0, 0}, {1, 1}), Sprite("b", {2, 0}, {1, 1})};
  shown.canvas = {Canvas(DrawCommand::Kind::Text, {100, 50, 200, 40}, {1, 1, 1, 1})};
  struct Case {
    const char* what;
    void (*change)(DrawList&);
    std::optional<Rect> area;
  };
  const Case cases[] = {
      {"nothing", [](DrawList&) {}, Rect{}},
      {"a picture", [](DrawList& f) { f.world[1].picture = "c"; }, Rect{746, 322, 76, 76}},
      {"a move: old and new place",
       [](DrawList& f) {
         f.world[0].center = {1, 0};
       },
       Rect{602, 322, 148, 76}},
      // A turned sprite may reach its half diagonal (51 pixels) from its centre.
      {"a turn", [](DrawList& f) { f.world[0].rotation = 45; }, Rect{587, 307, 106, 106}},
      {"a text", [](DrawList& f) { f.canvas[0].text = "x"; }, Rect{98, 48, 204, 44}},
      {"things far apart", [](DrawList& f) { f.world[1].picture = "c", f.canvas[0].text = "x"; },
       Rect{98, 48, 724, 350}},
      {"a sprite came",
       [](DrawList& f) {
         f.world.push_back(Sprite("c", {0, 0}, {1, 1}));
       },
       std::nullopt},
      {"a widget went", [](DrawList& f) { f.canvas.clear(); }, std::nullopt},
      {"the camera moved",
       [](DrawList& f) {
         f.cameraCenter = {1, 0};
       },
       std::nullopt},
      {"a fade runs",
       [](DrawList& f) {
         f.fade = {0, 0, 0, 0.2f};
       },
       std::nullopt},
  };
  for (const Case& c : cases) {
    DrawList next = shown;
    c.change(next);
    EXPECT_EQ(ChangedArea(shown, next, mapping), c.area) << c.what;
  }
}

}  // namespace
}  // namespace horde
