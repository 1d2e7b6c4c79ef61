#include "rules/computer/PlayoutPool.h"

namespace horde::computer {

PlayoutPool::PlayoutPool(int threads) {
  for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

PlayoutPool::~PlayoutPool() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void PlayoutPool::Drain(const std::function<void(int)>& job) {
  for (;;) {
    int piece;
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (next_ >= count_) return;
      piece = next_++;
    }
    job(piece);
  }
}

void PlayoutPool::Work() {
  std::uint64_t seen = 0;
  for (;;) {
    const std::function<void(int)>* job;
    {
      std::unique_lock<std::mutex> hold(lock_);
      wake_.wait(hold, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
      // Woken only after its job had ended: nothing to do until the next one.
      if (!job_) continue;
      job = job_;
      ++busy_;
    }
    Drain(*job);
    {
      std::lock_guard<std::mutex> hold(lock_);
      --busy_;
    }
    finished_.notify_one();
  }
}

void PlayoutPool::Run(int count, const std::function<void(int)>& job) {
  if (workers_.empty()) {
    for (int i = 0; i < count; ++i) job(i);
    return;
  }
  {
    std::lock_guard<std::mutex> hold(lock_);
    job_ = &job;
    next_ = 0;
    count_ = count;
    ++generation_;
  }
  wake_.notify_all();
  Drain(job);
  // Every piece has been handed out; wait for the workers still finishing theirs. A worker
  // that wakes only now finds nothing left and leaves at once.
  std::unique_lock<std::mutex> hold(lock_);
  finished_.wait(hold, [&] { return busy_ == 0; });
  job_ = nullptr;
  count_ = 0;
}

}  // namespace horde::computer
