/*
 * Checks a laid-out interface by reducing it to screen rectangles. Collect walks the tree below
 * the root and records one rectangle for each control, pointer-taking image or free label.
 * LayoutProblems then tests every rectangle against the screen edges and every pair against each
 * other, and reports what it finds as text. The rectangles are read as they stand, so the layout
 * must already be up to date for the screen size passed in.
 */
#include "tests/game/support/ScreenLayoutCheck.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/ui/Image.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace game::test {

namespace {

using engine::Rect2D;
using engine::Vec2;

// Half a pixel: neighbours that touch do not overlap.
constexpr float kSlack = 0.5f;

struct Element {
  const engine::SceneObject* object;
  Rect2D rect;  // screen pixels
};

// Strict: an object is not below itself.
bool IsBelow(const engine::SceneObject& object, const engine::SceneObject& ancestor) {
  for (const engine::SceneObject* o = object.parent(); o; o = o->parent()) {
    if (o == &ancestor) return true;
  }
  return false;
}

// The screen rect of a label's glyphs; nothing when it shows no glyph.
std::optional<Rect2D> InkRect(engine::Text& text, const engine::RectLayout& rect) {
  const engine::TextLayoutResult& layout = text.Layout();
  if (layout.glyphs.empty()) return std::nullopt;
  // Starts from a real glyph rather than a zero rectangle, which would stretch the ink to the
  // label's origin.
  Rect2D ink = layout.glyphs.front().quad;
  for (const engine::PlacedGlyph& glyph : layout.glyphs) {
    ink.min = glm::min(ink.min, glyph.quad.min);
    ink.max = glm::max(ink.max, glyph.quad.max);
  }
  const Vec2 a = rect.LocalToScreen(ink.min), b = rect.LocalToScreen(ink.max);
  // Sorted again because the mapping to the screen may swap which corner is the smaller.
  return Rect2D{glm::min(a, b), glm::max(a, b)};
}

// Depth first. An inactive object hides its whole subtree. Inside a control or joystick nothing
// more is recorded, so a button's caption is not reported as overlapping its button.
void Collect(engine::SceneObject& object, bool insideControl, std::vector<Element>& out, bool isRoot) {
  if (!object.activeSelf()) return;
  const engine::RectLayout* rect = object.GetComponent<engine::RectLayout>();
  const auto* selectable = object.GetComponent<engine::Selectable>();
  // A disabled selectable is no control, so its own image or text, and its children, are judged on
  // their own.
  const bool control = selectable && selectable->enabled();
  if (!isRoot && rect && !insideControl) {
    const auto* image = object.GetComponent<engine::Image>();
    // An image that ignores pointers is treated as decoration and may lie under anything. It falls
    // through to the text branch, so a label on the same object still counts.
    if (control || object.GetComponent<engine::OnScreenJoystick>() ||
        (image && image->enabled() && image->raycastTarget)) {
      out.push_back({&object, rect->worldRect()});
    } else if (auto* text = object.GetComponent<engine::Text>(); text && text->enabled()) {
      if (std::optional<Rect2D> ink = InkRect(*text, *rect)) out.push_back({&object, *ink});
    }
  }
  for (engine::SceneObject* child : object.children()) {
    // Passes on a card's children with insideControl unchanged: a card that merely takes pointers
    // is recorded and so are the buttons on it.
    Collect(*child, insideControl || control || object.GetComponent<engine::OnScreenJoystick>(), out, false);
  }
}

}  // namespace

std::vector<std::string> LayoutProblems(engine::SceneObject& root, Vec2 screen) {
  std::vector<Element> elements;
  Collect(root, false, elements, true);
  std::vector<std::string> problems;
  // Finding nothing is itself a problem; otherwise a wrong or inactive root would pass every
  // check.
  if (elements.empty()) problems.push_back(fmt::format("nothing to lay out below '{}'", root.name()));
  for (const Element& e : elements) {
    if (e.rect.min.x < -kSlack || e.rect.min.y < -kSlack || e.rect.max.x > screen.x + kSlack ||
        e.rect.max.y > screen.y + kSlack) {
      problems.push_back(fmt::format("'{}' leaves the screen: ({:.0f}, {:.0f})-({:.0f}, {:.0f})",
                                     e.object->name(), e.rect.min.x, e.rect.min.y, e.rect.max.x, e.rect.max.y));
    }
  }
  for (std::size_t i = 0; i < elements.size(); ++i) {
    for (std::size_t j = i + 1; j < elements.size(); ++j) {
      const Element& a = elements[i];
      const Element& b = elements[j];
      // A button on its card overlaps it by design, so ancestor and descendant pairs are skipped.
      // Siblings on the same card are still compared.
      if (IsBelow(*a.object, *b.object) || IsBelow(*b.object, *a.object)) continue;
      const Vec2 lo = glm::max(a.rect.min, b.rect.min);
      const Vec2 hi = glm::min(a.rect.max, b.rect.max);
      // The shared area must exceed the slack on both axes. Rectangles spanning x 0 to 100 and 100
      // to 200 share a width of 0 and pass; from 99 on they share 1 and fail if they also meet in
      // y.
      if (hi.x - lo.x > kSlack && hi.y - lo.y > kSlack) {
        problems.push_back(fmt::format("'{}' overlaps '{}'", a.object->name(), b.object->name()));
      }
    }
  }
  return problems;
}

std::vector<engine::Vec2> ScreensToFit() {
  return {engine::Vec2(800, 600),   engine::Vec2(1024, 768),  engine::Vec2(1280, 720),
          engine::Vec2(1366, 768),  engine::Vec2(2560, 1080), engine::Vec2(3840, 2160)};
}

std::string ScreenName(engine::Vec2 screen) {
  return std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y));
}

}  // namespace game::test
