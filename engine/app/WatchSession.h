#pragma once
// A replay watched while the player's engine stands aside (the windowed and headless runs run no
// frames for it meanwhile, so its clock and state stand still). Building the playback engine
// reseeds the process's clock seeds; the session puts them back when it ends.

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/app/ReplayViewer.h"
#include "engine/core/Random.h"

namespace engine {

class SdlPlatform;

class WatchSession {
 public:
  // Nothing when the file cannot be played: the player's log says why, and the game goes on.
  // `setUp` gives each playback engine its renderer (none: the null renderer).
  static std::unique_ptr<WatchSession> Open(Engine& player, const std::filesystem::path& file,
                                            std::function<void(Engine&)> setUp);
  ~WatchSession();
  WatchSession(const WatchSession&) = delete;
  WatchSession& operator=(const WatchSession&) = delete;

  ReplayViewer& viewer() { return *viewer_; }

 private:
  WatchSession() = default;
  ClockSeedsSnapshot seeds_ = SaveClockSeeds();
  std::unique_ptr<ReplayViewer> viewer_;
};

// A set-up for playback engines drawn in the platform's window: a GL renderer of their own on its
// context (it uploads its own meshes and textures).
std::function<void(Engine&)> WindowRendererSetUp(SdlPlatform& platform);

}  // namespace engine
