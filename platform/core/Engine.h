#pragma once
// The scene runtime: owns every scene object, runs the frame loop and reaches the services.
// Game code calls the current engine (Engine::Current()) through the free helpers of
// platform/Runtime.h. Several engines may live in one process (two games of a test): the one
// that works (runs a frame, builds a scene, creates or destroys objects) is current for its
// thread from then on, and everything the game keeps for its run lives in its slots, never in
// the process.
//
// Frame: pointer and key input (widgets first, then the topmost contact shape) -> Start of new
// components -> every-frame hooks -> fixed steps for the elapsed scaled time, each followed by
// its contact reports -> due sequences -> frame callbacks (the room client) -> deferred
// destroys and scene loads -> draw.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Backend.h"
#include "platform/core/EngineSlots.h"
#include "platform/core/GameTime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SequenceRunner.h"

namespace horde {

class Backend;
class Physics;
class Input;
class Camera;
class Canvas;
class SceneFader;
class SceneLoader;
class AudioOutput;
struct DrawList;

class Engine {
 public:
  /// `assetsDir` holds scenes/, pictures/, sounds/ and animations/.
  Engine(Backend& backend, std::string assetsDir);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  /// The engine the game runs in on this thread: the one that worked last, else the newest
  /// live one. Only valid while one exists.
  static Engine& Current();
  static bool HasCurrent();
  /// Makes this engine the current one of the calling thread. Every entry point that runs game
  /// code does it; a test that drives two engines calls it before it asks one of them a
  /// question through a program-wide name (`GameManager::Instance()`).
  void MakeCurrent();
  /// The state of this game's run (see EngineSlots).
  EngineSlots& Slots() { return slots_; }
  /// The current engine's slots; with no engine on the thread, a store kept outside every
  /// engine (unit tests of a service that runs without one).
  static EngineSlots& CurrentSlots();

  // --- objects -------------------------------------------------------------------------
  /// A new live object; its components' Awake runs when they are added.
  SceneObject& CreateObject(std::string name, std::string tag = "Untagged", SceneObject* parent = nullptr);
  /// Copies `original` with its children and components (a template or a live object) and
  /// runs Awake on the copy's components. The copy is live even if the original is a template.
  SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
  /// A stored template by name, or nullptr.
  SceneObject* FindTemplate(const std::string& name) const;
  /// A template object: kept for copying, never updated, drawn or found by queries.
  SceneObject& CreateTemplate(std::string name, std::string tag = "Untagged", SceneObject* parent = nullptr);

  /// Destroys the object with its children at the end of the frame.
  void Destroy(SceneObject& object);
  /// Destroys one component at the end of the frame.
  void Destroy(Component& component);
  /// Keeps the object (a root) alive through the next scene switches.
  void DontDestroyOnLoad(SceneObject& object);

  /// First active object with the tag, or nullptr.
  SceneObject* FindWithTag(const std::string& tag) const;
  std::vector<SceneObject*> FindAllWithTag(const std::string& tag) const;
  /// First active object with the name, or nullptr.
  SceneObject* Find(const std::string& name) const;
  /// Every live object that is not a template, in creation order (active or not).
  std::vector<SceneObject*> AllObjects() const;

  /// First enabled component of class T on an active object.
  template <class T>
  T* FindObjectOfType() const {
    for (auto* object : liveObjects_) {
      if (object->destroyRequested_ || !object->ActiveInHierarchy()) continue;
      for (auto& component : object->components_)
        if (!component->destroyRequested_)
          if (auto* found = dynamic_cast<T*>(component.get())) return found;
    }
    return nullptr;
  }
  /// Every component of class T on live objects, active or not, in creation order.
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> found;
    for (auto* object : liveObjects_) {
      if (object->destroyRequested_ || (!includeInactive && !object->ActiveInHierarchy())) continue;
      for (auto& component : object->components_)
        if (!component->destroyRequested_)
          if (auto* t = dynamic_cast<T*>(component.get())) found.push_back(t);
    }
    return found;
  }

  // --- scenes --------------------------------------------------------------------------
  /// Switches to the scene at the end of the frame: every object not marked to survive is
  /// destroyed and the scene is built from assets/scenes/NAME.json.
  void LoadScene(const std::string& name);
  /// Builds the scene now (used at program start).
  bool LoadSceneNow(const std::string& name);
  const std::string& ActiveSceneName() const { return activeScene_; }
  /// How many scenes were built so far (a scene opened again counts again).
  long SceneSwitchCount() const { return sceneSwitches_; }
  /// Fades to `color`, switches scene and fades back; `speed` 1 takes about a second each way.
  void FadeToScene(const std::string& name, Color color, float speed);
  SceneLoader& Loader() { return *loader_; }
  /// Objects created between BeginBatch and EndBatch get their Awake only at EndBatch, in
  /// creation order, once all of them exist (scene building).
  void BeginBatch() { ++batchDepth_; }
  void EndBatch();
  const std::string& AssetsDir() const { return assetsDir_; }

