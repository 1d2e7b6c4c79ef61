#pragma once
// The worker threads of one Hard search: a job is a count of independent pieces of work
// (sampled positions) shared out to the workers and the calling thread as each comes free.
// Which thread does which piece does not matter to the result: every piece carries its own
// seed and writes only its own slot, and the search adds the slots up in their order.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace horde::computer {

class PlayoutPool {
 public:
  /// A pool of `threads` threads in all: the caller of Run and `threads` - 1 workers.
  explicit PlayoutPool(int threads);
  PlayoutPool(const PlayoutPool&) = delete;
  PlayoutPool& operator=(const PlayoutPool&) = delete;
  ~PlayoutPool();

  int Threads() const { return static_cast<int>(workers_.size()) + 1; }
  /// Runs `job(i)` once for every i in [0, count) on the workers and the calling thread;
  /// returns when every one has returned. One Run at a time.
  void Run(int count, const std::function<void(int)>& job);

 private:
  void Work();
  /// Takes pieces of the current job until none is left.
  void Drain(const std::function<void(int)>& job);

  std::vector<std::thread> workers_;
  std::mutex lock_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  const std::function<void(int)>* job_ = nullptr;
  std::uint64_t generation_ = 0;
  int next_ = 0;
  int count_ = 0;
  /// Workers still inside the current job.
  int busy_ = 0;
  bool stop_ = false;
};

}  // namespace horde::computer
