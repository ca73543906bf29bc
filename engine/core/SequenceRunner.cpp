#include "engine/core/SequenceRunner.h"

#include <algorithm>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {

SequenceRunner::~SequenceRunner() {
  for (Entry& e : entries_) {
    if (e.handle) e.handle.destroy();
  }
}

void SequenceRunner::Start(Component& owner, std::string name, Sequence sequence, double now,
                           std::int64_t frame) {
  Sequence::Handle handle = sequence.Release();
  if (!handle) return;
  Entry e;
  e.target = Ref<Component>(&owner);
  e.owner = &owner;
  e.name = std::move(name);
  e.handle = handle;
  entries_.push_back(std::move(e));
  // Index, not reference: the first step may start further sequences and grow the list.
  const std::size_t index = entries_.size() - 1;
  if (!Step(entries_[index], now, frame)) Retire(entries_[index]);
  if (depth_ == 0) Compact();
}

void SequenceRunner::Stop(const Component& owner, std::string_view name) {
  for (Entry& e : entries_) {
    if (e.owner != &owner || e.name != name || !e.handle) continue;
    if (e.stepping) {
      e.stopRequested = true;  // destroyed once it suspends
    } else {
      Retire(e);
    }
  }
}

void SequenceRunner::StopAll(const Component& owner) {
  for (Entry& e : entries_) {
    if (e.owner != &owner || !e.handle) continue;
    if (e.stepping) {
      e.stopRequested = true;
    } else {
      Retire(e);
    }
  }
}

bool SequenceRunner::IsRunning(const Component& owner, std::string_view name) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return e.handle && !e.stopRequested && e.owner == &owner && e.name == name;
  });
}

std::size_t SequenceRunner::runningCount() const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) {
    return e.handle && !e.stopRequested;
  }));
}

void SequenceRunner::Run(double now, std::int64_t frame) {
  // Sequences started during this pass have taken their first step already and wait for the
  // next frame; the count is fixed before the pass for that reason.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = entries_[i];
    if (!e.handle || e.stopRequested) continue;
    Component* owner = e.target.get();
    if (!owner || owner->destroyPending()) {
      Retire(entries_[i]);
      continue;
    }
    if (e.lastStepFrame >= frame) continue;
    const Sequence::promise_type& promise = e.handle.promise();
    // The tolerance keeps a wait that ends exactly on a frame from missing it by rounding.
    if (promise.wait == Sequence::Wait::Seconds && now + 1e-9 < e.until) continue;
    if (!Step(entries_[i], now, frame)) Retire(entries_[i]);
  }
  Compact();
}

bool SequenceRunner::Step(Entry& entry, double now, std::int64_t frame) {
  Sequence::Handle handle = entry.handle;
  Entry* current = &entry;
  const std::size_t index = static_cast<std::size_t>(current - entries_.data());
  current->stepping = true;
  current->lastStepFrame = frame;
  handle.promise().wait = Sequence::Wait::None;
  ++depth_;
  handle.resume();
  --depth_;
  // The step may have grown the list and moved the entry.
  Entry& after = entries_[index];
  after.stepping = false;
  Sequence::promise_type& promise = handle.promise();
  if (promise.failed && log_) {
    log_->Error("timed sequence '" + after.name + "' stopped by an unhandled exception");
  }
  if (handle.done() || promise.failed || after.stopRequested) return false;
  if (promise.wait == Sequence::Wait::Seconds) after.until = now + promise.seconds;
  return true;
}

void SequenceRunner::Retire(Entry& entry) {
  if (entry.handle) {
    entry.handle.destroy();
    entry.handle = nullptr;
  }
}

void SequenceRunner::Compact() {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [](const Entry& e) { return !e.handle; }),
                 entries_.end());
}

}  // namespace engine
