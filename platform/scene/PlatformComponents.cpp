// Readers of the platform's own components in scene data.

#include <nlohmann/json.hpp>

#include "platform/audio/AudioPlayer.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PolygonCollider.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/JsonRead.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/ControlHandlers.h"
#include "platform/ui/HideAtStart.h"
#include "platform/ui/Widget.h"

namespace horde {

namespace {

using nlohmann::json;
using namespace json_read;

// Reads what the widget types have in common. The widget's present values serve as fallbacks, so a
// missing key leaves its default in place.
void ReadWidget(Widget& widget, const json& data) {
  widget.rect = RectOf(data, "rect", widget.rect);
  widget.raycastTarget = Value(data, "raycastTarget", widget.raycastTarget);
}

// Reads the handler a control names under `key` into `out`: a name must be in the handler
// table, so a misspelt one stops the scene load.
bool ReadHandler(const json& data, const char* key, std::string& out) {
  // A missing key is fine and leaves `out` as it was. A given name is looked up right here, so the
  // handler table must be filled before a scene that uses it is built.
  auto it = data.find(key);
  if (it == data.end()) return true;
  if (!it->is_string() || !ControlHandlers::Has(it->get<std::string>())) {
    // The reason must be set before returning false, as the loader adds it to its error. A value
    // that is not text is shown as its JSON, so 5 under "onClick" gives "onClick names no known
    // handler: 5".
    SceneLoader::ReaderFault(std::string(key) +
                             " names no known handler: " + (it->is_string() ? it->get<std::string>() : it->dump()));
    return false;
  }
  out = it->get<std::string>();
  return true;
}

// Takes the outline from "points" or, without that key, from a "box" of width and height. The two
// differ in strictness: bad points refuse the component, while a malformed box becomes 1 by 1.
bool ReadCollider(SceneObject& object, const json& data) {
  auto& collider = object.AddComponent<PolygonCollider>();
  if (auto it = data.find("points"); it != data.end()) {
    // An outline needs at least three corners to enclose an area.
    if (!it->is_array() || it->size() < 3) return false;
    for (auto& p : *it) {
      if (!IsNumberArray(p, 2)) return false;
      collider.points.push_back({p[0].get<float>(), p[1].get<float>()});
    }
  } else {
    Vector2 box = Vec2(data, "box", {1, 1});
    collider.points = PolygonCollider::Box(box.x, box.y);
  }
  collider.SetTrigger(Value(data, "isTrigger", false));
  collider.detectsContacts = Value(data, "detectsContacts", true);
  return true;
}

}  // namespace

// Fills the loader's table with one reader per component type; it has to run before a scene using
// these types is built. A reader adds its component, then fills it in, so one that returns false
// afterwards leaves the component on the object. Optional values fall back to the component's own
// default or to the constant given here.
void RegisterPlatformComponents() {
  // A repeated call does nothing, so it cannot overwrite a reader that was registered under the
  // same type name in the meantime.
  static bool done = false;
  if (done) return;
  done = true;
  SceneLoader::Register("SpriteRenderer", [](SceneObject& object, const json& data) {
    auto& sprite = object.AddComponent<SpriteRenderer>();
    sprite.picture = Value<std::string>(data, "picture", "");
    sprite.color = Colour(data, "color", sprite.color);
    sprite.sortingOrder = Value(data, "sortingOrder", 0);
    sprite.visible = Value(data, "visible", true);
    sprite.size = Vec2(data, "size", sprite.size);
    sprite.offset = Vec2(data, "offset", sprite.offset);
    return true;
  });
  SceneLoader::Register("PolygonCollider", ReadCollider);
  SceneLoader::Register("HideAtStart", [](SceneObject& object, const json&) {
    object.AddComponent<HideAtStart>();
    return true;
  });
  SceneLoader::Register("Animator", [](SceneObject& object, const json& data) {
    // The set is loaded before the component is added, so a failed load leaves no Animator behind.
    auto set = AnimationSet::Load(Value<std::string>(data, "set", ""));
    if (!set) return false;
    object.AddComponent<Animator>(set);
    return true;
  });
  SceneLoader::Register("ParticleEffect", [](SceneObject& object, const json& data) {
    auto& effect = object.AddComponent<ParticleEffect>();
    effect.picture = Value<std::string>(data, "picture", effect.picture);
    effect.color = Colour(data, "color", effect.color);
    effect.count = Value(data, "count", effect.count);
    effect.duration = Value(data, "duration", effect.duration);
    effect.spread = Value(data, "spread", effect.spread);
    effect.loop = Value(data, "loop", effect.loop);
    effect.sortingOrder = Value(data, "sortingOrder", effect.sortingOrder);
    // Drawing divides the age by the duration, so zero or less is refused. The count needs no such
    // check: zero or a negative number just draws no particles.
    return effect.duration > 0;
  });
  SceneLoader::Register("AudioPlayer", [](SceneObject& object, const json& data) {
    auto& player = object.AddComponent<AudioPlayer>();
    player.clip = Value<std::string>(data, "clip", "");
    player.loop = Value(data, "loop", false);
    player.playOnAwake = Value(data, "playOnAwake", false);
    // The fallback is written 1.f to make Value read a float; with a plain 1 it would read an int
    // and turn a volume of 0.5 into 0.
    player.SetVolume(Value(data, "volume", 1.f));
    return true;
  });
  SceneLoader::Register("Panel", [](SceneObject& object, const json& data) {
    auto& panel = object.AddComponent<Panel>();
    ReadWidget(panel, data);
    panel.color = Colour(data, "color", panel.color);
    panel.picture = Value<std::string>(data, "picture", "");
    panel.modal = Value(data, "modal", false);
    panel.opaque = Value(data, "opaque", false);
    return true;
  });
  SceneLoader::Register("Image", [](SceneObject& object, const json& data) {
    auto& image = object.AddComponent<Image>();
    ReadWidget(image, data);
    image.picture = Value<std::string>(data, "picture", "");
    image.color = Colour(data, "color", image.color);
    return true;
  });
  SceneLoader::Register("Text", [](SceneObject& object, const json& data) {
    auto& text = object.AddComponent<Text>();
    ReadWidget(text, data);
    text.text = Value<std::string>(data, "text", "");
    text.color = Colour(data, "color", text.color);
    text.fontSize = Value(data, "fontSize", text.fontSize);
    // Falls back to 0, which stands for centred text in a draw command.
    text.align = Value(data, "align", 0);
    return true;
  });
  SceneLoader::Register("Button", [](SceneObject& object, const json& data) {
    auto& button = object.AddComponent<Button>();
    ReadWidget(button, data);
    button.color = Colour(data, "color", button.color);
    button.picture = Value<std::string>(data, "picture", "");
    button.interactable = Value(data, "interactable", true);
    // The handler is read last and its result is the reader's result: a button without "onClick"
    // loads normally, one with an unknown name stops the load.
    return ReadHandler(data, "onClick", button.onClickHandler);
  });
  SceneLoader::Register("Slider", [](SceneObject& object, const json& data) {
    auto& slider = object.AddComponent<Slider>();
    ReadWidget(slider, data);
    // Limits and rounding flag are in place before the value is set. Without "value" the slider
    // gets its minimum, so "min": 10 alone passes 10 to the setter.
    slider.minValue = Value(data, "min", 0.f);
    slider.maxValue = Value(data, "max", 1.f);
    slider.wholeNumbers = Value(data, "wholeNumbers", false);
    slider.color = Colour(data, "color", slider.color);
    slider.SetValueWithoutNotify(Value(data, "value", slider.minValue));
    return ReadHandler(data, "onValueChanged", slider.onValueChangedHandler);
  });
  SceneLoader::Register("InputField", [](SceneObject& object, const json& data) {
    auto& field = object.AddComponent<InputField>();
    ReadWidget(field, data);
    field.placeholder = Value<std::string>(data, "placeholder", "");
    field.characterLimit = Value(data, "characterLimit", 0);
    field.fontSize = Value(data, "fontSize", field.fontSize);
    // The second handler is read only if the first was accepted, so the reported reason belongs to
    // the first bad name.
    return ReadHandler(data, "onValueChanged", field.onValueChangedHandler) &&
           ReadHandler(data, "onEndEdit", field.onEndEditHandler);
  });
}

}  // namespace horde
