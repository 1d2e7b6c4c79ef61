/*
 * Forwards each call to whatever Engine::Current() returns at that moment, so the helpers hold no
 * state of their own and need a current engine to exist. The plain functions are inline because
 * many source files may include their definitions.
 */
#pragma once
// The runtime as game code calls it: free helpers over the current engine, so that a game
// class reads like the rules it implements (`Destroy(object)`, `Time().time`).

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameTime.h"
#include "platform/core/SceneObject.h"

namespace horde {

// Only declared here: code that uses one of these includes its header itself.
class Physics;
class Input;
class Camera;
class Canvas;

inline Engine& CurrentEngine() { return Engine::Current(); }
inline GameTime& Time() { return Engine::Current().Time(); }

inline SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr) {
  return Engine::Current().Instantiate(original, parent);
}
inline SceneObject* FindTemplate(const std::string& name) { return Engine::Current().FindTemplate(name); }
inline void Destroy(SceneObject& object) { Engine::Current().Destroy(object); }
// Has its own name, though it reaches Engine::Destroy as well; there the argument's type, object
// or component, picks the overload.
inline void DestroyComponent(Component& component) { Engine::Current().Destroy(component); }
inline void DontDestroyOnLoad(SceneObject& object) { Engine::Current().DontDestroyOnLoad(object); }
inline SceneObject* FindWithTag(const std::string& tag) { return Engine::Current().FindWithTag(tag); }
inline std::vector<SceneObject*> FindGameObjectsWithTag(const std::string& tag) {
  return Engine::Current().FindAllWithTag(tag);
}
// T cannot be deduced from an argument, so callers name it: FindObjectOfType<Camera>().
template <class T>
T* FindObjectOfType() {
  return Engine::Current().template FindObjectOfType<T>();
}
template <class T>
std::vector<T*> FindObjectsOfType() {
  return Engine::Current().template FindObjectsOfType<T>();
}
inline void LoadScene(const std::string& name) { Engine::Current().LoadScene(name); }
inline void FadeToScene(const std::string& name, Color color, float speed) {
  Engine::Current().FadeToScene(name, color, speed);
}

}  // namespace horde
