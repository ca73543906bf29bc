/*
 * Chooses which control gets the selection next, either by direction on screen or by reading
 * order. The directional search works on plain rects and returns an index, so it needs no world.
 * The reading order gathers the reachable controls from the canvases afresh on each call, sorts
 * them by row and column, and wraps around at the ends.
 */
#include "engine/ui/Navigation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Selectable.h"

namespace engine {

Vec2 DirectionVector(NavDirection direction) {
  switch (direction) {
    case NavDirection::Up: return Vec2(0.0f, 1.0f);
    case NavDirection::Down: return Vec2(0.0f, -1.0f);
    case NavDirection::Left: return Vec2(-1.0f, 0.0f);
    case NavDirection::Right: return Vec2(1.0f, 0.0f);
    case NavDirection::None: break;
  }
  return Vec2(0.0f);
}

int NearestInDirection(const Rect2D& from, NavDirection direction, std::span<const Rect2D> candidates) {
  const Vec2 d = DirectionVector(direction);
  if (d == Vec2(0.0f)) return -1;
  // Moves from the centre to the middle of the edge being left: for Right and a width of 100 that
  // is 50 units along x, with y unchanged.
  const Vec2 origin = from.centre() + d * from.size() * 0.5f;
  int best = -1;
  float bestScore = 0.0f;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const Vec2 v = candidates[i].centre() - origin;
    const float ahead = glm::dot(v, d);
    // Dropping centres level with or behind the edge also keeps the squared distance below from
    // being zero.
    if (ahead <= 0.0f) continue;
    // Straight ahead at 100 pixels scores 100 / 10000 = 0.01; 100 ahead and 100 aside scores 100 /
    // 20000 = 0.005. On a tie the earlier candidate stays.
    const float score = ahead / glm::dot(v, v);
    if (score > bestScore) {
      bestScore = score;
      best = static_cast<int>(i);
    }
  }
  return best;
}

std::vector<Selectable*> NavigableSelectables(World& world) {
  std::vector<Selectable*> found;
  for (Canvas* canvas : Canvas::AllIn(world)) {
    canvas->Walk([&found](SceneObject& object, const GroupState& groups) {
      if (!groups.interactable || groups.alpha <= 0.0f) return false;
      for (Selectable* s : object.GetComponents<Selectable>()) {
        if (s->CanBeNavigatedTo()) found.push_back(s);
      }
      return true;
    });
  }
  return found;
}

Selectable* NextInReadingOrder(const Selectable* from, bool backwards, World& world) {
  std::vector<Selectable*> all = NavigableSelectables(world);
  if (all.empty()) return nullptr;
  // Rows are bands of 8 pixels, so controls that line up by eye share a row.
  auto key = [](const Selectable* s) {
    const Vec2 c = s->rect()->worldRect().centre();
    // The row is negated because y points up: centres at 400 and 80 give -50 and -10, so the
    // higher one sorts first.
    return std::pair<float, float>(-std::round(c.y / 8.0f), c.x);
  };
  std::stable_sort(all.begin(), all.end(),
                   [&](const Selectable* a, const Selectable* b) { return key(a) < key(b); });
  auto it = std::find(all.begin(), all.end(), from);
  // A null or unreachable starting control enters the order at its first or last end.
  if (it == all.end()) return backwards ? all.back() : all.front();
  const auto n = static_cast<std::ptrdiff_t>(all.size());
  const std::ptrdiff_t index = it - all.begin();
  // Going back adds n - 1 instead of subtracting 1, so the remainder cannot be negative: from
  // index 0 of 3 it gives 2.
  return all[static_cast<std::size_t>((index + (backwards ? n - 1 : 1)) % n)];
}

}  // namespace engine
