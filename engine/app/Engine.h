#pragma once
// The engine assembled: every service, the world, the scenes and the backends, and one frame
// in the documented order (FrameLoop.cpp).

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/app/ReplayHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputJournal.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Quality.h"
#include "engine/render/Renderer.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneManager.h"

namespace engine {

struct EngineOptions {
  bool headless = false;
  ProjectSettings project;
  std::vector<std::filesystem::path> contentRoots;
  // The program's name: the folder of its files in the user's data, config and state folders.
  std::string programName;
  std::string programVersion;  // written into replays
  // The preference file; empty: the default place in the user's data folder.
  std::filesystem::path prefsFile;
  std::optional<std::uint32_t> seed;
  // Keeps the saved state in memory only, whatever the file options say (a replay plays on the
  // state it recorded and must not touch the player's).
  bool memoryPrefs = false;
  // The device is played mainly by touch (the platform tells: see Application::touchFirst).
  bool touchFirst = false;
  // The debounce clock: none for the run's own kind (virtual headless, real windowed).
  std::optional<Time::WallClockKind> wallClock;
  Log::Sink logSink;
  QualitySettings quality = DefaultQualitySettings();  // the project's [[quality]] levels
  ReplayHooks replay;  // the program's recorded games
  // The runs call it once the engine is built, just before the first scene loads (the
  // program's own options take effect there).
  std::function<void(class Engine&)> beforeFirstScene;
  // Optional: called at the end of every frame, after rendering.
  std::function<void(class Engine&)> afterFrame;
};

class Engine final : public Application {
 public:
  explicit Engine(EngineOptions options);
  ~Engine() override;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // One frame of `unscaledSeconds` of real (or fixed) time.
  void RunFrame(double unscaledSeconds);
  // The window gained or lost focus: behaviours hear of it, audio pauses, keys are released.
  void SetFocus(bool focused);

  // --- Journals (ReplayRecorder.cpp) ------------------------------------------------------
  // Starts recording into `journal` from the next frame: notes how the run stands now (the
  // clock, the screen, the saved state) and seeds the shared random source and every clock
  // seed with `seed`, so that what the simulation draws can be drawn again.
  void StartJournal(InputJournal& journal, std::uint32_t seed);
  // Stops the recording (nothing when none runs); clock seeds come from the clock again (or
  // from --seed).
  void StopJournal();
  // Puts the run where a journal's recording started, outside a frame, before the scene loads.
  // False, with `error` set, for a start no run could have had.
  bool RestoreJournalStart(const JournalStart& start, std::string& error);
  // Seeds the shared source and every clock seed (what a recorded game starts with).
  void Reseed(std::uint32_t seed);

  // Application
  void Quit() override { quitRequested_ = true; }
  void OpenUrl(std::string_view url) override;
  bool headless() const override { return options_.headless; }
  bool touchFirst() const override { return options_.touchFirst; }
  void WatchReplay(const std::filesystem::path& file) override;
  // The replay asked for since the last call, if any (the windowed run takes it after a frame).
  std::optional<std::filesystem::path> TakeWatchRequest();
  bool quitRequested() const { return quitRequested_; }

  // Backends: null ones until the platform supplies real ones (before the first scene loads).
  void SetRenderer(std::unique_ptr<Renderer> renderer);
  void SetAudio(std::unique_ptr<AudioSystem> audio);
  void SetPhysics(std::unique_ptr<PhysicsSystem> physics);
  // Opens URLs in windowed runs (the platform layer sets it).
  void SetUrlOpener(std::function<void(std::string_view)> opener) { urlOpener_ = std::move(opener); }

  Log& log() { return log_; }
  Time& time() { return time_; }
  RandomSource& random() { return random_; }
  Input& input() { return input_; }
  PrefStore& prefs() { return prefs_; }
  AssetLibrary& assets() { return assets_; }
  World& world() { return world_; }
  SceneManager& scenes() { return scenes_; }
  Renderer& renderer() { return *renderer_; }
  AudioSystem& audio() { return *audio_; }
  PhysicsSystem* physics() { return physics_.get(); }
  const Services& services() const { return services_; }
  const EngineOptions& options() const { return options_; }

 private:
  EngineOptions options_;
  Log log_;
  Time time_;
  RandomSource random_;
  Input input_;
  PrefStore prefs_;
  AssetLibrary assets_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<AudioSystem> audio_;
  std::unique_ptr<PhysicsSystem> physics_;
  std::function<void(std::string_view)> urlOpener_;
  Services services_;
  // Only stores a reference to the world; declared first so the world can name it.
  SceneManager scenes_;
  // Declared after the services it uses, so it is destroyed (calling OnDestroy) before them.
  World world_;
  void PublishServices();

  bool quitRequested_ = false;
  std::optional<std::filesystem::path> watchRequest_;
  bool audioPausedByFocus_ = false;
  bool reseeded_ = false;
};

}  // namespace engine
