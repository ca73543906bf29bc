/*
 * Opens a journal on the state a game begins from and closes it when the game ends. A scene load
 * or StartRun leads to Start, where the engine copies its clock, window, prefs and input state
 * into the journal before reseeding. AfterFrame then adds state checks until Finish detaches the
 * journal and hands it on. The input queue is given a pointer to the recorder's own journal, so
 * StopJournal must come before that journal is given away.
 */
#include "engine/app/ReplayRecorder.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/app/Engine.h"

namespace engine {

void Engine::Reseed(std::uint32_t seed) {
  random_.Seed(seed);
  UseDeterministicClockSeeds(seed);
  reseeded_ = true;
}

void Engine::StartJournal(InputJournal& journal, std::uint32_t seed) {
  JournalStart& start = journal.start;
  start.seed = seed;
  start.windowSize = renderer_->screenSize();
  start.realWallClock = time_.wallClockKind() == Time::WallClockKind::Real;
  const Time::State t = time_.state();
  start.timeScale = t.timeScale;
  start.time = t.time;
  start.unscaledTime = t.unscaledTime;
  start.physicsAccumulator = t.physicsAccumulator;
  start.wallClock = t.wallClock;
  // Started within a frame (a scene load at its end): the recording begins with the next one.
  start.frameCount = t.frameCount + (time_.frameInProgress() ? 1 : 0);
  start.prefs.clear();
  for (const PrefStore::Entry& e : prefs_.Entries()) {
    start.prefs.push_back({e.key, e.type == PrefStore::Type::Float, e.intValue, e.floatValue});
  }
  start.input = input_.state();
  Reseed(seed);
  input_.SetJournal(&journal);
}

void Engine::StopJournal() {
  if (!input_.journal()) return;
  input_.SetJournal(nullptr);
  // The next game draws a seed of its own, not the next one of this game's stream.
  if (!options_.seed) UseDeterministicClockSeeds(std::nullopt);
}

bool Engine::RestoreJournalStart(const JournalStart& start, std::string& error) {
  Time::State t;
  t.timeScale = start.timeScale;
  t.time = start.time;
  t.unscaledTime = start.unscaledTime;
  t.physicsAccumulator = start.physicsAccumulator;
  t.wallClock = start.wallClock;
  t.frameCount = start.frameCount;
  if (!time_.Restore(t)) {
    error = "the clock it starts from is not one a run could have";
    return false;
  }
  // Written as a negated test so that a NaN size, which fails both comparisons, is refused along
  // with 0x0.
  if (!(start.windowSize.x >= 1.0f && start.windowSize.y >= 1.0f)) {
    error = fmt::format("the window size {}x{} is not one a window could have", start.windowSize.x,
                        start.windowSize.y);
    return false;
  }
  renderer_->SetScreenSize(start.windowSize);
  input_.Restore(start.input);
  prefs_.DeleteAll();
  for (const JournalPref& p : start.prefs) {
    if (p.isFloat) {
      prefs_.SetFloat(p.key, p.floatValue);
    } else {
      prefs_.SetInt(p.key, p.intValue);
    }
  }
  Reseed(start.seed);
  return true;
}

ReplayRecorder::ReplayRecorder(Engine& engine, Span span, Keep keep)
    : engine_(engine), span_(span), keep_(std::move(keep)) {
  if (span_ == Span::Games) {
    engine_.scenes().SetBeforeLoad([this](std::string_view scene) { OnSceneLoad(scene); });
  }
}

// The scene hook captures this recorder, so it is removed before the object goes. The engine must
// outlive the recorder, as both steps use it.
ReplayRecorder::~ReplayRecorder() {
  if (span_ == Span::Games) engine_.scenes().SetBeforeLoad(nullptr);
  Finish();
}

void ReplayRecorder::OnSceneLoad(std::string_view scene) {
  Finish();
  const ReplayHooks& hooks = engine_.options().replay;
  if (!hooks.gameStarts) return;
  std::optional<ReplayTags> tags = hooks.gameStarts(engine_, scene);
  if (!tags) return;
  Start(scene, std::move(*tags), ClockSeed());
}

// Unlike a scene load in play, a gameStarts hook that returns no tags does not stop the recording:
// it goes on with an empty set.
void ReplayRecorder::StartRun(std::string_view scene, std::uint32_t seed) {
  Finish();
  const ReplayHooks& hooks = engine_.options().replay;
  std::optional<ReplayTags> tags;
  if (hooks.gameStarts) tags = hooks.gameStarts(engine_, scene);
  Start(scene, tags.value_or(ReplayTags{}), seed);
}

void ReplayRecorder::Start(std::string_view scene, ReplayTags tags, std::uint32_t seed) {
  journal_ = std::make_unique<InputJournal>();
  journal_->tags = std::move(tags);
  journal_->SetTag("scene", std::string(scene));
  journal_->SetTag("version", engine_.options().programVersion);
  engine_.StartJournal(*journal_, seed);
  startTime_ = journal_->start.time;
  nextSecond_ = 1;
}

// Hashes the state after the last journalled frame; journal_ must be set. A journal with no frames
// gets no check, and a frame gets one at most: RunReplay compares a single check per frame, so a
// duplicate would hold up the ones behind it.
void ReplayRecorder::Check() {
  const ReplayHooks& hooks = engine_.options().replay;
  const std::int64_t frame = journal_->nextFrame() - 1;
  if (frame < 0 || !hooks.stateHash) return;
  if (!journal_->checks.empty() && journal_->checks.back().frame == frame) return;
  journal_->AddCheck(frame, hooks.stateHash(engine_));
}

void ReplayRecorder::AfterFrame() {
  if (!journal_) return;
  const double elapsed = engine_.time().time() - startTime_;
  if (elapsed >= static_cast<double>(nextSecond_)) {
    Check();
    // Whole seconds jumped by a long frame are passed over: with nextSecond_ at 2 and 3.4 s
    // elapsed, one check is added and the next is due at 4.
    nextSecond_ = static_cast<std::int64_t>(std::floor(elapsed)) + 1;
  }
  const ReplayHooks& hooks = engine_.options().replay;
  if (span_ == Span::Games && hooks.gameOver && hooks.gameOver(engine_)) Finish();
}

void ReplayRecorder::Finish() {
  if (!journal_) return;
  engine_.StopJournal();
  Check();
  const ReplayHooks& hooks = engine_.options().replay;
  if (hooks.gameEnds) hooks.gameEnds(engine_, *journal_);
  // journal_ is empty before keep_ runs, so recording() is already false there and a nested Finish
  // returns at once.
  std::unique_ptr<InputJournal> done = std::move(journal_);
  if (done->frameCount() > 0 && keep_) keep_(std::move(*done));
}

}  // namespace engine
