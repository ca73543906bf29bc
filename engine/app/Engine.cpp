/*
 * Builds an engine from its options, replaces its backends and takes it down. Construction starts
 * with null rendering and audio, then applies the seed, axes, physics, content roots and
 * preferences. Each change of backend ends in PublishServices, which hands the world fresh
 * pointers. Focus changes and replay requests are only queued or stored here, for the frame loop
 * and the run to pick up.
 */
#include "engine/app/Engine.h"

#include <fmt/format.h>

#include "engine/physics/BulletPhysics.h"

namespace engine {

namespace {

// Takes addresses only: scenes is not constructed yet when the constructor calls this, so nothing
// may be called through it here. The backend pointers are filled in later by PublishServices.
Services MakeServices(Log& log, Time& time, RandomSource& random, Input& input, PrefStore& prefs,
                      SceneManager& scenes, Application& application, AssetLibrary& assets) {
  Services s;
  s.log = &log;
  s.time = &time;
  s.random = &random;
  s.input = &input;
  s.prefs = &prefs;
  s.scenes = &scenes;
  s.application = &application;
  s.assets = &assets;
  return s;
}

}  // namespace

// options_ is declared first, so the later initialisers read it and not the moved-from parameter.
// With no wallClock given, headless picks Virtual and windowed picks Real.
Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      time_(options_.project.time,
            options_.wallClock.value_or(options_.headless ? Time::WallClockKind::Virtual : Time::WallClockKind::Real)),
      prefs_([this](const std::string& line) { log_.Write(line); }),
      renderer_(std::make_unique<NullRenderer>()),
      audio_(std::make_unique<NullAudio>()),
      services_(MakeServices(log_, time_, random_, input_, prefs_, scenes_, *this, assets_)),
      scenes_(world_, log_),
      world_(services_) {
  if (options_.logSink) log_.SetSink(options_.logSink);
  if (options_.seed) {
    random_.Seed(*options_.seed);
    UseDeterministicClockSeeds(*options_.seed);
  }
  for (const AxisDefinition& axis : options_.project.axes) input_.axes().Define(axis);
  renderer_->SetQualityLevels(options_.quality);
  // Physics is always real: game logic depends on it, headless or not.
  std::vector<std::string> physicsErrors;
  physics_ = CreatePhysicsSystem(log_, options_.project.Section("physics"), options_.project.source,
                                 physicsErrors);
  // These do not stop construction; RunMain reads the same section beforehand and exits on a
  // problem.
  for (const std::string& e : physicsErrors) log_.Error(e);
  scenes_.SetContentRoots(options_.contentRoots);
  scenes_.SetAssetLoader(&assets_);
  assets_.SetContentRoots(options_.contentRoots);
  PublishServices();
  scenes_.SetLayerNames(options_.project.layerNames);
  if (options_.memoryPrefs) {
    // Nothing to open: the store stays in memory.
  } else if (!options_.prefsFile.empty()) {
    prefs_.Open(options_.prefsFile);
  } else if (!options_.programName.empty()) {
    prefs_.Open(PrefStore::DefaultPath(options_.programName));
  } else {
    // No file and no program to name a folder after: nothing to save into.
    log_.Error("preferences: no file and no program name given; the saved state is not kept");
  }
}

Engine::~Engine() {
  // Behaviours' OnDestroy may still write preferences; the store flushes when it goes.
  world_.DestroyAllExceptSurvivors();
  prefs_.EndFrame();
  prefs_.Flush();
  // The clock seeding is not held in this object, so without this reset it would outlast the
  // engine.
  if (options_.seed || reseeded_) UseDeterministicClockSeeds(std::nullopt);
}

void Engine::PublishServices() {
  services_.renderer = renderer_.get();
  services_.audio = audio_.get();
  services_.physics = physics_.get();
  services_.poses = physics_.get();
  world_.SetServices(services_);
}

void Engine::SetRenderer(std::unique_ptr<Renderer> renderer) {
  // Must not be null. The old renderer dies here, leaving the world's pointer stale until
  // PublishServices, and the new one has not seen the quality levels yet.
  renderer_ = std::move(renderer);
  renderer_->SetQualityLevels(options_.quality);
  PublishServices();
}

void Engine::SetAudio(std::unique_ptr<AudioSystem> audio) {
  audio_ = std::move(audio);
  PublishServices();
}

void Engine::SetPhysics(std::unique_ptr<PhysicsSystem> physics) {
  // Null is allowed here, unlike for the other backends: RunFrame tests physics_ before using it.
  physics_ = std::move(physics);
  PublishServices();
}

void Engine::OpenUrl(std::string_view url) {
  if (urlOpener_ && !options_.headless) {
    urlOpener_(url);
  } else {
    log_.Write(fmt::format("open URL: {}", url));
  }
}

void Engine::WatchReplay(const std::filesystem::path& file) {
  log_.Write(fmt::format("watch replay: {}", file.string()));
  watchRequest_ = file;
}

std::optional<std::filesystem::path> Engine::TakeWatchRequest() {
  std::optional<std::filesystem::path> request = std::move(watchRequest_);
  // A moved-from optional still holds a value, so without the reset the next call would report a
  // request again.
  watchRequest_.reset();
  return request;
}

void Engine::SetFocus(bool focused) {
  input_.Queue(InputEvent::FocusChange(focused));
}

}  // namespace engine