  // --- time and the loop ---------------------------------------------------------------
  GameTime& Time() { return time_; }
  const GameTime& Time() const { return time_; }
  /// Runs one frame that advances real time by `realSeconds`.
  void RunFrame(double realSeconds);
  /// Runs frames with the backend's frame time until Quit is asked for. A frame that brought
  /// no input and changed nothing on screen is followed by a wait for input, for the next due
  /// wait of a sequence or for the next animation frame, whichever comes first.
  void Run();
  /// Ends the loop's idle sleep at once, so a frame callback (the room client's queue) runs
  /// now. May be called from any thread.
  void WakeFromAnyThread() { backend_.Wake(); }
  /// Real seconds the loop may sleep after an idle frame (0: run the next frame at once).
  double IdleSeconds() const;
  /// The last frame brought input or drew something new.
  bool LastFrameBusy() const { return lastFrameBusy_; }
  /// Frames whose draw list was handed to the backend (an unchanged frame is not).
  long PresentedFrames() const { return presentedFrames_; }

  /// Full screen or windowed; kept in the preference "FullScreen" (1 or 0) for the next run.
  /// F11 toggles it. False when the backend cannot change it.
  bool SetFullScreen(bool fullScreen);
  bool IsFullScreen() const { return fullScreen_; }
  void ToggleFullScreen() { SetFullScreen(!fullScreen_); }
  /// Applies the stored "FullScreen" preference (at program start).
  void RestoreFullScreen();
  void Quit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }
  /// Called once per frame at the room client's place in the loop.
  void AddFrameCallback(std::function<void()> callback);

  // --- sequences -----------------------------------------------------------------------
  SequenceRunner& Sequences() { return sequences_; }
  void StartSequence(SceneObject& owner, Sequence sequence);
  void StopAllSequences(SceneObject& owner);

  // --- services ------------------------------------------------------------------------
  Backend& GetBackend() { return backend_; }
  Physics& GetPhysics() { return *physics_; }
  Input& GetInput() { return *input_; }
  Camera& GetCamera() { return *camera_; }
  Canvas& GetCanvas() { return *canvas_; }
  AudioOutput& Audio();
  /// The draw list of the last finished frame.
  const DrawList& LastFrame() const { return *drawList_; }

 private:
  friend class SceneObject;
  friend class Component;
  SceneObject& NewObject(std::string name, std::string tag, SceneObject* parent, bool isTemplate);
  SceneObject& CopyTree(const SceneObject& original, SceneObject* parent);
  void ComponentAdded(SceneObject& object, Component& component);
  void RunStarts();
  void RunUpdates();
  void RunFixedSteps();
  void FlushDestroys();
  void DestroyNow(SceneObject& object);
  void SwitchScene();
  void BuildDrawList();
  void RebuildHookLists();
  void DispatchInput();
  void CollectSubtree(SceneObject& object, std::vector<SceneObject*>& out);

 public:
  /// Every live contact shape (rebuilt when objects change).
  const std::vector<class PolygonCollider*>& Colliders();
  /// Every widget of a live object, shown or not, in creation order.
  const std::vector<class Widget*>& Widgets();

 private:
  // First, so it goes last: OnDestroy hooks and the references in it outlive the objects.
  EngineSlots slots_;
  Backend& backend_;
  std::string assetsDir_;
  GameTime time_;
  double fixedAccumulator_ = 0;
  bool quitRequested_ = false;

  std::vector<std::unique_ptr<SceneObject>> objects_;  // live and template, creation order
  std::vector<SceneObject*> liveObjects_;
  std::unordered_map<std::string, SceneObject*> templates_;
  std::vector<Ref<Component>> pendingStarts_;
  std::vector<Ref<Component>> waitingStarts_;
  // Set when any object is shown or hidden, so waiting Starts are only looked at then.
  bool activityChanged_ = false;
  std::vector<class Widget*> widgets_;
  // The contact shapes that were triggers at the last rebuild; a shape made a trigger since
  // asks for a rebuild.
  std::vector<class PolygonCollider*> triggers_;
  std::vector<SceneObject*> pendingObjectDestroys_;
  std::vector<Component*> pendingComponentDestroys_;
  bool hookListsDirty_ = true;
  std::vector<Component*> updateList_;
  std::vector<Component*> fixedList_;

  std::string activeScene_;
  std::string pendingScene_;
  std::vector<std::function<void()>> frameCallbacks_;

  SequenceRunner sequences_;
  std::unique_ptr<Physics> physics_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<Camera> camera_;
  std::unique_ptr<Canvas> canvas_;
  std::unique_ptr<SceneFader> fader_;
  std::unique_ptr<SceneLoader> loader_;
  std::unique_ptr<DrawList> drawList_;
  int batchDepth_ = 0;
  long sceneSwitches_ = 0;
  std::vector<Ref<SceneObject>> batchObjects_;
  std::vector<class PolygonCollider*> colliders_;
  Ref<SceneObject> pressedObject_;
  long pressFrame_ = -1;
  std::vector<InputEvent> events_;
  bool lastFrameBusy_ = true;
  int quietFrames_ = 0;
  bool redrawNeeded_ = true;
  long presentedFrames_ = 0;
  bool fullScreen_ = false;
};

}  // namespace horde
