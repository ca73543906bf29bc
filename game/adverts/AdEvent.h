#pragma once
// An event of an advertising service: handlers are added and removed by the id Add returns, and
// are called in the order they were added. Raising calls the handlers present when it begins, so
// a handler may remove or add handlers (an adapter re-subscribing for its next video) safely.

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace game {

template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;

  int Add(Handler handler) {
    handlers_.push_back({nextId_, std::move(handler)});
    return nextId_++;
  }
  // False when no handler has that id (already removed, or never added).
  bool Remove(int id) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
      if (it->first == id) {
        handlers_.erase(it);
        return true;
      }
    }
    return false;
  }
  std::size_t count() const { return handlers_.size(); }

  void Raise(Args... args) const {
    const auto snapshot = handlers_;
    for (const auto& entry : snapshot) entry.second(args...);
  }

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int nextId_ = 1;
};

}  // namespace game
