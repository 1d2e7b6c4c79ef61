/*
 * Looks up the signal set in the current engine's slots on each call.
 */
#include "pieces/PieceSignals.h"

#include "platform/core/Engine.h"

namespace horde {

PieceSignals& PieceSignals::Current() { return Engine::CurrentSlots().Get<PieceSignals>(); }

}  // namespace horde
