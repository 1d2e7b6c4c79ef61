/*
 * Owns the scene objects and drives them frame by frame. RunFrame starts new components, hands out
 * input, runs updates, fixed steps, sequences and frame callbacks, then removes what was
 * destroyed, switches scenes and draws. Destroy only marks and queues; memory is freed in
 * FlushDestroys near the end of the frame, so hooks can still reach an object that is on its way
 * out. The lists of components by hook are rebuilt when a dirty flag is set and they are next
 * needed. Run repeats frames and sleeps between them once nothing has changed for a while.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>

#include "platform/audio/AudioOutput.h"
#include "platform/core/Backend.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PolygonCollider.h"
#include "platform/render/Animator.h"
#include "platform/render/DrawList.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/SceneFader.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Log.h"
#include "platform/services/PreferenceStore.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widget.h"

namespace horde {

namespace {
// The current engine of the thread, and every live engine of the thread, oldest first: when
// the current one goes, the newest of the others takes its place.
thread_local Engine* currentEngine = nullptr;
thread_local std::vector<Engine*> liveEngines;
// A slow frame must not turn into an avalanche of catch-up steps.
constexpr int MAX_FIXED_STEPS_PER_FRAME = 50;
// The longest sleep of an idle loop: frame callbacks (the room client) are looked at again by
// then, and a backend advances game time by at most this much per frame, so a longer sleep
// would make the waits of game time late.
constexpr double MAX_IDLE_SECONDS = 0.1;
// Unchanged frames in a row before the loop sleeps: fixed steps (movement) do not land in
// every frame, so one unchanged frame does not yet mean that nothing moves.
constexpr int QUIET_FRAMES_BEFORE_IDLE = 3;
// Preference that keeps the window mode between runs.
constexpr const char* FULL_SCREEN_KEY = "FullScreen";
}  // namespace

Engine::Engine(Backend& backend, std::string assetsDir)
    : backend_(backend),
      assetsDir_(std::move(assetsDir)),
      physics_(std::make_unique<Physics>()),
      input_(std::make_unique<Input>()),
      camera_(std::make_unique<Camera>(backend)),
      canvas_(std::make_unique<Canvas>(*this)),
      fader_(std::make_unique<SceneFader>()),
      loader_(std::make_unique<SceneLoader>(*this)),
      drawList_(std::make_unique<DrawList>()) {
  // The engine is registered and made current before the platform components are, so code that
  // asks for the current engine finds this one.
  liveEngines.push_back(this);
  currentEngine = this;
  RegisterPlatformComponents();
}

Engine::~Engine() {
  Engine* before = currentEngine;
  // Hooks reach the engine through Current(); an AudioPlayer, for one, stops its voice that way.
  // Another engine may be current now, so this one takes over until its objects are gone.
  MakeCurrent();
  // Objects go first, in reverse creation order, while the engine can still be reached from
  // their OnDestroy hooks.
  std::vector<SceneObject*> roots;
  for (auto& object : objects_)
    if (!object->parent_) roots.push_back(object.get());
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    std::vector<SceneObject*> subtree;
    CollectSubtree(**it, subtree);
    for (auto* object : subtree) {
      sequences_.StopAll(object);
      // Components of templates never had their Awake called, so they get no OnDestroy either.
      if (!object->isTemplate_)
        for (auto& component : object->components_) component->OnDestroy();
    }
  }
  // Freed only after all the hooks above have run, so an OnDestroy can still look at other
  // objects.
  objects_.clear();
  std::erase(liveEngines, this);
  // Gives the place back to the engine that was current before. If that was this one, the newest
  // engine left takes over, or none.
  currentEngine = before != this ? before : liveEngines.empty() ? nullptr : liveEngines.back();
}

Engine& Engine::Current() {
  assert(currentEngine && "no engine is running");
  return *currentEngine;
}

bool Engine::HasCurrent() { return currentEngine != nullptr; }

void Engine::MakeCurrent() { currentEngine = this; }

EngineSlots& Engine::CurrentSlots() {
  if (currentEngine) return currentEngine->slots_;
  // Used while the thread has no engine, so callers get a valid reference before the first engine
  // is made and after the last is gone.
  thread_local EngineSlots outside;
  return outside;
}

AudioOutput& Engine::Audio() { return backend_.Audio(); }

// --- objects ---------------------------------------------------------------------------

SceneObject& Engine::NewObject(std::string name, std::string tag, SceneObject* parent, bool isTemplate) {
  auto object = std::make_unique<SceneObject>(std::move(name), std::move(tag));
  SceneObject& ref = *object;
  ref.engine_ = this;
  // A child of a template is a template too, whatever the caller passed, so template trees are
  // never mixed with live objects.
  ref.isTemplate_ = isTemplate || (parent && parent->isTemplate_);
  // Stays false inside a batch: ComponentAdded then leaves Awake to EndBatch.
  ref.created_ = batchDepth_ == 0;
  if (parent) {
    ref.parent_ = parent;
    parent->children_.push_back(&ref);
  }
  // Only the owning pointer moves. The object stays at its heap address, so ref and the pointers
  // stored elsewhere remain valid when the vector grows.
  objects_.push_back(std::move(object));
  if (!ref.isTemplate_) {
    // Templates are left out of this list, which keeps them out of the finds, the hook lists and
    // scene switches. Of a template tree only the root can be found by name.
    liveObjects_.push_back(&ref);
    if (batchDepth_ > 0) batchObjects_.emplace_back(&ref);
  } else if (!parent || !parent->isTemplate_) {
    templates_.emplace(ref.name_, &ref);  // the first template of a name wins
  }
  hookListsDirty_ = true;
  return ref;
}

SceneObject& Engine::CreateObject(std::string name, std::string tag, SceneObject* parent) {
  MakeCurrent();
  return NewObject(std::move(name), std::move(tag), parent, false);
}

SceneObject& Engine::CreateTemplate(std::string name, std::string tag, SceneObject* parent) {
  return NewObject(std::move(name), std::move(tag), parent, true);
}

SceneObject* Engine::FindTemplate(const std::string& name) const {
  auto it = templates_.find(name);
  return it == templates_.end() ? nullptr : it->second;
}

void Engine::ComponentAdded(SceneObject& object, Component& component) {
  hookListsDirty_ = true;
  if (object.isTemplate_ || !object.created_) return;
  component.Awake();
  // Awake has run by now, but Start waits for RunStarts, so the code that adds a component can
  // still set its fields first.
  pendingStarts_.emplace_back(&component);
}

// Called inside a batch: the copies wake together once the whole tree exists.
SceneObject& Engine::CopyTree(const SceneObject& original, SceneObject* parent) {
  SceneObject& copy = NewObject(original.name_, original.tag_, parent, false);
  copy.active_ = original.active_;
  copy.scale_ = original.scale_;
  // A copy without a parent appears at the original's world position, since an offset from the
  // original's parent would mean nothing there. With a parent the local offset is reused, now
  // measured from the new parent.
  copy.localPosition_ = parent ? original.localPosition_ : original.Position();
  for (auto& component : original.components_) copy.Attach(component->Clone());
  for (auto* child : original.children_) CopyTree(*child, &copy);
  return copy;
}

SceneObject& Engine::Instantiate(const SceneObject& original, SceneObject* parent) {
  MakeCurrent();
  BeginBatch();
  SceneObject& copy = CopyTree(original, parent);
  EndBatch();
  return copy;
}

void Engine::EndBatch() {
  // Batches nest and only the outermost end does the work. A call without an open batch is
  // ignored.
  if (batchDepth_ == 0 || --batchDepth_ > 0) return;
  // Moved out first, so an Awake that runs a batch of its own fills a fresh list and not the one
  // being walked.
  auto batch = std::move(batchObjects_);
  batchObjects_.clear();
  for (auto& ref : batch)
    if (ref) ref->created_ = true;
  for (auto& ref : batch) {
    SceneObject* o = ref.Get();
    if (!o) continue;
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& component = *o->components_[i];
      component.Awake();
      pendingStarts_.emplace_back(&component);
    }
  }
}

// Appends parents before their children; destruction runs the hooks in this order.
void Engine::CollectSubtree(SceneObject& object, std::vector<SceneObject*>& out) {
  out.push_back(&object);
  for (auto* child : object.children_) CollectSubtree(*child, out);
}

void Engine::Destroy(SceneObject& object) {
  if (object.destroyRequested_) return;
  std::vector<SceneObject*> subtree;
  CollectSubtree(object, subtree);
  // The whole subtree is marked at once, so the finds skip it from now on, and a later Destroy of
  // one of its children returns early. Only the top is queued, as FlushDestroys collects the
  // subtree again.
  for (auto* o : subtree) o->destroyRequested_ = true;
  pendingObjectDestroys_.push_back(&object);
}

void Engine::Destroy(Component& component) {
  if (component.destroyRequested_) return;
  // From here IsActiveAndEnabled is false, so the component gets no more updates or pointer events
  // while it waits to be removed.
  component.destroyRequested_ = true;
  pendingComponentDestroys_.push_back(&component);
}

void Engine::DontDestroyOnLoad(SceneObject& object) {
  // SwitchScene tests only objects without a parent, so the mark must sit on the root. It keeps
  // the whole tree, not just the object passed in.
  SceneObject* root = &object;
  while (root->parent_) root = root->parent_;
  root->survives_ = true;
}

SceneObject* Engine::FindWithTag(const std::string& tag) const {
  // Walks in creation order, so the oldest match wins. Inactive objects are not found, nor are
  // those already marked for destruction.
  for (auto* object : liveObjects_)
    if (!object->destroyRequested_ && object->tag_ == tag && object->ActiveInHierarchy()) return object;
  return nullptr;
}

std::vector<SceneObject*> Engine::FindAllWithTag(const std::string& tag) const {
  std::vector<SceneObject*> found;
  for (auto* object : liveObjects_)
    if (!object->destroyRequested_ && object->tag_ == tag && object->ActiveInHierarchy()) found.push_back(object);
  return found;
}

SceneObject* Engine::Find(const std::string& name) const {
  for (auto* object : liveObjects_)
    if (!object->destroyRequested_ && object->name_ == name && object->ActiveInHierarchy()) return object;
  return nullptr;
}

std::vector<SceneObject*> Engine::AllObjects() const {
  // Unlike the finds, this includes inactive objects.
  std::vector<SceneObject*> all;
  for (auto* object : liveObjects_)
    if (!object->destroyRequested_) all.push_back(object);
  return all;
}

// --- sequences -------------------------------------------------------------------------

void Engine::StartSequence(SceneObject& owner, Sequence sequence) {
  // An object on its way out takes no new sequence; it would start work for an owner about to be
  // freed.
  if (owner.destroyRequested_) return;
  sequences_.Start(&owner, std::move(sequence), time_.time, time_.frameCount);
}

void Engine::StopAllSequences(SceneObject& owner) { sequences_.StopAll(&owner); }

// --- scenes ----------------------------------------------------------------------------

void Engine::LoadScene(const std::string& name) { pendingScene_ = name; }

bool Engine::LoadSceneNow(const std::string& name) {
  MakeCurrent();
  // Set before building, so whatever runs during Build already sees the new scene's name. Nothing
  // is removed here; SwitchScene clears the old scene first.
  activeScene_ = name;
  ++sceneSwitches_;
  return loader_->Build(name);
}

void Engine::FadeToScene(const std::string& name, Color color, float speed) { fader_->Begin(name, color, speed); }

void Engine::SwitchScene() {
  // Taken out and cleared before any hook runs, so a LoadScene called from an OnDestroy or while
  // the new scene is built is kept for the next frame instead of being wiped.
  std::string scene = std::move(pendingScene_);
  pendingScene_.clear();
  // Destroy only marks and queues, so the list does not change under this loop.
  for (auto* object : liveObjects_)
    if (!object->parent_ && !object->survives_) Destroy(*object);
  // The old scene must be gone before the new one is built, or finds and contacts could mix the
  // two.
  FlushDestroys();
  pressedObject_.Reset();
  LoadSceneNow(scene);
}

// --- the frame loop --------------------------------------------------------------------

void Engine::AddFrameCallback(std::function<void()> callback) { frameCallbacks_.push_back(std::move(callback)); }

void Engine::RebuildHookLists() {
  if (!hookListsDirty_) return;
  hookListsDirty_ = false;
  updateList_.clear();
  fixedList_.clear();
  colliders_.clear();
  triggers_.clear();
  widgets_.clear();
  for (auto* object : liveObjects_) {
    for (auto& component : object->components_) {
      if (component->hooks_ & HookUpdate) updateList_.push_back(component.get());
      if (component->hooks_ & HookFixedUpdate) fixedList_.push_back(component.get());
      // A shape or a widget is marked so when made: a rebuild needs no type casts.
      if (component->hooks_ & HookContactShape) {
        // The static cast relies on the hook bit alone, so only a PolygonCollider may ask for
        // HookContactShape; the same holds for Widget and HookWidget.
        auto* collider = static_cast<PolygonCollider*>(component.get());
        colliders_.push_back(collider);
        // The trigger state is read only during a rebuild. A collider that changes it later must
        // report through HookListsChanged to move between the lists.
        if (collider->IsTrigger()) triggers_.push_back(collider);
      } else if (component->hooks_ & HookWidget)
        widgets_.push_back(static_cast<Widget*>(component.get()));
    }
  }
}

const std::vector<PolygonCollider*>& Engine::Colliders() {
  RebuildHookLists();
  return colliders_;
}

const std::vector<Widget*>& Engine::Widgets() {
  RebuildHookLists();
  return widgets_;
}

void Engine::RunStarts() {
  // Components of inactive objects wait (without being moved around every frame) until their
  // object is shown; Start may create objects, whose components queue for the next pass.
  std::size_t kept = 0;
  // The waiting list is looked through only after something became active or inactive. On other
  // frames kept is the full size, and the resize below changes nothing.
  const std::size_t waiting = activityChanged_ ? waitingStarts_.size() : 0;
  // Cleared before any Start runs, so a change made by a Start counts for the next frame.
  activityChanged_ = false;
  if (waiting == 0) kept = waitingStarts_.size();
  for (std::size_t i = 0; i < waiting; ++i) {
    Component* component = waitingStarts_[i].Get();
    if (!component || component->started_ || component->destroyRequested_) continue;
    if (!component->IsActiveAndEnabled()) {
      // Those still waiting move to the front in order. If the middle one of three can start,
      // entries 0 and 2 end up at 0 and 1, and the list shrinks to two.
      waitingStarts_[kept++] = waitingStarts_[i];
      continue;
    }
    // Set before the call; the update loops skip components without it, so no Update comes ahead
    // of Start.
    component->started_ = true;
    component->Start();
  }
  waitingStarts_.resize(kept);
  if (pendingStarts_.empty()) return;
  // A Start may create objects, which appends to pendingStarts_. Working on a moved-out list keeps
  // this loop's references valid and leaves the new ones for the next frame.
  auto pending = std::move(pendingStarts_);
  pendingStarts_.clear();
  for (auto& ref : pending) {
    Component* component = ref.Get();
    if (!component || component->started_ || component->destroyRequested_) continue;
    if (!component->IsActiveAndEnabled()) {
      waitingStarts_.push_back(ref);
      continue;
    }
    component->started_ = true;
    component->Start();
  }
}

void Engine::DispatchInput() {
  events_.clear();
  backend_.PollInput(events_);
  input_->BeginFrame();
  bool dragged = false;
  for (const InputEvent& event : events_) {
    // Keys that the interface uses (a text field, Tab, a focused button) are not the game's.
    if (event.kind != InputEvent::Kind::KeyDown) input_->Apply(event);
    PointerEvent pointer{event.screen, camera_->ScreenToWorld(event.screen), event.button};
    switch (event.kind) {
      case InputEvent::Kind::PointerDown: {
        // The interface gets the press first; what a widget takes does not reach the objects
        // behind it.
        if (canvas_->PointerDown(event.screen)) break;
        PolygonCollider* hit = physics_->OverlapPoint(pointer.world, Colliders());
        pressedObject_.Reset();
        if (!hit) break;
        // Held as a Ref because the press can last many frames, in which the object may be
        // destroyed; Get then gives null and later events pass it by.
        pressedObject_ = Ref<SceneObject>(&hit->Object());
        // Keeps the held-press code at the end from sending a drag in the same frame as the press.
        pressFrame_ = time_.frameCount;
        // Goes by index because a hook may add components to this object, which would invalidate
        // iterators.
        for (std::size_t i = 0; i < hit->Object().components_.size(); ++i) {
          Component& component = *hit->Object().components_[i];
          if (component.IsActiveAndEnabled()) component.OnPointerDown(pointer);
        }
        break;
      }
      case InputEvent::Kind::PointerMove:
        // A move belongs to whatever took the press, even when the pointer has left it: first a
        // pressed widget, then a pressed object while the button is down. Otherwise it is plain
        // hovering over the interface.
        if (canvas_->HasPressedWidget()) {
          canvas_->PointerDrag(event.screen);
        } else if (SceneObject* pressed = pressedObject_.Get(); pressed && input_->GetMouseButton(pointer.button)) {
          // A real drag was delivered this frame, so the held-press event below is left out.
          dragged = true;
          for (std::size_t i = 0; i < pressed->components_.size(); ++i)
            if (pressed->components_[i]->IsActiveAndEnabled()) pressed->components_[i]->OnPointerDrag(pointer);
        } else {
          canvas_->PointerMoved(event.screen);
        }
        break;
      case InputEvent::Kind::PointerUp:
        if (canvas_->HasPressedWidget()) {
          canvas_->PointerUp(event.screen);
        } else if (SceneObject* pressed = pressedObject_.Get()) {
          for (std::size_t i = 0; i < pressed->components_.size(); ++i)
            if (pressed->components_[i]->IsActiveAndEnabled()) pressed->components_[i]->OnPointerUp(pointer);
        }
        // Any release ends the press, whichever button it was and whether or not an object heard
        // of it.
        pressedObject_.Reset();
        break;
      case InputEvent::Kind::KeyDown:
        // Handled before the canvas, so the key works while a text field has the focus and is not
        // passed on to the game.
        if (event.key == Key::F11) {
          ToggleFullScreen();
          break;
        }
        if (!canvas_->KeyTyped(static_cast<int>(event.key))) input_->Apply(event);
        break;
      case InputEvent::Kind::Text:
        canvas_->TextTyped(event.text);
        break;
      case InputEvent::Kind::Quit:
        quitRequested_ = true;
        break;
      case InputEvent::Kind::Resize:
        // The draw list may come out equal after a resize, so the repaint has to be forced.
        redrawNeeded_ = true;
        break;
    }
  }
  // A press held still is still a press: the pressed object hears of it every frame, so a
  // piece can tell a long press from a click without the pointer moving.
  if (SceneObject* pressed = pressedObject_.Get(); pressed && !dragged && pressFrame_ != time_.frameCount) {
    const Vector2 screen = input_->MousePosition();
    // At most one event is sent per frame: the primary button goes first and the loop stops at the
    // first one held.
    for (int button = 0; button < 2; ++button) {
      if (!input_->GetMouseButton(button)) continue;
      PointerEvent held{screen, camera_->ScreenToWorld(screen), button};
      for (std::size_t i = 0; i < pressed->components_.size(); ++i)
        if (pressed->components_[i]->IsActiveAndEnabled()) pressed->components_[i]->OnPointerDrag(held);
      break;
    }
  }
}

void Engine::RunUpdates() {
  RebuildHookLists();
  // Fixed at the start, so a list that grows during the pass does not lengthen it. The current
  // size is tested as well, because an Update that asks for Colliders or Widgets can trigger a
  // rebuild that leaves fewer entries.
  const std::size_t count = updateList_.size();
  for (std::size_t i = 0; i < count && i < updateList_.size(); ++i) {
    Component* component = updateList_[i];
    if (component->started_ && component->IsActiveAndEnabled()) component->Update();
  }
}

void Engine::RunFixedSteps() {
  // Fed by scaled time, so a time scale of 0 stops the steps. What does not fill a step is carried
  // over: with steps of 0.02, a frame of 0.05 runs two and keeps 0.01 for the next.
  fixedAccumulator_ += time_.deltaTime;
  int steps = 0;
  // The small tolerance lets a step run when rounding leaves the sum a hair short. A step length
  // of 0 would never use up the time, hence the second test.
  while (fixedAccumulator_ + 1e-9 >= time_.fixedDeltaTime && time_.fixedDeltaTime > 0) {
    fixedAccumulator_ -= time_.fixedDeltaTime;
    // After 50 steps the remaining backlog is dropped, so game time falls behind instead of making
    // the next frame slower still.
    if (++steps > MAX_FIXED_STEPS_PER_FRAME) {
      fixedAccumulator_ = 0;
      break;
    }
    RebuildHookLists();
    const std::size_t count = fixedList_.size();
    for (std::size_t i = 0; i < count && i < fixedList_.size(); ++i) {
      Component* component = fixedList_[i];
      if (component->started_ && component->IsActiveAndEnabled()) component->FixedUpdate();
    }
    // Comes after the FixedUpdates of the step, so contacts are tested at the positions they left.
    physics_->Step(Colliders(), triggers_);
    ++time_.fixedStepCount;
  }
}

void Engine::FlushDestroys() {
  // OnDestroy may destroy more; keep going until nothing is left.
  while (!pendingObjectDestroys_.empty() || !pendingComponentDestroys_.empty()) {
    auto components = std::move(pendingComponentDestroys_);
    pendingComponentDestroys_.clear();
    for (Component* component : components) {
      SceneObject* owner = component->object_;
      // The owner's own pass below calls OnDestroy for all its components, so handling this one
      // here would run the hook twice.
      if (!owner || owner->destroyRequested_) continue;  // goes with its object
      component->OnDestroy();
      // This frees the component, so its hook has to run before and the pointer must not be used
      // after.
      std::erase_if(owner->components_, [component](const auto& c) { return c.get() == component; });
      hookListsDirty_ = true;
    }

    auto objects = std::move(pendingObjectDestroys_);
    pendingObjectDestroys_.clear();
    std::vector<SceneObject*> dying;
    for (SceneObject* object : objects) CollectSubtree(*object, dying);
    // All hooks of the dying objects run before any of them is freed, so an OnDestroy may still
    // read its parent, children or siblings.
    for (SceneObject* object : dying) {
      sequences_.StopAll(object);
      for (std::size_t i = 0; i < object->components_.size(); ++i) object->components_[i]->OnDestroy();
      // Physics must drop its record of a shape while the pointer is still valid.
      for (auto& component : object->components_)
        if (component->hooks_ & HookContactShape) physics_->Forget(static_cast<PolygonCollider*>(component.get()));
    }
    // Only a parent that stays needs its child list cleaned; one that is going too is freed along
    // with its list.
    for (SceneObject* object : objects)
      if (object->parent_ && !object->parent_->destroyRequested_) std::erase(object->parent_->children_, object);
    // The plain pointers go before the owning ones: the test reads the object, which the next line
    // frees.
    std::erase_if(liveObjects_, [](SceneObject* o) { return o->destroyRequested_; });
    std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return o->destroyRequested_; });
    hookListsDirty_ = true;
  }
}

void Engine::RunFrame(double realSeconds) {
  MakeCurrent();
  time_.unscaledDeltaTime = realSeconds;
  time_.unscaledTime += realSeconds;
  // The scaled step drives updates, fixed steps and sequences; the unscaled values keep running
  // while the game is paused.
  time_.deltaTime = realSeconds * time_.timeScale;
  time_.time += time_.deltaTime;
  ++time_.frameCount;

  // Comes first, so components made in the last frame are started before they see input or
  // updates.
  RunStarts();
  DispatchInput();
  RunUpdates();
  RunFixedSteps();
  sequences_.ResumeDue(time_.time, time_.frameCount);
  for (std::size_t i = 0; i < frameCallbacks_.size(); ++i) frameCallbacks_[i]();

  // Advances on real time, so a fade also runs while the time scale is 0. A scene name it returns
  // takes the same path as LoadScene and is switched to below, in this frame.
  std::string fadeScene = fader_->Advance(realSeconds);
  if (!fadeScene.empty()) LoadScene(fadeScene);
  // Flushed even when a scene switch follows; objects that survive the switch may have lost
  // components or children in this frame.
  FlushDestroys();
  if (!pendingScene_.empty()) SwitchScene();

  lastFrameBusy_ = !events_.empty();
  if (backend_.DrawsFrames()) {
    // An unchanged frame is not drawn again: an idle screen costs no drawing.
    DrawList previous = std::move(*drawList_);
    BuildDrawList();
    // The previous list was moved aside above so that the two can be compared.
    if (redrawNeeded_ || !(*drawList_ == previous)) {
      redrawNeeded_ = false;
      lastFrameBusy_ = true;
      ++presentedFrames_;
      backend_.Present(*drawList_);
    }
  }
  // Input or a presented frame starts the count again; IdleSeconds waits only after enough quiet
  // frames in a row.
  quietFrames_ = lastFrameBusy_ ? 0 : quietFrames_ + 1;
}

double Engine::IdleSeconds() const {
  // 0 means do not wait. A running fade, a scene to load or a sequence waiting for the next frame
  // needs that frame right away.
  if (quietFrames_ < QUIET_FRAMES_BEFORE_IDLE || fader_->Active() || !pendingScene_.empty() ||
      sequences_.AnyWaitsForFrame())
    return 0;
  double seconds = MAX_IDLE_SECONDS;
  // Frozen game time (a pause, the end of a match) makes no wait come due and no picture move.
  if (time_.timeScale <= 0) return seconds;
  const double wake = sequences_.NextWakeTime();
  // Wake times are in game time and the sleep is in real time: 0.04 s ahead at time scale 2 means
  // 0.02 s of sleep. An overdue wake gives 0, and a negative wake time sets no limit.
  if (wake >= 0) seconds = std::min(seconds, std::max(0.0, wake - time_.time) / time_.timeScale);
  // A world covered by the interface changes nothing on screen.
  if (canvas_->CoversWorld()) return seconds;
  for (auto* object : liveObjects_) {
    if (object->destroyRequested_ || !object->ActiveInHierarchy()) continue;
    for (auto& component : object->components_) {
      if (!component->Enabled()) continue;
      // Particles move in every frame, so a single playing effect rules out sleeping.
      if (auto* effect = dynamic_cast<ParticleEffect*>(component.get()); effect && effect->IsPlaying()) return 0;
      if (auto* animator = dynamic_cast<Animator*>(component.get()))
        if (const double next = animator->SecondsToNextFrame(); next >= 0)
          seconds = std::min(seconds, next / time_.timeScale);
    }
  }
  return seconds;
}

void Engine::Run() {
  while (!quitRequested_) {
    RunFrame(backend_.NextFrameSeconds());
    // Input makes a frame busy, so the frame that brings Quit does not wait here before the loop
    // ends.
    if (const double idle = IdleSeconds(); idle > 0) backend_.WaitForInput(idle);
  }
}

bool Engine::SetFullScreen(bool fullScreen) {
  // If the backend cannot switch, the stored mode and the preference stay as they were.
  if (!backend_.SetFullScreen(fullScreen)) return false;
  fullScreen_ = fullScreen;
  redrawNeeded_ = true;
  PreferenceStore::Shared().SetInt(FULL_SCREEN_KEY, fullScreen ? 1 : 0);
  return true;
}

void Engine::RestoreFullScreen() {
  // Only a stored 1 acts; without a stored value the window stays as the backend opened it.
  if (PreferenceStore::Shared().GetInt(FULL_SCREEN_KEY, 0) == 1) SetFullScreen(true);
}

}  // namespace horde
