/*
 * Keeps a match reversible by storing the whole position before each move, so before_ and record_
 * grow and shrink together.
 */
#include "rules/Match.h"

#include <utility>

namespace horde::rules {

Match::Match(const Position& start) : start_(start), position_(start) {}

Applied Match::Play(Move move, int draw) {
  Applied applied = Apply(position_, move, draw);
  before_.push_back(position_);
  record_.push_back({move, draw});
  position_ = applied.position;
  return applied;
}

bool Match::TakeBack() {
  // The empty test also guards before_.back(), as both vectors have equal length.
  if (record_.empty() || end_) return false;
  position_ = before_.back();
  before_.pop_back();
  record_.pop_back();
  return true;
}

void Match::Finish(std::optional<GameSide> winner, std::string how) {
  if (end_) return;
  end_ = MatchEnd{winner, std::move(how)};
}

}  // namespace horde::rules
