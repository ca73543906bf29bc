/*
 * Works out which of four states a control is in and turns that into a tint, a selection frame and
 * a choice of neighbour. Pointer events only set flags; state() combines them with CanInteract()
 * and the event system's selection when asked, so no combined state is stored that could go stale.
 * OnLateFrame moves the tint towards the state's colour and hands it to the graphic, while Draw
 * adds the frame. The selection itself is held by the event system, reached through a cached
 * reference.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <vector>

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Navigation.h"
#include "engine/ui/RectLayout.h"

namespace engine {

REGISTER_ENUM(NavigationMode, {"Automatic", NavigationMode::Automatic}, {"None", NavigationMode::None});

REGISTER_COMPONENT(Selectable)
    .Setting("interactable", &Selectable::interactable)
    .Setting("targetGraphic", &Selectable::targetGraphic)
    .Setting("normalColour", &Selectable::normalColour)
    .Setting("highlightedColour", &Selectable::highlightedColour)
    .Setting("pressedColour", &Selectable::pressedColour)
    .Setting("disabledColour", &Selectable::disabledColour)
    .Setting("fadeDuration", &Selectable::fadeDuration)
    .Setting("selectionFrame", &Selectable::selectionFrame)
    .Setting("selectionFrameColour", &Selectable::selectionFrameColour)
    .Setting("navigation", &Selectable::navigation)
    .Setting("selectOnUp", &Selectable::selectOnUp)
    .Setting("selectOnDown", &Selectable::selectOnDown)
    .Setting("selectOnLeft", &Selectable::selectOnLeft)
    .Setting("selectOnRight", &Selectable::selectOnRight)
    .Operation("Select", &Selectable::Select);

Graphic* Selectable::graphic() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return object().GetComponent<Graphic>();
}

RectLayout* Selectable::rect() const {
  // The graphic's own rect comes first, so a control whose visible part is another object is
  // measured and framed there.
  if (Graphic* g = graphic()) {
    if (RectLayout* r = g->rect()) return r;
  }
  return object().GetComponent<RectLayout>();
}

EventSystem* Selectable::eventSystem() const {
  // Looked up at most once a frame: a scene has one, and searching the world is not free.
  EventSystem* es = eventSystem_.get();
  if (es && es->isActiveAndEnabled()) return es;
  const std::int64_t frame = time().frameCount();
  if (frame != lookupFrame_) {
    // The frame is noted before the search, so a search that finds nothing is not repeated until
    // the next frame. Callers have to cope with null.
    lookupFrame_ = frame;
    eventSystem_ = EventSystem::Find(world());
  }
  return eventSystem_.get();
}

bool Selectable::CanInteract() const {
  return enabled() && interactable && !destroyPending() && object().activeInHierarchy() &&
         GroupState::At(object()).interactable;
}

bool Selectable::CanBeNavigatedTo() const {
  if (!CanInteract() || navigation == NavigationMode::None) return false;
  if (GroupState::At(object()).alpha <= 0.0f) return false;
  const Graphic* g = graphic();
  if (g && !g->isActiveAndEnabled()) return false;  // hidden
  const RectLayout* r = rect();
  if (!r) return false;
  const Vec2 s = r->size();
  return s.x > 0.0f && s.y > 0.0f && Canvas::Of(object()) != nullptr;
}

bool Selectable::isSelected() const {
  const EventSystem* es = eventSystem();
  // Selection is held per object, not per component: two Selectables on one object would both
  // count as selected.
  return es && es->selected() == &object();
}

Selectable::State Selectable::state() const {
  if (!CanInteract()) return State::Disabled;
  // pressed_ outlasts the pointer leaving: dragging off a held control drops the pressed look, and
  // coming back restores it until the release. A flash needs no pointer.
  if ((pressed_ && hovered_) || flash_ > 0.0f) return State::Pressed;
  if (hovered_ || isSelected()) return State::Highlighted;
  return State::Normal;
}

Colour Selectable::StateColour() const {
  switch (state()) {
    case State::Normal: return normalColour;
    case State::Highlighted: return highlightedColour;
    case State::Pressed: return pressedColour;
    case State::Disabled: return disabledColour;
  }
  return normalColour;
}

void Selectable::Select() {
  if (EventSystem* es = eventSystem()) es->SetSelected(&object());
}

Selectable* Selectable::FindNeighbour(NavDirection direction) const {
  const Ref<SceneObject>* named = nullptr;
  switch (direction) {
    case NavDirection::Up: named = &selectOnUp; break;
    case NavDirection::Down: named = &selectOnDown; break;
    case NavDirection::Left: named = &selectOnLeft; break;
    case NavDirection::Right: named = &selectOnRight; break;
    case NavDirection::None: return nullptr;
  }
  // A named target settles the matter: if it cannot be navigated to, the answer is null and no
  // nearest control is sought.
  if (SceneObject* target = named->get()) {
    Selectable* s = target->GetComponent<Selectable>();
    return s && s->CanBeNavigatedTo() ? s : nullptr;
  }
  const RectLayout* own = rect();
  if (!own) return nullptr;
  std::vector<Selectable*> candidates = NavigableSelectables(world());
  // Removing the control keeps it from being its own neighbour. It must happen before the rects
  // are collected, because best is an index into rects that is then used on candidates.
  candidates.erase(std::remove(candidates.begin(), candidates.end(), this), candidates.end());
  std::vector<Rect2D> rects;
  rects.reserve(candidates.size());
  for (const Selectable* s : candidates) rects.push_back(s->rect()->worldRect());
  const int best = NearestInDirection(own->worldRect(), direction, rects);
  return best < 0 ? nullptr : candidates[static_cast<std::size_t>(best)];
}

void Selectable::OnPointerEnter(const PointerEvent&) { hovered_ = true; }

void Selectable::OnPointerExit(const PointerEvent*) { hovered_ = false; }

void Selectable::OnPointerDown(const PointerEvent&) {
  if (CanInteract()) pressed_ = true;
}

// Clears the flag without asking CanInteract(), so a control disabled while held does not stay
// pressed.
void Selectable::OnPointerUp(const PointerEvent&) { pressed_ = false; }

void Selectable::OnSelect(const UiEvent&) {}
void Selectable::OnDeselect(const UiEvent&) {}

// Makes the next OnLateFrame jump straight to the state's colour instead of fading from an old
// tint.
void Selectable::OnEnable() { tintStarted_ = false; }

void Selectable::OnDisable() {
  hovered_ = false;
  pressed_ = false;
  flash_ = 0.0f;
  if (Graphic* g = graphic()) g->SetTint(Colour{1.0f, 1.0f, 1.0f, 1.0f});
}

void Selectable::OnLateFrame() {
  // Unscaled: menus keep responding while the game is paused.
  const float dt = time().unscaledDeltaTime();
  flash_ = std::max(0.0f, flash_ - dt);
  const Colour target = StateColour();
  if (!tintStarted_ || fadeDuration <= 0.0f) {
    tint_ = target;
    tintStarted_ = true;
  } else {
    // The step is a share of the full 0 to 1 range, per channel. With dt 0.016 and fadeDuration
    // 0.08 it is 0.2, so blue going from 1.0 to 0.45 passes 0.8 and 0.6 and arrives in the third
    // frame; min and max stop it from overshooting.
    const float step = dt / fadeDuration;
    auto towards = [step](float from, float to) {
      return from < to ? std::min(to, from + step) : std::max(to, from - step);
    };
    tint_ = Colour{towards(tint_.r, target.r), towards(tint_.g, target.g), towards(tint_.b, target.b),
                   towards(tint_.a, target.a)};
  }
  if (Graphic* g = graphic()) g->SetTint(tint_);
}

void Selectable::Draw(UiDrawContext& context) {
  if (selectionFrame <= 0.0f || !isSelected()) return;
  const RectLayout* r = rect();
  if (!r) return;
  const Rect2D box = r->worldRect();
  const float w = selectionFrame * context.canvas.scaleFactor();
  Colour c = selectionFrameColour;
  c.a *= context.alpha;
  const Vec2 lo = box.min - Vec2(w);
  const Vec2 hi = box.max + Vec2(w);
  context.list.AddRect(lo, Vec2(hi.x, box.min.y), c);            // bottom
  context.list.AddRect(Vec2(lo.x, box.max.y), hi, c);            // top
  // The side strips cover only the box's height, since the top and bottom strips already include
  // the corners. Overlapping there would blend a translucent colour twice.
  context.list.AddRect(Vec2(lo.x, box.min.y), Vec2(box.min.x, box.max.y), c);  // left
  context.list.AddRect(Vec2(box.max.x, box.min.y), Vec2(hi.x, box.max.y), c);  // right
}

}  // namespace engine
