/*
 * Draws a zombie first and then one of its steps, so a zombie with many steps is no likelier than
 * one with a single step.
 */
#include "rules/computer/EasyLevel.h"

namespace horde::computer {

Decision EasyLevel::ChooseMove(const PlayerView& view, Chance& chance) {
  rules::MoveList moves;
  view.Moves(moves);
  Decision decision;
  if (moves.Empty()) return decision;
  // Moves come grouped by zombie: the start of each group is one zombie that can step.
  int starts[rules::SQUARES];
  int zombies = 0;
  for (int i = 0; i < moves.Size(); ++i)
    if (i == 0 || !(moves[i].from == moves[i - 1].from)) starts[zombies++] = i;
  const int zombie = chance.Range(0, zombies);
  const int first = starts[zombie];
  // Moves 0 to 2 from one zombie and 3 from another give starts 0 and 3; drawing zombie 1 yields
  // [3, 4).
  const int last = zombie + 1 < zombies ? starts[zombie + 1] : moves.Size();
  decision.move = moves[chance.Range(first, last)];
  decision.found = true;
  return decision;
}

Decision EasyLevel::ChooseMove(const Roster& roster, Chance& chance) {
  Decision decision;
  bool any = false;
  // The redraw loop below ends only if some piece has a step, so this check must come first.
  for (const RosterPiece& piece : roster) any = any || !piece.steps.empty();
  if (!any) return decision;
  const RosterPiece* piece = nullptr;
  while (!piece || piece->steps.empty())
    piece = &roster[static_cast<std::size_t>(chance.Range(0, static_cast<int>(roster.size())))];
  decision.move = {piece->at,
                   piece->steps[static_cast<std::size_t>(chance.Range(0, static_cast<int>(piece->steps.size())))]};
  decision.found = true;
  return decision;
}

}  // namespace horde::computer
