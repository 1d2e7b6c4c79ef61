/*
 * The setters that take a name look the element up in the scene's Globals registry, fetch one
 * component from it and change that. Nothing is kept between calls, so a scene switch leaves no
 * stale pointer here. Apart from PlayEffectAt, they go through ElementPart, whose null result
 * makes the setter do nothing. Globals::Init must have filled the registry first.
 */
#include "presentation/GameView.h"

#include "platform/core/SceneObject.h"
#include "platform/render/ParticleEffect.h"
#include "platform/services/Log.h"
#include "platform/ui/Widget.h"
#include "presentation/Globals.h"

namespace horde {

namespace {

// The element's component of type T, or nullptr after a log line naming what is missing.
template <class T>
T* ElementPart(const std::string& elementName, const char* partName) {
  Globals* globals = Globals::Instance();
  if (!globals) {
    Log::Write("No interface registry in this scene for " + elementName);
    return nullptr;
  }
  SceneObject* element = globals->StageObject(elementName);
  // StageObject has already logged the missing name, so a line here would only repeat it.
  if (!element) return nullptr;
  T* part = element->GetComponent<T>();
  if (!part) Log::Write("Interface element " + elementName + " has no " + partName);
  return part;
}

constexpr const char* CANVAS_ELEMENT = "Canvas";

}  // namespace

void GameView::SetText(const std::string& elementName, const std::string& text) {
  if (auto* part = ElementPart<Text>(elementName, "text")) part->SetText(text);
}

void GameView::SetText(Text& textElement, const std::string& text) { textElement.SetText(text); }

void GameView::DisableButton(const std::string& elementName) {
  if (auto* button = ElementPart<Button>(elementName, "button")) DisableButton(*button);
}

void GameView::DisableButton(Button& button) { button.SetInteractable(false); }

void GameView::EnableButton(const std::string& elementName) {
  if (auto* button = ElementPart<Button>(elementName, "button")) button->SetInteractable(true);
}

void GameView::SetImage(const std::string& elementName, const std::string& sprite) {
  if (auto* image = ElementPart<Image>(elementName, "image")) image->SetPicture(sprite);
}

void GameView::SetImageColor(const std::string& elementName, Color color) {
  if (auto* image = ElementPart<Image>(elementName, "image")) image->color = color;
}

void GameView::SetTextColor(const std::string& elementName, Color color) {
  if (auto* part = ElementPart<Text>(elementName, "text")) part->color = color;
}

void GameView::PlayEffectAt(const std::string& elementName, Vector2 at) {
  Globals* globals = Globals::Instance();
  SceneObject* element = globals ? globals->StageObject(elementName) : nullptr;
  if (!element) return;
  // The move comes before Play so that the effect starts at the new place; z is carried over
  // because `at` has only x and y.
  element->SetPosition({at.x, at.y, element->Position().z});
  if (auto* effect = element->GetComponent<ParticleEffect>()) effect->Play();
}

// transparentColor is black at alpha 0.5, so the Canvas image dims what lies behind it;
// MakeScreenNormal sets alpha 0 and leaves the image in place.
void GameView::MakeScreenDark() { SetImageColor(CANVAS_ELEMENT, transparentColor); }

void GameView::MakeScreenNormal() { SetImageColor(CANVAS_ELEMENT, defaultColor); }

void GameView::UpdateInputField(const std::string& elementName, const std::string& text) {
  if (auto* field = ElementPart<InputField>(elementName, "input field")) field->SetTextWithoutNotify(text);
}

}  // namespace horde
