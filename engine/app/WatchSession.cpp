/*
 * Plays a replay in an engine of its own, built from a copy of the player's options, and supplies
 * the callback that gives such an engine a GL renderer for the window.
 */
#include "engine/app/WatchSession.h"

#include <string>

#include "engine/app/SdlPlatform.h"
#include "engine/render/GlRendererFactory.h"

namespace engine {

std::unique_ptr<WatchSession> WatchSession::Open(Engine& player, const std::filesystem::path& file,
                                                 std::function<void(Engine&)> setUp) {
  // The constructor saves the clock seeds, so the session must exist before ReplayViewer::Open
  // builds an engine that reseeds them.
  std::unique_ptr<WatchSession> session(new WatchSession());
  EngineOptions options = player.options();
  options.afterFrame = nullptr;
  std::string error;
  session->viewer_ = ReplayViewer::Open(file, std::move(options), error, std::move(setUp));
  if (!session->viewer_) {
    player.log().Warning(error);
    return nullptr;  // the seeds are put back here too
  }
  return session;
}

WatchSession::~WatchSession() {
  // Reset by hand because members are destroyed after this body, which would be after the seeds
  // were restored.
  viewer_.reset();
  RestoreClockSeeds(seeds_);
}

std::function<void(Engine&)> WindowRendererSetUp(SdlPlatform& platform) {
  // Holds the platform by reference, so the platform must outlive the callback.
  return [&platform](Engine& playback) {
    GlRendererOptions glOptions;
    glOptions.drawableSize = platform.drawableSize();
    glOptions.log = &playback.log();
    std::string error;
    if (std::unique_ptr<Renderer> renderer = CreateGlRenderer(glOptions, error)) {
      playback.SetRenderer(std::move(renderer));
    } else {
      playback.log().Warning("the replay cannot be drawn: " + error);
    }
  };
}

}  // namespace engine
