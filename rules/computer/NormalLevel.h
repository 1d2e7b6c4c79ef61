#pragma once
// Normal: sound play by rules of thumb, without search. It attacks what it knows it beats and
// keeps away from what it knows beats it, weighs an attack on a concealed piece by what that
// piece can still be, sends sappers at pieces that never moved, keeps a defender near its
// flag and steps toward the opponent's unmoved back pieces. Among equally good moves it
// draws from the generator it is given, so a seed repeats a match.

#include <vector>

#include "rules/Move.h"
#include "rules/computer/Chance.h"
#include "rules/computer/Decision.h"
#include "rules/computer/PieceValues.h"
#include "rules/computer/PlayerView.h"
#include "rules/computer/SeededChance.h"

namespace horde::computer {

class NormalLevel {
 public:
  /// The best move by the rules of thumb; none when no zombie of the viewer can step.
  static Decision ChooseMove(const PlayerView& view, const PieceValues& values, Chance& chance);
  /// The score of each of `moves` (the viewer's) by the rules of thumb, the odds of the
  /// concealed pieces sampled with `random`; higher is better.
  static void Score(const PlayerView& view, const PieceValues& values, SeededChance& random,
                    const rules::MoveList& moves, std::vector<double>& scores);
};

}  // namespace horde::computer
