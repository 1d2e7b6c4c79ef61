/*
 * Turns the network's reports into one line of text over the board. Each countdown is kept as an
 * absolute end time, with -1 for none, so the seconds left follow from the current time alone. The
 * reports only change state; Show writes the scene.
 */
#include "multiplayer/LinkNotice.h"

#include <algorithm>
#include <cmath>

#include "platform/Runtime.h"
#include "presentation/GameView.h"
#include "presentation/Globals.h"

namespace horde {

namespace {

SceneObject* Element(const char* name) {
  Globals* globals = Globals::Instance();
  return globals && globals->StageObjects().count(name) ? globals->StageObject(name) : nullptr;
}

// Whole seconds from `now` to `until`, never below zero: the count the player reads.
long SecondsLeft(double until, double now) { return std::max(0L, static_cast<long>(std::ceil(until - now))); }

}  // namespace

void LinkNotice::Reconnecting(int secondsLeft, double now) { reconnectingUntil = now + std::max(0, secondsLeft); }

void LinkNotice::Reconnected() { reconnectingUntil = -1; }

void LinkNotice::OpponentAway(const std::string& name, long long graceMs, double now) {
  awayName = name;
  // With 55000 ms at now = 10 the seat waits until 65; at 10.2 the line reads 55.
  awayUntil = now + static_cast<double>(std::max(0LL, graceMs)) / 1000.0;
}

void LinkNotice::OpponentBack() { awayUntil = -1; }

void LinkNotice::MoveTooLate() { tooLate = true; }

void LinkNotice::Clear() {
  reconnectingUntil = -1;
  awayUntil = -1;
  tooLate = false;
}

std::string LinkNotice::TextAt(double now) const {
  // This side's own connection first: while it is away it hears nothing of the opponent.
  if (reconnectingUntil >= 0)
    return "Reconnecting\xe2\x80\xa6 " + std::to_string(SecondsLeft(reconnectingUntil, now)) + " s";
  // Outranks the opponent's countdown and stays until Clear.
  if (tooLate) return TOO_LATE_TEXT;
  if (awayUntil >= 0) return awayName + " is away\xe2\x80\xa6 " + std::to_string(SecondsLeft(awayUntil, now)) + " s";
  return "";
}

void LinkNotice::Show(double now) {
  const std::string text = TextAt(now);
  SceneObject* caption = Element(CAPTION);
  // Nothing is remembered while an element is missing, so the line is written once both exist.
  if (!caption || !Element(TEXT) || (writtenTo.Get() == caption && text == shown)) return;
  writtenTo = caption;
  shown = text;
  GameView::SetText(TEXT, text);
  caption->SetActive(!text.empty());
}

}  // namespace horde
