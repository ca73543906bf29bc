#pragma once
// Watching a replay in the window: a ReplayPlayback driven by the real frame time, the viewer's
// own controls (keys, pad, mouse and touch on its bar; live input never reaches the replay) and
// the bar drawn over the picture: time / length, progress (click to scrub), pause and speed.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/ReplayPlayback.h"
#include "engine/input/Input.h"
#include "engine/render/Overlay.h"
#include "engine/ui/Font.h"
#include "engine/ui/Rect2D.h"

namespace engine {

class ReplayViewer final : public Overlay {
 public:
  // Nothing, with `error` naming the file and the fault, when it cannot be played. `setUp` runs
  // on every engine the playback builds (the window's renderer is given there).
  static std::unique_ptr<ReplayViewer> Open(const std::filesystem::path& file, EngineOptions options,
                                            std::string& error, std::function<void(Engine&)> setUp = nullptr);
  ~ReplayViewer() override;

  // The viewer's controls: device events are queued here, never into the replay.
  Input& controls() { return controls_; }
  // One frame of watching: the controls' events, then `realSeconds` of the replay, then drawing.
  void RunFrame(double realSeconds);
  bool leaving() const { return leaving_; }
  ReplayPlayback& playback() { return *playback_; }
  // The views: the replay's own, the program's camera objects (ReplayHooks::viewerCameras) and
  // an orbit around its focus object. C / pad Y / the bar's camera button go to the next.
  int cameraCount() const;
  int camera() const { return camera_; }
  std::string cameraLabel() const;
  // The bar's parts in pixels for a screen of `screen` (origin bottom left).
  struct Layout {
    Rect2D bar, close, pause, slower, faster, camera, progress;
  };
  static Layout LayOut(Vec2 screen);

  // Overlay
  int sortOrder() const override { return 1000; }
  void BuildDrawList(DrawList2D& list, Vec2 screenSize) override;

 private:
  explicit ReplayViewer(std::unique_ptr<ReplayPlayback> playback);
  void HandleControls();
  void Press(Vec2 at, Vec2 screen);
  void Scrub(double seconds);
  void AttachBar();
  void Orbit();
  void ApplyCamera();
  bool OnBar(Vec2 at) const;

  std::unique_ptr<ReplayPlayback> playback_;
  Input controls_;
  std::shared_ptr<Font> font_;
  bool leaving_ = false;
  int camera_ = 0;
  float orbitYaw_ = 200.0f, orbitPitch_ = 25.0f, orbitDistance_ = 7.0f;  // degrees, metres
  bool dragging_ = false;  // a drag that began off the bar turns the orbit
  Vec2 lastMouse_{0.0f};
  float lastPinch_ = 0.0f;
};

}  // namespace engine
