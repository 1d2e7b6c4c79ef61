#pragma once
// Runs the step-wise sequences of the engine: each running chain of nested sequences is one
// entry with the object that owns it and what it waits for.

#include <coroutine>
#include <memory>
#include <vector>

#include "platform/core/Sequence.h"

namespace horde {

class SceneObject;

class SequenceRunner {
 public:
  SequenceRunner() = default;
  SequenceRunner(const SequenceRunner&) = delete;
  SequenceRunner& operator=(const SequenceRunner&) = delete;
  ~SequenceRunner();

  /// Starts `sequence` owned by `owner` and runs it up to its first wait.
  void Start(SceneObject* owner, Sequence sequence, double now, long frame);
  /// Resumes every sequence whose wait ran out, in start order.
  void ResumeDue(double now, long frame);
  /// Ends every sequence of `owner` (those running right now end when they next wait).
  void StopAll(const SceneObject* owner);
  /// Number of sequences of `owner` still running (for tests and the sim's idle check).
  int CountOf(const SceneObject* owner) const;
  int Count() const;
  /// Earliest game time at which a timed wait runs out, or a negative value if none.
  double NextWakeTime() const;
  bool AnyWaitsForFrame() const;

  // Used by the awaitables while a sequence runs.
  static SequenceRunner* Running();
  void WaitFor(double seconds);
  void WaitFrame();
  void Nest(std::coroutine_handle<> child);

 private:
  enum class Wait { None, Time, Frame, Nested };
  struct Entry {
    SceneObject* owner = nullptr;
    std::vector<std::coroutine_handle<>> stack;  // outermost first
    Wait wait = Wait::None;
    double wakeAt = 0;
    long suspendedFrame = 0;
    bool stopped = false;
    bool running = false;
  };

  void Run(Entry& entry);
  static void DestroyChain(Entry& entry);
  void Compact();

  std::vector<std::unique_ptr<Entry>> entries_;
  Entry* current_ = nullptr;
  double now_ = 0;
  long frame_ = 0;
  int depth_ = 0;
};

}  // namespace horde
