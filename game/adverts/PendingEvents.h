#pragma once
// A service's events waiting for the main thread's next scheduled delivery: what a network's
// library would call back from elsewhere is handed to the game in order, in a frame of its own.

#include <functional>
#include <utility>
#include <vector>

namespace game {

class PendingEvents {
 public:
  void Add(std::function<void()> event) { pending_.push_back(std::move(event)); }
  // Calls every event waiting now; events they add wait for the next delivery.
  void Deliver() {
    std::vector<std::function<void()>> events;
    events.swap(pending_);
    for (const auto& event : events) event();
  }
  bool empty() const { return pending_.empty(); }

 private:
  std::vector<std::function<void()>> pending_;
};

}  // namespace game
