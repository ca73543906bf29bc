/*
 * Runs a goal ring as a chain of sequences. OnStart begins the shrink, which ends the bonus and
 * hands over to the colour fade. A touch by the player schedules Activate, which stops both,
 * starts the closing animation and adds the points; that animation then asks the game manager for
 * the next goal and destroys the ring. The sequences share the scale and material colour, so the
 * earlier ones must be stopped when the closing one takes over.
 */
#include "game/gameplay/Goal.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/gameplay/GameManager.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(Goal)
    .Setting("startColour", &Goal::startColour)
    .Setting("endColour", &Goal::endColour)
    .Field("activated", &Goal::activated)
    .Field("shrunkSize", &Goal::shrunkSize)
    .Field("bonus", &Goal::bonus)
    .Operation("Activate", &Goal::Activate)
    .Sequence("DoBonusAnim", &Goal::DoBonusAnim)
    .Sequence("LerpColour", &Goal::LerpColour)
    .Sequence("DoActivatedAnim", &Goal::DoActivatedAnim);

namespace {

constexpr float kSameColour = 1e-10f;
constexpr float kActivatedSeconds = 0.25f;

// Null when the object or its component is absent. The callers then skip sounds, score and the
// next goal, but the ring still animates and destroys itself.
GameManager* Manager(const Component& from) {
  SceneObject* object = from.Find("Game Manager");
  return object ? object->GetComponent<GameManager>() : nullptr;
}

float SquaredDistance(Colour a, Colour b) {
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da;
}

}  // namespace

// Truncation takes at least one whole unit off a falling channel per step while t is above 0: from
// 100 towards 90 at t = 0.03 gives 99.7, stored as 99.
std::uint8_t Goal::FadeChannel(std::uint8_t c, std::uint8_t e, float t) {
  const float from = static_cast<float>(c);
  const float moved = from + (static_cast<float>(e) - from) * t;
  return static_cast<std::uint8_t>(std::clamp(std::trunc(moved), 0.0f, 255.0f));
}

void Goal::OnStart() {
  myRenderer = object().GetComponent<MeshRenderer>();
  if (MeshRenderer* renderer = myRenderer.get()) renderer->material().colour = ToColour(startColour);
  shrunkSize = transform().localScale() * 0.5f;
  StartSequence("DoBonusAnim");
}

Sequence Goal::DoBonusAnim() {
  // Each step covers a fraction of the distance left, so the scale only nears its target and the
  // tolerance ends the loop. The bonus lasts until then.
  while (Distance(transform().localScale(), shrunkSize) > 0.5f) {
    const float t = std::clamp(time().deltaTime() * 0.125f, 0.0f, 1.0f);
    transform().SetLocalScale(Lerp(transform().localScale(), shrunkSize, t));
    co_await NextFrame();
  }
  StartSequence("LerpColour");
  bonus = false;
}

Sequence Goal::LerpColour() {
  for (;;) {
    MeshRenderer* renderer = myRenderer.get();
    if (!renderer) co_return;
    const Colour current = renderer->material().colour;
    const Colour end = ToColour(endColour);
    if (SquaredDistance(current, end) < kSameColour) co_return;
    const Colour32 c = ToColour32(current);
    const float t = std::clamp(2.0f * time().deltaTime(), 0.0f, 1.0f);
    const Colour32 next{FadeChannel(c.r, endColour.r, t), FadeChannel(c.g, endColour.g, t),
                        FadeChannel(c.b, endColour.b, t), FadeChannel(c.a, endColour.a, t)};
    renderer->material().colour = ToColour(next);
    co_await NextFrame();
  }
}

void Goal::OnTriggerEnter(Collider& other) {
  if (activated) return;
  if (other.object().tag() != "Player") return;
  // Set at once, not in Activate 0.05 s later, so that another trigger entry during the delay
  // cannot score the ring twice.
  activated = true;
  ScheduleCall("Activate", 0.05f);
}

void Goal::Activate() {
  GameManager* manager = Manager(*this);
  if (manager) manager->PlayWhooshSound();
  StartSequence("DoActivatedAnim");
  StopSequence("DoBonusAnim");
  StopSequence("LerpColour");
  // The bonus is read here, not at the touch: if the shrink ends within the 0.05 s delay, the ring
  // is worth 10 instead of 25.
  if (manager) manager->AddScore(bonus ? kBonusPoints : kPoints);
}

Sequence Goal::DoActivatedAnim() {
  // Start values are taken once, so the change is linear in time: after 0.1 s u is 0.4 and the
  // scale is 1 - 0.4 * 0.99 = 0.604 of where it began.
  const Vec3 fromScale = transform().localScale();
  MeshRenderer* renderer = myRenderer.get();
  const Colour fromColour = renderer ? renderer->material().colour : Colour{};
  const Vec3 toScale = fromScale / 100.0f;
  Colour toColour = fromColour;
  toColour.a = 0.0f;
  float elapsed = 0.0f;
  for (;;) {
    const float u = std::clamp(elapsed / kActivatedSeconds, 0.0f, 1.0f);
    transform().SetLocalScale(Lerp(fromScale, toScale, u));
    if (MeshRenderer* r = myRenderer.get()) r->material().colour = Lerp(fromColour, toColour, u);
    elapsed += time().deltaTime();
    co_await NextFrame();
    if (elapsed > kActivatedSeconds) break;
  }
  if (GameManager* manager = Manager(*this)) {
    manager->PlayGoalSound();
    manager->SpawnGoal();
  }
  Destroy(&object());
}

}  // namespace game
