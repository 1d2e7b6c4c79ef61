#include "platform/headless/HeadlessGame.h"

#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widget.h"

namespace horde {

HeadlessGame::HeadlessGame(std::string assetsDir) : engine_(std::make_unique<Engine>(backend_, std::move(assetsDir))) {}

HeadlessGame::~HeadlessGame() = default;

bool HeadlessGame::LoadScene(const std::string& name) { return engine_->LoadSceneNow(name); }

void HeadlessGame::Advance(int frames) {
  for (int i = 0; i < frames; ++i) engine_->RunFrame(backend_.NextFrameSeconds());
}

void HeadlessGame::AdvanceSeconds(double seconds) {
  const double until = engine_->Time().time + seconds - 1e-9;
  for (int i = 0; i < 100000 && engine_->Time().time < until; ++i) Advance();
}

bool HeadlessGame::StepUntil(int maxFrames, const std::function<bool()>& done) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Advance();
  }
  return done();
}

void HeadlessGame::PressWorld(Vector2 world, int button) {
  InputEvent event;
  event.kind = InputEvent::Kind::PointerDown;
  event.screen = engine_->GetCamera().WorldToScreen(world);
  event.button = button;
  backend_.Inject(event);
  Advance();
}

void HeadlessGame::ReleaseWorld(Vector2 world, int button) {
  InputEvent event;
  event.kind = InputEvent::Kind::PointerUp;
  event.screen = engine_->GetCamera().WorldToScreen(world);
  event.button = button;
  backend_.Inject(event);
  Advance();
}

void HeadlessGame::DragWorld(Vector2 world) {
  InputEvent event;
  event.kind = InputEvent::Kind::PointerMove;
  event.screen = engine_->GetCamera().WorldToScreen(world);
  backend_.Inject(event);
  Advance();
}

void HeadlessGame::ClickWorld(Vector2 world, int button) {
  PressWorld(world, button);
  ReleaseWorld(world, button);
}

void HeadlessGame::ClickScreen(Vector2 screen, int button) {
  InputEvent down;
  down.kind = InputEvent::Kind::PointerDown;
  down.screen = screen;
  down.button = button;
  backend_.Inject(down);
  Advance();
  InputEvent up = down;
  up.kind = InputEvent::Kind::PointerUp;
  backend_.Inject(up);
  Advance();
}

bool HeadlessGame::ClickWidget(const std::string& objectName) {
  for (Widget* widget : engine_->GetCanvas().VisibleWidgets()) {
    if (widget->Object().Name() != objectName || !widget->raycastTarget) continue;
    Rect r = widget->CanvasRect();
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
  event.text = text;
  backend_.Inject(event);
  Advance();
}

}  // namespace horde
