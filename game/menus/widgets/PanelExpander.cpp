/*
 * Grows the transform's local scale towards a goal fixed at start. OnStart computes that goal and
 * schedules StartExpand by name, which launches the Expand sequence; Expand closes a share of the
 * gap each frame and ends once the scales nearly match.
 */
#include "game/menus/widgets/PanelExpander.h"

#include <algorithm>

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectLayout.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(PanelExpander)
    .Setting("ScaleX", &PanelExpander::ScaleX)
    .Setting("ScaleY", &PanelExpander::ScaleY)
    .Setting("Speed", &PanelExpander::Speed)
    .Field("startScale", &PanelExpander::startScale)
    .Field("endScale", &PanelExpander::endScale)
    .Operation("StartExpand", &PanelExpander::StartExpand)
    .Sequence("Expand", &PanelExpander::Expand);

void PanelExpander::OnStart() {
  rect_ = object().GetComponent<RectLayout>();
  startScale = transform().localScale();
  endScale = Vec3(startScale.x * ScaleX, startScale.y * ScaleY, startScale.z);
  ScheduleCall("StartExpand", kDelay);
}

void PanelExpander::StartExpand() { StartSequence("Expand"); }

Sequence PanelExpander::Expand() {
  // The squared threshold amounts to a distance of about 0.00001.
  while (SqrMagnitude(transform().localScale() - endScale) >= kDoneSquared) {
    const Vec3 scale = transform().localScale();
    // At the default Speed a frame longer than about 0.67 s would give a share above 1; the clamp
    // makes it land on endScale instead of passing it.
    const float t = std::clamp(time().deltaTime() * Speed, 0.0f, 1.0f);
    transform().SetLocalScale(scale + (endScale - scale) * t);
    co_await NextFrame();
  }
}

}  // namespace game
