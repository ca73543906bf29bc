#include "game/gameplay/Indicator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/flight/DroneController.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(Indicator).Field("Target", &Indicator::Target);

namespace {

// Room left between the arrow and a label, in reference units.
constexpr float kGap = 4.0f;
// How far past the end of a covered stretch of track a candidate place is tried, in pixels.
constexpr float kStep = 0.5f;

bool Overlaps(Vec2 p, float r, const Rect2D& o) {
  return p.x + r > o.min.x && p.x - r < o.max.x && p.y + r > o.min.y && p.y - r < o.max.y;
}

bool Blocked(Vec2 p, float r, const std::vector<Rect2D>& obstacles) {
  return std::any_of(obstacles.begin(), obstacles.end(), [&](const Rect2D& o) { return Overlaps(p, r, o); });
}

// The rectangle the arrow slides round, walked anticlockwise from its bottom-left corner:
// bottom, right side, top, left side. t is the distance travelled.
struct Track {
  Vec2 lo, hi;
  float w() const { return hi.x - lo.x; }
  float h() const { return hi.y - lo.y; }
  float length() const { return 2.0f * (w() + h()); }

  Vec2 At(float t) const {
    const float L = length();
    t = std::fmod(t, L);
    if (t < 0.0f) t += L;
    if (t <= w()) return {lo.x + t, lo.y};
    t -= w();
    if (t <= h()) return {hi.x, lo.y + t};
    t -= h();
    if (t <= w()) return {hi.x - t, hi.y};
    t -= w();
    return {lo.x, hi.y - std::min(t, h())};
  }

  // The distance along the track of the track point nearest p.
  float Nearest(Vec2 p) const {
    Vec2 q = glm::clamp(p, lo, hi);
    if (q == p) {  // inside: out to the nearest side
      const float toSide[4] = {p.y - lo.y, hi.x - p.x, hi.y - p.y, p.x - lo.x};
      const int side = static_cast<int>(std::min_element(toSide, toSide + 4) - toSide);
      if (side == 0) q.y = lo.y;
      if (side == 1) q.x = hi.x;
      if (side == 2) q.y = hi.y;
      if (side == 3) q.x = lo.x;
    }
    if (q.y == lo.y) return q.x - lo.x;
    if (q.x == hi.x) return w() + (q.y - lo.y);
    if (q.y == hi.y) return w() + h() + (hi.x - q.x);
    return 2.0f * w() + h() + (hi.y - q.y);
  }

  // The stretches of track (open intervals of t) that cut into the open rect e.
  template <class Emit>
  void Covered(const Rect2D& e, Emit emit) const {
    // The part of [lo, hi] inside (a, b), if any.
    auto inside = [](float a, float b, float lo, float hi, float& from, float& to) {
      from = std::max(a, lo);
      to = std::min(b, hi);
      return from < to;
    };
    const float bottom = 0.0f, right = w(), top = w() + h(), left = 2.0f * w() + h();
    float a = 0.0f, b = 0.0f;
    if (e.min.y < lo.y && lo.y < e.max.y && inside(e.min.x, e.max.x, lo.x, hi.x, a, b)) {
      emit(bottom + a - lo.x, bottom + b - lo.x);
    }
    if (e.min.x < hi.x && hi.x < e.max.x && inside(e.min.y, e.max.y, lo.y, hi.y, a, b)) {
      emit(right + a - lo.y, right + b - lo.y);
    }
    if (e.min.y < hi.y && hi.y < e.max.y && inside(e.min.x, e.max.x, lo.x, hi.x, a, b)) {
      emit(top + hi.x - b, top + hi.x - a);
    }
    if (e.min.x < lo.x && lo.x < e.max.x && inside(e.min.y, e.max.y, lo.y, hi.y, a, b)) {
      emit(left + hi.y - b, left + hi.y - a);
    }
  }
};

// The rect a control rests in, in screen pixels: its layout rect at the canvas's scale, without
// the control's own scale (the message line swells while it flashes).
Rect2D RestingRect(const SceneObject& object, const RectLayout& layout) {
  const Rect2D local = layout.localRect();
  const SceneObject* parent = object.parent();
  const Vec3 scale = parent ? parent->transform().lossyScale() : Vec3(1.0f);
  const Vec2 at(object.transform().position());
  const Vec2 s(std::abs(scale.x), std::abs(scale.y));
  return Rect2D{at + local.min * s, at + local.max * s};
}

bool IsHudObstacle(const SceneObject& object) {
  const auto* selectable = object.GetComponent<Selectable>();
  if (selectable && selectable->enabled()) return true;
  const auto* stick = object.GetComponent<OnScreenJoystick>();
  if (stick && stick->enabled()) return true;
  const auto* text = object.GetComponent<Text>();
  return text && text->enabled() && !text->text.empty();
}

void CollectObstacles(const SceneObject& object, const SceneObject& skip, std::vector<Rect2D>& out) {
  for (const SceneObject* child : object.children()) {
    if (child == &skip || !child->activeSelf()) continue;
    if (const auto* layout = child->GetComponent<RectLayout>(); layout && IsHudObstacle(*child)) {
      out.push_back(RestingRect(*child, *layout));
    }
    CollectObstacles(*child, skip, out);
  }
}

}  // namespace

