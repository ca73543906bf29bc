/*
 * Turns the viewer's own input into commands for a ReplayPlayback, picks the camera it is seen
 * through and draws the control bar. Each RunFrame handles the controls first, then sets the
 * camera, then advances the replay, so a command takes effect in the frame it arrives. LayOut is
 * the one source of the bar's geometry: Press tests clicks against it and BuildDrawList draws from
 * it. A seek may replace the playback's engine, so the engine and its renderer are fetched anew
 * through playback_ rather than stored, and the bar is attached again after each seek.
 */
#include "engine/app/ReplayViewer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "engine/app/ReplayFile.h"
#include "engine/input/KeyCodes.h"
#include "engine/render/DrawList2D.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/TextLayout.h"

namespace engine {
namespace {

constexpr double kScrubSeconds = 5.0;
// Gamepad buttons as the engine numbers them (engine/app/GamepadInput.h).
constexpr int kPadA = 0, kPadB = 1, kPadY = 3, kPadLeftShoulder = 4, kPadRightShoulder = 5, kPadUp = 11, kPadDown = 12;

// The HUD's look: a dark translucent panel, white labels, the accent for what is active.
constexpr Colour kPanel{0.05f, 0.07f, 0.10f, 0.78f};
constexpr Colour kButton{0.16f, 0.19f, 0.24f, 0.95f};
constexpr Colour kTrack{0.30f, 0.33f, 0.38f, 1.0f};
constexpr Colour kAccent{1.0f, 0.74f, 0.18f, 1.0f};
constexpr Colour kLabel{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Colour kShadow{0.0f, 0.0f, 0.0f, 0.7f};

// Minutes, seconds and tenths, cut off rather than rounded: 75.38 s is 753 tenths and gives
// "1:15.3". Negative times show as zero, and minutes run on past 59.
std::string Clock(double seconds) {
  const int tenths = static_cast<int>(std::floor(std::max(seconds, 0.0) * 10.0));
  return fmt::format("{}:{:02}.{}", tenths / 600, (tenths / 10) % 60, tenths % 10);
}

// The cast drops any fraction, which suits kSpeeds, whose values from 1 up are whole: 0.25 gives
// "0.25x" and 2.0 gives "2x".
std::string SpeedLabel(double speed) {
  return speed < 1.0 ? fmt::format("{:g}x", speed) : fmt::format("{}x", static_cast<int>(speed));
}

}  // namespace

std::unique_ptr<ReplayViewer> ReplayViewer::Open(const std::filesystem::path& file, EngineOptions options,
                                                 std::string& error, std::function<void(Engine&)> setUp) {
  std::string problem;
  std::optional<InputJournal> journal = ReadReplayFile(file, problem);
  if (!journal) {
    error = fmt::format("cannot watch the replay {}: {}", file.string(), problem);
    return nullptr;
  }
  std::unique_ptr<ReplayPlayback> playback =
      ReplayPlayback::Open(std::move(*journal), std::move(options), problem, std::move(setUp));
  if (!playback) {
    error = fmt::format("cannot watch the replay {}: {}", file.string(), problem);
    return nullptr;
  }
  // The constructor is private, so std::make_unique cannot reach it.
  std::unique_ptr<ReplayViewer> viewer(new ReplayViewer(std::move(playback)));
  viewer->AttachBar();
  return viewer;
}

ReplayViewer::ReplayViewer(std::unique_ptr<ReplayPlayback> playback) : playback_(std::move(playback)) {
  font_ = Font::FromFile(DefaultFontFile());
  if (!font_) font_ = Font::Simple();
}

// The renderer was given a bare pointer to this viewer, so it must be taken back before the viewer
// goes; playback_ still exists while this body runs.
ReplayViewer::~ReplayViewer() { playback_->engine().renderer().RemoveOverlay(this); }

// Scrubbing back builds a new engine (and renderer): the bar follows it (adding twice is none).
void ReplayViewer::AttachBar() { playback_->engine().renderer().AddOverlay(this); }

ReplayViewer::Layout ReplayViewer::LayOut(Vec2 screen) {
  // Sized for 720p and scaled with the height; buttons stay at least 48 px there.
  const float u = std::max(screen.y / 720.0f, 0.5f);
  // The scale stops shrinking at 360 px of height, where u is 0.5 and a button is 24 px. At
  // 1280x720 the bar spans x 16 to 1264 and y 16 to 80.
  const float margin = 16.0f * u, height = 64.0f * u, button = 48.0f * u, gap = 8.0f * u;
  Layout l;
  l.bar = Rect2D{Vec2(margin, margin), Vec2(screen.x - margin, margin + height)};
  const float y0 = l.bar.min.y + (height - button) / 2, y1 = y0 + button;
  float x = l.bar.min.x + gap;
  l.pause = Rect2D{Vec2(x, y0), Vec2(x + button, y1)};
  x += button + gap;
  l.slower = Rect2D{Vec2(x, y0), Vec2(x + button, y1)};
  x += button + gap;
  l.faster = Rect2D{Vec2(x, y0), Vec2(x + button, y1)};
  x += button + gap;
  l.camera = Rect2D{Vec2(x, y0), Vec2(x + 2.5f * button, y1)};
  // The camera button is 2.5 buttons wide, so adding 1.5 here makes x + button below its right
  // edge: 264 + 48 = 312 at 720p.
  x += 1.5f * button;
  l.close = Rect2D{Vec2(l.bar.max.x - gap - button, y0), Vec2(l.bar.max.x - gap, y1)};
  // The track between the speed buttons and the clock (which takes 250 px before the close).
  const float left = x + button + 2 * gap, right = l.close.min.x - 250.0f * u;
  const float mid = (y0 + y1) / 2;
  // On a narrow screen the right end can fall left of the start; the track then stays 1 px wide
  // instead of turning inside out. At 1280x720 it runs from x 328 to 958.
  l.progress = Rect2D{Vec2(left, mid - 10.0f * u), Vec2(std::max(right, left + 1.0f), mid + 10.0f * u)};
  return l;
}

// Moves by seconds of play, turned into a fraction of the length: 12 s into a 60 s replay, -5
// seeks to 7/60. A replay of no length is left alone, as the division would have no meaning. Near
// the ends the fraction can leave 0 to 1 and is passed on as it is.
void ReplayViewer::Scrub(double seconds) {
  const double length = playback_->lengthSeconds();
  if (length <= 0.0) return;
  std::string error;
  if (!playback_->SeekFraction((playback_->seconds() + seconds) / length, error)) {
    playback_->engine().log().Warning(error);
  }
  AttachBar();
}

void ReplayViewer::Press(Vec2 at, Vec2 screen) {
  const Layout l = LayOut(screen);
  if (l.close.Contains(at)) {
    leaving_ = true;
  } else if (l.pause.Contains(at)) {
    playback_->SetPaused(!playback_->paused());
  } else if (l.slower.Contains(at)) {
    playback_->FasterOrSlower(-1);
  } else if (l.faster.Contains(at)) {
    playback_->FasterOrSlower(1);
  } else if (l.camera.Contains(at)) {
    camera_ = (camera_ + 1) % cameraCount();
  } else if (l.progress.Contains(at) || Rect2D{Vec2(l.progress.min.x, l.bar.min.y), Vec2(l.progress.max.x, l.bar.max.y)}.Contains(at)) {
    std::string error;
    // The whole height of the bar above and below the track counts as the track, so only x
    // matters: at 1280x720, x 643 gives (643 - 328) / 630 = 0.5.
    const double fraction = (at.x - l.progress.min.x) / std::max(l.progress.width(), 1.0f);
    if (!playback_->SeekFraction(fraction, error)) playback_->engine().log().Warning(error);
    AttachBar();
  }
}

void ReplayViewer::HandleControls() {
  Input& in = controls_;
  if (in.GetKeyDown(Key::Escape) || in.GetKeyDown(Key::JoystickButton(kPadB))) leaving_ = true;
  if (in.GetKeyDown(Key::Space) || in.GetKeyDown(Key::JoystickButton(kPadA))) playback_->SetPaused(!playback_->paused());
  if (in.GetKeyDown(Key::Up) || in.GetKeyDown(Key::JoystickButton(kPadUp))) playback_->FasterOrSlower(1);
  if (in.GetKeyDown(Key::Down) || in.GetKeyDown(Key::JoystickButton(kPadDown))) playback_->FasterOrSlower(-1);
  if (in.GetKeyDown(Key::Left) || in.GetKeyDown(Key::JoystickButton(kPadLeftShoulder))) Scrub(-kScrubSeconds);
  if (in.GetKeyDown(Key::Right) || in.GetKeyDown(Key::JoystickButton(kPadRightShoulder))) Scrub(kScrubSeconds);
  if (in.GetKeyDown(Key::C) || in.GetKeyDown(Key::JoystickButton(kPadY))) camera_ = (camera_ + 1) % cameraCount();
  // Read after the keys are handled, since a scrub among them may have put another engine in
  // place.
  const Vec2 screen = playback_->engine().renderer().screenSize();
  if (in.GetKeyDown(Key::Mouse0)) {
    // Only a press off the bar starts a drag. Starting lastMouse_ at the press keeps the orbit
    // from jumping by the distance the mouse moved before it.
    dragging_ = !OnBar(in.mousePosition());
    lastMouse_ = in.mousePosition();
    Press(in.mousePosition(), screen);
  }
  if (!in.GetKey(Key::Mouse0)) dragging_ = false;
  Orbit();
  for (const Touch& touch : in.touches()) {
    if (touch.phase == TouchPhase::Began) Press(touch.position, screen);
  }
}

// At least 1, for the replay's own view, so the modulo that steps camera_ has a divisor. Two
// program cameras and a focus give 4: index 0 is the replay, 1 and 2 the cameras, 3 the orbit.
int ReplayViewer::cameraCount() const {
  const ReplayHooks& hooks = playback_->engine().options().replay;
  return 1 + static_cast<int>(hooks.viewerCameras.size()) + (hooks.viewerFocus.empty() ? 0 : 1);
}

// Follows the index order of cameraCount. Orbit() compares this text to learn whether the orbit is
// active, so "ORBIT" must change in both places.
std::string ReplayViewer::cameraLabel() const {
  const auto& cameras = playback_->engine().options().replay.viewerCameras;
  if (camera_ == 0) return "REPLAY";
  if (camera_ <= static_cast<int>(cameras.size())) return cameras[static_cast<std::size_t>(camera_ - 1)].first;
  return "ORBIT";
}

// Ignores x: the margins beside and below the bar count as the bar too, as do 4 px above it.
bool ReplayViewer::OnBar(Vec2 at) const {
  const Layout l = LayOut(playback_->engine().renderer().screenSize());
  return at.y <= l.bar.max.y + 4.0f;
}

// Drag (mouse or one finger) turns the orbit; the wheel and a pinch bring it nearer or further.
void ReplayViewer::Orbit() {
  if (cameraLabel() != "ORBIT") return;
  Input& in = controls_;
  Vec2 turn(0.0f);
  if (dragging_) {
    turn += in.mousePosition() - lastMouse_;
    lastMouse_ = in.mousePosition();
  }
  // Each unit of scroll multiplies the distance by 0.9, so one step takes 7 to 6.3 and one step
  // back divides by 0.9.
  float zoom = std::pow(0.9f, in.scrollDelta().y);
  const auto& touches = in.touches();
  // Position less delta is where the finger was before this move; a move that began on the bar
  // does not turn the view.
  if (touches.size() == 1 && !OnBar(touches[0].position - touches[0].deltaPosition)) turn += touches[0].deltaPosition;
  if (touches.size() == 2) {
    const float spread = glm::length(touches[0].position - touches[1].position);
    // Zero in lastPinch_ means no earlier spread, so the first frame with two fingers only records
    // one. Fingers going from 200 to 250 px apart then scale the distance by 0.8.
    if (lastPinch_ > 1.0f && spread > 1.0f) zoom *= lastPinch_ / spread;
    lastPinch_ = spread;
  } else {
    lastPinch_ = 0.0f;
  }
  orbitYaw_ = std::fmod(orbitYaw_ - turn.x * 0.3f, 360.0f);
  // Pitch stops short of 90 degrees, where the view would run parallel to the vertical. A drag of
  // 100 px turns either angle by 30 degrees before this limit.
  orbitPitch_ = std::clamp(orbitPitch_ - turn.y * 0.3f, -10.0f, 85.0f);
  orbitDistance_ = std::clamp(orbitDistance_ * zoom, 1.5f, 60.0f);
}

// The chosen view as the renderer's camera pose; the replay's objects never move for it.
void ReplayViewer::ApplyCamera() {
  Engine& engine = playback_->engine();
  const ReplayHooks& hooks = engine.options().replay;
  // Stays empty for the replay's own view, and also when the named object is not in the world at
  // the moment.
  std::optional<Renderer::CameraPose> pose;
  if (camera_ > 0 && camera_ <= static_cast<int>(hooks.viewerCameras.size())) {
    if (const SceneObject* object = engine.world().Find(hooks.viewerCameras[static_cast<std::size_t>(camera_ - 1)].second)) {
      pose = Renderer::CameraPose{object->transform().position(), object->transform().rotation()};
    }
  } else if (camera_ > 0) {
    if (const SceneObject* focus = engine.world().Find(hooks.viewerFocus)) {
      const Vec3 target = focus->transform().position();
      // Yaw 0 and pitch 0 put the camera on the target's +Z side. The starting values (200, 25,
      // distance 7) put it about 2.96 above the target and 6.34 away on the level.
      const float yaw = glm::radians(orbitYaw_), pitch = glm::radians(orbitPitch_);
      const Vec3 from = target + orbitDistance_ * Vec3(std::cos(pitch) * std::sin(yaw), std::sin(pitch),
                                                       std::cos(pitch) * std::cos(yaw));
      pose = Renderer::CameraPose{from, LookRotation(target - from)};
    }
  }
  engine.renderer().SetCameraOverride(pose);
}

void ReplayViewer::RunFrame(double realSeconds) {
  controls_.BeginFrame(static_cast<float>(std::isfinite(realSeconds) ? realSeconds : 0.0));
  HandleControls();
  if (leaving_) return;
  // Taken after the controls, so frames played by a scrub do not count as played by Advance and
  // the paused picture is still drawn.
  const std::int64_t before = playback_->frame();
  ApplyCamera();
  playback_->Advance(realSeconds);
  ApplyCamera();
  // A frame that played none of the replay (paused, at its end, or a screen faster than its
  // frames) still draws its world as it stands, with the bar.
  Engine& engine = playback_->engine();
  if (playback_->frame() == before) engine.renderer().RenderFrame(engine.world());
}

// Adds its shapes back to front: panel, buttons, signs, track, then text.
void ReplayViewer::BuildDrawList(DrawList2D& list, Vec2 screenSize) {
  const Layout l = LayOut(screenSize);
  const float u = std::max(screenSize.y / 720.0f, 0.5f);
  list.AddRect(l.bar.min, l.bar.max, kPanel);
  for (const Rect2D* r : {&l.pause, &l.slower, &l.faster, &l.camera, &l.close}) list.AddRect(r->min, r->max, kButton);
  // Pause: two bars, or a play triangle (as a narrowing stack of strips) while paused.
  const Vec2 c = l.pause.centre();
  const float s = 12.0f * u;
  if (playback_->paused()) {
    // With u at 1 the strips are 2 px wide and shrink from 24 px tall at the left to 2 px at the
    // right, which reads as a triangle pointing right.
    const int strips = 12;
    for (int i = 0; i < strips; ++i) {
      const float x0 = c.x - s + 2 * s * i / strips, x1 = x0 + 2 * s / strips;
      const float half = s * (1.0f - static_cast<float>(i) / strips);
      list.AddRect(Vec2(x0, c.y - half), Vec2(x1, c.y + half), kAccent);
    }
  } else {
    list.AddRect(Vec2(c.x - s, c.y - s), Vec2(c.x - s / 3, c.y + s), kLabel);
    list.AddRect(Vec2(c.x + s / 3, c.y - s), Vec2(c.x + s, c.y + s), kLabel);
  }
  // The close button's cross, as two rows of small squares.
  const Vec2 k = l.close.centre();
  // At 720p the squares are 5 px wide and 2.4 px apart, so they overlap into unbroken diagonals.
  for (int i = -5; i <= 5; ++i) {
    const float d = s * i / 5.0f, w = 2.5f * u;
    list.AddRect(Vec2(k.x + d - w, k.y + d - w), Vec2(k.x + d + w, k.y + d + w), kLabel);
    list.AddRect(Vec2(k.x + d - w, k.y - d - w), Vec2(k.x + d + w, k.y - d + w), kLabel);
  }
  // Progress.
  const double length = playback_->lengthSeconds();
  const float done = length > 0.0 ? static_cast<float>(playback_->seconds() / length) : 0.0f;
  list.AddRect(l.progress.min, l.progress.max, kTrack);
  const float x = l.progress.min.x + l.progress.width() * std::clamp(done, 0.0f, 1.0f);
  list.AddRect(l.progress.min, Vec2(x, l.progress.max.y), kAccent);
  list.AddRect(Vec2(x - 4 * u, l.progress.min.y - 6 * u), Vec2(x + 4 * u, l.progress.max.y + 6 * u), kLabel);

  // Labels: the speed buttons' signs, the speed and the clock, each with a drop shadow.
  const FontFace& face = font_->Face(22.0f * u);
  // Lays the text out once and adds its glyphs twice, the shadow first and the coloured copy over
  // it. The face is made for the same 22 * u as style.fontSize, so the two sizes must change
  // together. Tabular digits keep the running clock from shifting sideways.
  auto text = [&](const std::string& t, Rect2D r, TextAlign align, Colour colour, bool tabular) {
    TextStyle style;
    style.fontSize = 22.0f * u;
    style.align = align;
    style.wrap = false;
    style.tabularDigits = tabular;
    const TextLayoutResult laid = LayOutText(t, face, style, r);
    for (const auto& [offset, col] : {std::pair{Vec2(1.5f * u, -1.5f * u), kShadow}, std::pair{Vec2(0.0f), colour}}) {
      for (const PlacedGlyph& g : laid.glyphs) {
        list.AddRect(g.quad.min + offset, g.quad.max + offset, col, face.atlas, g.uvMin, g.uvMax);
      }
    }
  };
  text("\u2212", l.slower, TextAlign::Centre, kLabel, false);
  text("+", l.faster, TextAlign::Centre, kLabel, false);
  text(cameraLabel(), l.camera, TextAlign::Centre, camera_ == 0 ? kLabel : kAccent, false);
  // The speed and the clock share this space, one from each end; at 1280x720 it is 226 px wide,
  // out of the 250 that LayOut keeps free.
  const Rect2D info{Vec2(l.progress.max.x + 12 * u, l.bar.min.y), Vec2(l.close.min.x - 12 * u, l.bar.max.y)};
  text(SpeedLabel(playback_->speed()), info, TextAlign::Left, playback_->speed() == 1.0 ? kLabel : kAccent, true);
  text(fmt::format("{} / {}", Clock(playback_->seconds()), Clock(length)), info, TextAlign::Right, kLabel, true);
  text("REPLAY", Rect2D{Vec2(l.bar.min.x, l.bar.max.y + 4 * u), Vec2(l.bar.max.x, l.bar.max.y + 40 * u)},
       TextAlign::BottomLeft, kAccent, false);
}

}  // namespace engine
