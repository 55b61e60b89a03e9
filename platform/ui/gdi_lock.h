// The drawing lock: one per process, taken again by the thread that holds
// it. Free, it is taken with one atomic step; a second thread sleeps on it
// rather than spinning.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

namespace plat::ui::gdi {

class DrawLock {
 public:
  constexpr DrawLock() = default;
  DrawLock(const DrawLock &) = delete;
  DrawLock &operator=(const DrawLock &) = delete;

  void lock() {
    const pthread_t self = pthread_self();
    if (owner_.load(std::memory_order_relaxed) == self) {
      ++depth_;
      return;
    }
    uint32_t seen = kFree;
    if (!state_.compare_exchange_strong(seen, kHeld, std::memory_order_acquire)) {
      if (seen != kWaited) seen = state_.exchange(kWaited, std::memory_order_acquire);
      while (seen != kFree) {
        state_.wait(kWaited, std::memory_order_relaxed);
        seen = state_.exchange(kWaited, std::memory_order_acquire);
      }
    }
    owner_.store(self, std::memory_order_relaxed);
    depth_ = 1;
  }

  void unlock() {
    if (--depth_ > 0) return;
    owner_.store(pthread_t{}, std::memory_order_relaxed);
    if (state_.exchange(kFree, std::memory_order_release) == kWaited) state_.notify_one();
  }

 private:
  static constexpr uint32_t kFree = 0, kHeld = 1, kWaited = 2;
  std::atomic<uint32_t> state_{kFree};
  std::atomic<pthread_t> owner_{pthread_t{}};
  int depth_ = 0;
};

}  // namespace plat::ui::gdi
