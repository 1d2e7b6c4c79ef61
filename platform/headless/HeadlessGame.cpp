/*
 * Drives an engine on the headless backend one frame at a time. Each input helper queues an event
 * and then runs a frame, so its effects can be checked as soon as the call returns. World and
 * widget positions are first turned into screen points by the camera, and time passes only through
 * Advance.
 */
#include "platform/headless/HeadlessGame.h"

#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widget.h"

namespace horde {

// The engine is given backend_, which is declared before it and so is built first and destroyed
// last.
HeadlessGame::HeadlessGame(std::string assetsDir) : engine_(std::make_unique<Engine>(backend_, std::move(assetsDir))) {}

HeadlessGame::~HeadlessGame() = default;

bool HeadlessGame::LoadScene(const std::string& name) { return engine_->LoadSceneNow(name); }

void HeadlessGame::Advance(int frames) {
  for (int i = 0; i < frames; ++i) engine_->RunFrame(backend_.NextFrameSeconds());
}

void HeadlessGame::AdvanceSeconds(double seconds) {
  // The small tolerance absorbs rounding: sixty steps of 1/60 s may add up to just under 1, which
  // would otherwise cost an extra frame. The frame limit below ends the loop when game time is
  // frozen.
  const double until = engine_->Time().time + seconds - 1e-9;
  for (int i = 0; i < 100000 && engine_->Time().time < until; ++i) Advance();
}

bool HeadlessGame::StepUntil(int maxFrames, const std::function<bool()>& done) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Advance();
  }
  // Asked once more after the last frame, so a condition that this frame fulfilled still counts.
  return done();
}

void HeadlessGame::Pointer(InputEvent::Kind kind, Vector2 screen, int button) {
  InputEvent event;
  event.kind = kind;
  event.screen = screen;
  event.button = button;
  backend_.Inject(event);
  Advance();
}

void HeadlessGame::PressWorld(Vector2 world, int button) {
  Pointer(InputEvent::Kind::PointerDown, engine_->GetCamera().WorldToScreen(world), button);
}

void HeadlessGame::ReleaseWorld(Vector2 world, int button) {
  Pointer(InputEvent::Kind::PointerUp, engine_->GetCamera().WorldToScreen(world), button);
}

void HeadlessGame::DragWorld(Vector2 world) {
  Pointer(InputEvent::Kind::PointerMove, engine_->GetCamera().WorldToScreen(world), 0);
}

void HeadlessGame::ClickWorld(Vector2 world, int button) {
  PressWorld(world, button);
  // The screen point is worked out anew, so the release meets the same world point even if the
  // camera moved during the press frame.
  ReleaseWorld(world, button);
}

void HeadlessGame::ClickScreen(Vector2 screen, int button) {
  Pointer(InputEvent::Kind::PointerDown, screen, button);
  Pointer(InputEvent::Kind::PointerUp, screen, button);
}

bool HeadlessGame::ClickWidget(const std::string& objectName) {
  for (Widget* widget : engine_->GetCanvas().VisibleWidgets()) {
    if (widget->Object().Name() != objectName || !widget->raycastTarget) continue;
    Rect r = widget->CanvasRect();
    // The centre of a widget at x 10 with width 40 is x 30. True means that the click was sent,
    // not that this widget received it.
    ClickScreen(engine_->GetCamera().CanvasToScreen({r.x + r.w / 2, r.y + r.h / 2}));
    return true;
  }
  return false;
}

void HeadlessGame::PressKey(Key key) {
  InputEvent event;
  event.kind = InputEvent::Kind::KeyDown;
  event.key = key;
  backend_.Inject(event);
  Advance();
}

void HeadlessGame::Type(const std::string& text) {
  InputEvent event;
  event.kind = InputEvent::Kind::Text;
  // The whole text travels as one event in one frame, without key events.
  event.text = text;
  backend_.Inject(event);
  Advance();
}

}  // namespace horde
