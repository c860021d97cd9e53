#pragma once
// A background thread that runs a routine at a fixed period until it is stopped.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class PeriodicTimer {
 public:
  PeriodicTimer() = default;
  ~PeriodicTimer();
  PeriodicTimer(const PeriodicTimer&) = delete;
  PeriodicTimer& operator=(const PeriodicTimer&) = delete;

  // Stops a running timer, then calls `tick` every `period`, the first time one period from now.
  void Start(std::chrono::milliseconds period, std::function<void()> tick);
  // Returns once no tick runs any more. Never call it from inside a tick.
  void Stop();
  bool Running() const;

 private:
  void Run(std::chrono::milliseconds period);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::function<void()> tick_;
  std::thread thread_;
};
