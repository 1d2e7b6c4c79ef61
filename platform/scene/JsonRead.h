/*
 * Each reader looks up its key, checks the value's shape and only then converts it, so a wrong
 * type leads to the fallback and not to an exception from the JSON library. Data that is not an
 * object also gives the fallback, because find then returns end().
 */
#pragma once
// Small readers of the value shapes that scene and animation data use: [x, y] vectors,
// [r, g, b, a] colours and [x, y, w, h] rectangles. A missing or malformed value keeps the
// given fallback.

#include <nlohmann/json.hpp>

#include "platform/Math.h"

namespace horde::json_read {

// Checks every element, also those beyond minSize: [1, 2, "x"] fails even where two numbers are
// enough.
inline bool IsNumberArray(const nlohmann::json& value, std::size_t minSize) {
  if (!value.is_array() || value.size() < minSize) return false;
  for (auto& element : value)
    if (!element.is_number()) return false;
  return true;
}

inline Vector2 Vec2(const nlohmann::json& data, const char* key, Vector2 fallback) {
  auto it = data.find(key);
  if (it == data.end() || !IsNumberArray(*it, 2)) return fallback;
  return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

// Two numbers are enough: [3, 4] takes z from the fallback.
inline Vector3 Vec3(const nlohmann::json& data, const char* key, Vector3 fallback) {
  auto it = data.find(key);
  if (it == data.end() || !IsNumberArray(*it, 2)) return fallback;
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), it->size() > 2 ? (*it)[2].get<float>() : fallback.z};
}

// Three numbers give alpha 1, whatever alpha the fallback has.
inline Color Colour(const nlohmann::json& data, const char* key, Color fallback) {
  auto it = data.find(key);
  if (it == data.end() || !IsNumberArray(*it, 3)) return fallback;
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
          it->size() > 3 ? (*it)[3].get<float>() : 1.f};
}

inline Rect RectOf(const nlohmann::json& data, const char* key, Rect fallback) {
  auto it = data.find(key);
  if (it == data.end() || !IsNumberArray(*it, 4)) return fallback;
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()};
}

// The fallback's type decides which JSON type is accepted, so text needs an explicit
// Value<std::string>: a plain literal would deduce a pointer.
template <class T>
T Value(const nlohmann::json& data, const char* key, T fallback) {
  auto it = data.find(key);
  if (it == data.end()) return fallback;
  if constexpr (std::is_same_v<T, bool>) {
    // Numbers do not count as flags: 1 gives the fallback, not true.
    return it->is_boolean() ? it->get<bool>() : fallback;
  } else if constexpr (std::is_arithmetic_v<T>) {
    return it->is_number() ? it->get<T>() : fallback;
  } else {
    return it->is_string() ? it->get<T>() : fallback;
  }
}

}  // namespace horde::json_read
