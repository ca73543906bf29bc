#include "engine/core/Scheduler.h"

#include <algorithm>
#include <utility>

#include "engine/core/Component.h"

namespace engine {

namespace {
// A call that keeps rescheduling itself into the same instant must not hang the frame.
constexpr int kMaxCallsPerRun = 100000;
// Game time is a sum of frame times; a call due "at the same time" as a frame must not miss it
// by a rounding error.
constexpr double kTimeTolerance = 1e-9;
}  // namespace

void Scheduler::Schedule(Component& target, std::string name, Call call, double due,
                         double interval) {
  Entry e;
  e.target = Ref<Component>(&target);
  e.owner = &target;
  e.name = std::move(name);
  e.call = std::move(call);
  e.due = due;
  e.interval = interval;
  e.order = nextOrder_++;
  entries_.push_back(std::move(e));
}

void Scheduler::Cancel(const Component& target, std::string_view name) {
  for (Entry& e : entries_) {
    if (e.owner == &target && e.name == name) e.cancelled = true;
  }
}

void Scheduler::CancelAll(const Component& target) {
  for (Entry& e : entries_) {
    if (e.owner == &target) e.cancelled = true;
  }
}

bool Scheduler::IsScheduled(const Component& target, std::string_view name) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return !e.cancelled && e.owner == &target && e.name == name && e.target.get();
  });
}

std::size_t Scheduler::pendingCount() const {
  return static_cast<std::size_t>(std::count_if(
      entries_.begin(), entries_.end(), [](const Entry& e) { return !e.cancelled; }));
}

void Scheduler::Run(double now) {
  for (int calls = 0; calls < kMaxCallsPerRun; ++calls) {
    // The earliest due entry; the list is short (a few per behaviour), so a scan is cheapest.
    std::size_t best = entries_.size();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const Entry& e = entries_[i];
      if (e.cancelled || e.due > now + kTimeTolerance) continue;
      if (best == entries_.size() || e.due < entries_[best].due ||
          (e.due == entries_[best].due && e.order < entries_[best].order)) {
        best = i;
      }
    }
    if (best == entries_.size()) break;

    Component* target = entries_[best].target.get();
    if (!target || target->destroyPending()) {
      entries_[best].cancelled = true;
      continue;
    }
    Call call = entries_[best].call;  // the entry may move while the call schedules more
    if (entries_[best].interval < 0.0) {
      entries_[best].cancelled = true;
    } else if (entries_[best].interval == 0.0) {
      // Next frame: beyond this one even with the tolerance.
      entries_[best].due = now + 2.0 * kTimeTolerance;
      entries_[best].order = nextOrder_++;
    } else {
      entries_[best].due += entries_[best].interval;
    }
    call(*target);
  }
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [](const Entry& e) { return e.cancelled || !e.target.get(); }),
                 entries_.end());
}

}  // namespace engine
