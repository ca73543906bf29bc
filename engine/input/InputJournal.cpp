/*
 * Reads and writes journal tags by linear search, and feeds recorded events back into Input
 * through a cursor that only moves forward.
 */
#include "engine/input/InputJournal.h"

namespace engine {

std::string InputJournal::Tag(const std::string& key) const {
  for (const auto& [k, v] : tags) {
    if (k == key) return v;
  }
  return {};
}

void InputJournal::SetTag(const std::string& key, std::string value) {
  for (auto& [k, v] : tags) {
    if (k == key) {
      v = std::move(value);
      return;
    }
  }
  tags.emplace_back(key, std::move(value));
}

void JournalPlayer::QueueFrame(std::int64_t frame, Input& input) {
  // Events of frames already run (a player started late) are skipped, never queued out of turn.
  while (nextEvent_ < journal_.events.size() && journal_.events[nextEvent_].frame < frame) ++nextEvent_;
  // Relies on events being in frame order. Asking for the same or an earlier frame again queues
  // nothing.
  while (nextEvent_ < journal_.events.size() && journal_.events[nextEvent_].frame == frame) {
    input.Queue(journal_.events[nextEvent_++].event);
  }
}

double JournalPlayer::FrameStep(std::int64_t frame) const {
  // With three recorded steps, frames 0 to 2 are valid; others get a zero step.
  if (frame < 0 || frame >= journal_.frameCount()) return 0.0;
  return journal_.frameSteps[static_cast<std::size_t>(frame)];
}

}  // namespace engine
