#pragma once
// Timed sequences: coroutines owned by a behaviour, started and stopped by name, that wait for
// the next frame or for seconds of game time.
//
//   engine::Sequence Goal::DoBonusAnim() {
//     while (...) { ...; co_await engine::NextFrame(); }
//   }
//
// A sequence's first step runs at once when it is started; every later step runs once per
// frame at most, after the frame updates, and only while game time advances (a time scale of 0
// holds every sequence where it is).

#include <exception>
#include <utility>

#include "engine/core/Coroutine.h"

namespace engine {

class Sequence {
 public:
  enum class Wait { None, NextFrame, Seconds };

  struct promise_type {
    Wait wait = Wait::None;
    double seconds = 0.0;
    bool failed = false;

    Sequence get_return_object() {
      return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    // Created suspended: the runner takes the first step when it registers the sequence.
    coro::suspend_always initial_suspend() noexcept { return {}; }
    // Kept suspended at the end so the runner sees it finished and destroys it.
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { failed = true; }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle handle) : handle_(handle) {}
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();
  }

  // Hands ownership of the coroutine to the caller (the runner).
  Handle Release() { return std::exchange(handle_, nullptr); }
  bool valid() const { return static_cast<bool>(handle_); }

 private:
  Handle handle_;
};

// co_await NextFrame(): continue in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle handle) const noexcept {
    handle.promise().wait = Sequence::Wait::NextFrame;
  }
  void await_resume() const noexcept {}
};

// co_await WaitSeconds(s): continue in the first frame at least s seconds of game time later.
struct WaitSeconds {
  double seconds = 0.0;
  explicit WaitSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle handle) const noexcept {
    handle.promise().wait = Sequence::Wait::Seconds;
    handle.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};

}  // namespace engine
