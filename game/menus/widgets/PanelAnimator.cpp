#include "game/menus/widgets/PanelAnimator.h"

#include <algorithm>

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectLayout.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(PanelAnimator)
    .Setting("OffsetY", &PanelAnimator::OffsetY)
    .Setting("OffsetX", &PanelAnimator::OffsetX)
    .Setting("Speed", &PanelAnimator::Speed)
    .Field("targetPosition", &PanelAnimator::targetPosition)
    .Field("startPosition", &PanelAnimator::startPosition)
    .Operation("Reset", &PanelAnimator::Reset)
    .Operation("Go", &PanelAnimator::Go)
    .Sequence("Animate", &PanelAnimator::Animate);

Vec3 PanelAnimator::PlaceNow() const {
  const auto* rect = object().GetComponent<RectLayout>();
  if (!rect) return startPosition;
  const Vec2 local = rect->LayoutPosition();
  const Vec3 point(local.x, local.y, transform().localPosition().z);
  const SceneObject* parent = object().parent();
  return parent ? parent->transform().TransformPoint(point) : point;
}

void PanelAnimator::OnCreate() {
  // The panel's place is where its anchors put it; lay it out first in case the layout comes
  // to life after this behaviour.
  if (auto* rect = object().GetComponent<RectLayout>()) rect->ApplyLayout();
  // Must come before Reset, which moves the transform: read later, the offset spot would pass for
  // the panel's place.
  startPosition = transform().position();
  StopSequence("Animate");
  Reset();
}

void PanelAnimator::Reset() {
  startPosition = PlaceNow();
  targetPosition = startPosition;
  transform().SetPosition(Vec3(startPosition.x + OffsetX, startPosition.y + OffsetY, startPosition.z));
  Go();
}

void PanelAnimator::Go() {
  // Stopping first keeps two slides from stepping the panel in the same frame.
  StopSequence("Animate");
  StartSequence("Animate");
}

Sequence PanelAnimator::Animate() {
  // A laid-out panel heads for where its anchors put it now: the window may have changed size
  // since the slide began, or the canvas may have been laid out after this panel came to life.
  while (Distance(transform().position(), targetPosition = PlaceNow()) > kArrivedDistance) {
    const Vec3 position = transform().position();
    const float t = std::clamp(Speed * time().deltaTime(), 0.0f, 1.0f);
    transform().SetPosition(position + (targetPosition - position) * t);
    co_await NextFrame();
  }
}

}  // namespace game
