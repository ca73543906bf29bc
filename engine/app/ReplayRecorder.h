#pragma once
// Records replays of a run. In play (`Span::Games`) each scene load asks the program's hooks
// whether a game starts there; a recording runs from that load to the game's end (over, another
// scene loaded, or the run ends) and is handed to the program to keep. Under the runner's
// --record (`Span::WholeRun`) one recording covers the whole run from its first scene.
//
// Along the way it adds the program's state hash as a check every second of game time and at
// the end; a replay compares the same checks (ReplayRun.cpp).

#include <functional>
#include <memory>
#include <string_view>

#include "engine/app/ReplayHooks.h"
#include "engine/input/InputJournal.h"

namespace engine {

class Engine;

class ReplayRecorder {
 public:
  enum class Span { Games, WholeRun };
  using Keep = std::function<void(InputJournal&&)>;

  // Games: registers itself with the engine's scene loads. `keep` receives each finished
  // recording.
  ReplayRecorder(Engine& engine, Span span, Keep keep);
  ~ReplayRecorder();  // finishes a recording under way
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // WholeRun: starts the recording, just before `scene` loads, seeded with `seed`.
  void StartRun(std::string_view scene, std::uint32_t seed);
  // After every frame: the second's check, and the end of a game.
  void AfterFrame();
  // Ends the recording under way (a final check) and hands it over.
  void Finish();
  bool recording() const { return journal_ != nullptr; }

 private:
  void OnSceneLoad(std::string_view scene);
  void Start(std::string_view scene, ReplayTags tags, std::uint32_t seed);
  void Check();

  Engine& engine_;
  Span span_;
  Keep keep_;
  std::unique_ptr<InputJournal> journal_;
  double startTime_ = 0.0;
  std::int64_t nextSecond_ = 1;
};

}  // namespace engine
