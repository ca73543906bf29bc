#pragma once
// Runs the timed sequences of every component: one step per frame at most, after the frame
// updates, on game time.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace engine {

class Component;
class Log;

class SequenceRunner {
 public:
  explicit SequenceRunner(Log* log = nullptr) : log_(log) {}
  ~SequenceRunner();
  SequenceRunner(const SequenceRunner&) = delete;
  SequenceRunner& operator=(const SequenceRunner&) = delete;

  // Registers the sequence and takes its first step now (`now`: game time; `frame`: the frame
  // number, so that it does not step again in the same frame).
  void Start(Component& owner, std::string name, Sequence sequence, double now,
             std::int64_t frame);
  void Stop(const Component& owner, std::string_view name);
  void StopAll(const Component& owner);
  bool IsRunning(const Component& owner, std::string_view name) const;
  std::size_t runningCount() const;

  // Steps every sequence whose wait is over.
  void Run(double now, std::int64_t frame);

 private:
  struct Entry {
    Ref<Component> target;
    const Component* owner = nullptr;
    std::string name;
    Sequence::Handle handle;
    double until = 0.0;
    std::int64_t lastStepFrame = 0;
    bool stopRequested = false;
    bool stepping = false;
  };
  // Takes one step; false when the sequence is over (finished, failed or stopped).
  bool Step(Entry& entry, double now, std::int64_t frame);
  void Retire(Entry& entry);
  void Compact();

  Log* log_;
  std::vector<Entry> entries_;
  int depth_ = 0;  // steps in progress (a step may start or stop other sequences)
};

}  // namespace engine