void Indicator::OnStart() {
  if (SceneObject* d = Find("Drone")) drone = d->GetComponent<DroneController>();
}

Vec2 Indicator::ScreenSize() const {
  const DroneController* d = drone.get();
  const Camera* camera = d ? d->CurrentCamera.get() : nullptr;
  return camera ? Vec2(camera->pixelWidth(), camera->pixelHeight()) : Vec2(0.0f);
}

bool Indicator::IsOnScreen(Vec3 input) const {
  const Vec2 size = ScreenSize();
  return input.x >= 0.0f && input.x <= size.x && input.y >= 0.0f && input.y <= size.y;
}

Vec3 Indicator::Placement(Vec3 s, float w, float h, float margin) {
  Vec3 p = s.z < 0.0f ? -s : s;
  if (p.x < 0.0f) {
    p.x = margin;
    p.z = 0.0f;
  }
  if (p.x > w) {
    p.x = w - margin;
    p.z = 0.0f;
  }
  if (p.y < 0.0f) {
    p.y = margin;
    p.z = 0.0f;
  }
  if (p.y > h) {
    p.y = h - margin;
    p.z = 0.0f;
  }
  return p;
}

Vec2 Indicator::ClearOf(Vec2 p, Vec2 screen, float inset, float radius, const std::vector<Rect2D>& obstacles) {
  if (!Blocked(p, radius, obstacles)) return p;
  const Track track{Vec2(inset), screen - Vec2(inset)};
  if (!(track.w() > 0.0f && track.h() > 0.0f)) return p;
  const float L = track.length();
  const float start = track.Nearest(p);

  // The nearest free place is where it is on the track, or just past an end of a covered
  // stretch.
  std::vector<float> candidates{start};
  for (const Rect2D& o : obstacles) {
    const Rect2D grown{o.min - Vec2(radius), o.max + Vec2(radius)};
    track.Covered(grown, [&](float a, float b) {
      candidates.push_back(a - kStep);
      candidates.push_back(b + kStep);
    });
  }
  float best = -1.0f, bestDistance = 0.0f;
  for (float c : candidates) {
    const float along = std::abs(std::fmod(c - start, L));
    const float distance = std::min(along, L - along);
    if (best >= 0.0f && distance >= bestDistance) continue;
    const Vec2 at = track.At(c);
    if (Blocked(at, radius, obstacles)) continue;
    best = std::fmod(c + L, L);
    bestDistance = distance;
  }
  return best >= 0.0f ? track.At(best) : p;
}

std::vector<Rect2D> Indicator::HudObstacles() const {
  std::vector<Rect2D> out;
  if (const SceneObject* hud = object().parent()) CollectObstacles(*hud, object(), out);
  return out;
}

void Indicator::OnFrame() {
  auto* image = object().GetComponent<Image>();
  SceneObject* target = Target.get();
  if (!target) {
    if (image) image->SetEnabled(false);
    if (SceneObject* goal = FindWithTag("Goal")) Target = goal;
    return;
  }
  const DroneController* d = drone.get();
  const Camera* camera = d ? d->CurrentCamera.get() : nullptr;
  if (!camera) return;
  const Vec3 goal = target->transform().position();
  const Vec3 s = camera->WorldToScreenPoint(goal);
  const bool shown = !IsOnScreen(s);
  if (image) image->SetEnabled(shown);
  const Vec2 size = ScreenSize();
  // Margins and sizes are reference units, so the arrow keeps its place at every window size.
  const Canvas* canvas = Canvas::Of(object());
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  Vec3 p = Placement(s, size.x, size.y, kMargin * scale);
  if (shown) {
    const RectLayout* layout = object().GetComponent<RectLayout>();
    const Vec2 arrow = layout ? layout->size() : Vec2(0.0f);
    // Half the diagonal: clear at any angle the arrow turns to.
    const float radius = (0.5f * glm::length(arrow) + kGap) * scale;
    const Vec2 clear = ClearOf(Vec2(p), size, kMargin * scale, radius, HudObstacles());
    if (clear != Vec2(p)) p = Vec3(clear, 0.0f);
  }
  transform().SetPosition(p);
  const Vec3 d2 = camera->WorldToScreenPoint(goal) - transform().position();
  transform().SetRotation(LookRotation(kWorldForward, d2));
}

}  // namespace game
