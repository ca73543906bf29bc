#pragma once
// Scheduled calls: an operation of a component, called by name after a delay, once or
// repeating, on game time. The scheduler only advances when the frame loop hands it the time,
// so a time scale of 0 stops it exactly.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;

class Scheduler {
 public:
  using Call = std::function<void(Component&)>;

  // `interval` < 0 means once. An interval of 0 repeats once per frame.
  void Schedule(Component& target, std::string name, Call call, double due, double interval);
  void Cancel(const Component& target, std::string_view name);
  void CancelAll(const Component& target);
  bool IsScheduled(const Component& target, std::string_view name) const;
  std::size_t pendingCount() const;

  // Runs every call due at or before `now`, earliest first (ties in the order they were
  // scheduled); a repeating call that fell behind catches up, one call per interval.
  void Run(double now);

 private:
  struct Entry {
    Ref<Component> target;
    const Component* owner = nullptr;  // identity for cancelling, even after destruction
    std::string name;
    Call call;
    double due = 0.0;
    double interval = -1.0;
    std::uint64_t order = 0;
    bool cancelled = false;
  };
  std::vector<Entry> entries_;
  std::uint64_t nextOrder_ = 0;
};

}  // namespace engine
