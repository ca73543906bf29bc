/*
 * Fits a tree of interface objects to the screen and draws it as an overlay. Refresh turns the
 * screen size into a scale factor, places the canvas object and lays out the rects below it;
 * creation, enabling, each late frame and each draw go through it, and it returns early while the
 * size is unchanged. BuildDrawList then uses Walk to visit active objects parents first, passing
 * combined group state down. Enabling registers the canvas with the renderer, whose registry AllIn
 * reads.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectLayout.h"

namespace engine {

REGISTER_ENUM(CanvasScaleMode, {"Expand", CanvasScaleMode::Expand}, {"Blend", CanvasScaleMode::Blend});

REGISTER_COMPONENT(Canvas)
    .Setting("referenceResolution", &Canvas::referenceResolution)
    .Setting("scaleMode", &Canvas::scaleMode)
    .Setting("match", &Canvas::match)
    .Setting("sortOrder", &Canvas::order);

// Interpolates between the two ratios as powers of two. A 2560 x 720 screen on a 1280 x 720
// reference gives 1 and 0, so match 0.5 yields 2^0.5, about 1.41. Any size that is not positive
// gives 1, which keeps log2 in range and the factor usable as a divisor in size().
float Canvas::ScaleFactorFor(Vec2 screenSize, Vec2 referenceResolution, float match) {
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenSize.x <= 0.0f ||
      screenSize.y <= 0.0f) {
    return 1.0f;
  }
  const float byWidth = std::log2(screenSize.x / referenceResolution.x);
  const float byHeight = std::log2(screenSize.y / referenceResolution.y);
  return std::exp2(byWidth + (byHeight - byWidth) * std::clamp(match, 0.0f, 1.0f));
}

float Canvas::ScaleFactorFor(Vec2 screenSize, Vec2 referenceResolution, CanvasScaleMode mode,
                             float match) {
  if (mode == CanvasScaleMode::Blend) return ScaleFactorFor(screenSize, referenceResolution, match);
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenSize.x <= 0.0f ||
      screenSize.y <= 0.0f) {
    return 1.0f;
  }
  // The same 2560 x 720 screen gives min(2, 1) = 1 here, so the canvas becomes 2560 x 720 units,
  // with the extra room in width only.
  return std::min(screenSize.x / referenceResolution.x, screenSize.y / referenceResolution.y);
}

Vec2 Canvas::size() const { return screen_ / scale_; }

Vec2 Canvas::CurrentScreenSize() const {
  if (const Renderer* renderer = services().renderer) return renderer->screenSize();
  return referenceResolution;
}

bool Canvas::Refresh() { return Refresh(CurrentScreenSize()); }

bool Canvas::Refresh(Vec2 screenSize) {
  // Only the size is compared: changing scaleMode, match or referenceResolution alone does not
  // cause a new layout here.
  if (screenSize == screen_ && scale_ > 0.0f) return false;
  screen_ = screenSize;
  scale_ = ScaleFactorFor(screenSize, referenceResolution, scaleMode, match);
  // The transform and scale_ must be in place first, since layouts are applied against the canvas
  // as it now stands.
  PlaceTransform();
  LayOutAll();
  return true;
}

void Canvas::PlaceTransform() {
  Transform& t = transform();
  if (object().parent()) {
    t.SetPosition(Vec3(0.0f));
  } else {
    t.SetLocalPosition(Vec3(0.0f));
  }
  t.SetLocalRotation(IdentityRotation());
  t.SetLocalScale(Vec3(scale_));
}

namespace {

void LayOutBelow(SceneObject& object) {
  for (SceneObject* child : object.children()) {
    if (child->GetComponent<Canvas>()) continue;  // lays out its own
    // The parent's rect is applied before its children are visited.
    if (RectLayout* rect = child->GetComponent<RectLayout>()) rect->ApplyLayout();
    LayOutBelow(*child);
  }
}

void WalkFrom(SceneObject& object, const GroupState& above, const Canvas::Visitor& visit,
              bool isRoot) {
  // Checking activeSelf is enough because the descent has already passed every ancestor up to the
  // canvas, and Walk checks those above it.
  if (!object.activeSelf() || object.destroyPending()) return;
  if (!isRoot) {
    const Canvas* nested = object.GetComponent<Canvas>();
    if (nested && nested->enabled()) return;
  }
  const GroupState state = above.Under(object);
  if (!visit(object, state)) return;
  for (SceneObject* child : object.children()) WalkFrom(*child, state, visit, false);
}

}  // namespace

void Canvas::LayOutAll() { LayOutBelow(object()); }

void Canvas::Walk(const Visitor& visit) {
  if (!object().activeInHierarchy()) return;
  const SceneObject* parent = object().parent();
  // Groups above the canvas count too: the state starts from the parent, and WalkFrom adds the
  // canvas object's own groups.
  WalkFrom(object(), parent ? GroupState::At(*parent) : GroupState{}, visit, true);
}

Canvas* Canvas::Of(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->parent()) {
    if (Canvas* canvas = o->GetComponent<Canvas>()) return canvas;
  }
  return nullptr;
}

std::vector<Canvas*> Canvas::AllIn(World& world) {
  std::vector<Canvas*> canvases;
  if (Renderer* renderer = world.services().renderer) {
    for (Overlay* overlay : renderer->registry().overlays()) {
      auto* canvas = dynamic_cast<Canvas*>(overlay);
      // The registry can hold overlays of other kinds or of other worlds, so both are filtered
      // out.
      if (canvas && &canvas->world() == &world && canvas->isActiveAndEnabled()) {
        canvases.push_back(canvas);
      }
    }
  } else {
    for (SceneObject* object : world.objects()) {
      Canvas* canvas = object->GetComponent<Canvas>();
      if (canvas && canvas->isActiveAndEnabled()) canvases.push_back(canvas);
    }
  }
  // Canvases with equal order keep the sequence they were gathered in.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->order > b->order; });
  return canvases;
}

std::shared_ptr<Font> Canvas::defaultFont() {
  if (defaultFont_) return defaultFont_;
  if (AssetLoader* assets = services().assets) {
    std::string error;
    defaultFont_ = assets->Load<Font>(kDefaultFontName, error);
    if (!defaultFont_) log().Warning(fmt::format("canvas '{}': {}", object().name(), error));
  }
  if (!defaultFont_) defaultFont_ = Font::FromFile(DefaultFontFile());
  // Reached only until a font is cached, as later calls return at the top.
  if (std::string warning = defaultFont_->TakeWarning(); !warning.empty()) log().Warning(warning);
  return defaultFont_;
}

void Canvas::OnCreate() { Refresh(); }

void Canvas::OnEnable() {
  Refresh();
  registeredWith_ = services().renderer;
  if (registeredWith_) registeredWith_->AddOverlay(this);
}

void Canvas::OnDisable() {
  // Uses the remembered renderer, so removal goes to the one that took the overlay even if the
  // service has since changed.
  if (registeredWith_) registeredWith_->RemoveOverlay(this);
  registeredWith_ = nullptr;
}

void Canvas::OnLateFrame() { Refresh(); }

void Canvas::BuildDrawList(DrawList2D& list, Vec2 screenSize) {
  Refresh(screenSize);
  Walk([&](SceneObject& object, const GroupState& groups) {
    if (groups.alpha <= 0.0f) return false;  // nothing below can show
    UiDrawContext context{list, *this, groups.alpha};
    for (const auto& component : object.components()) {
      if (!component->enabled() || component->destroyPending()) continue;
      if (auto* drawable = dynamic_cast<UiDrawable*>(component.get())) drawable->Draw(context);
    }
    return true;
  });
}

}  // namespace engine
