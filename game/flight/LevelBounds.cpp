/*
 * Each physics step tests the drone's position and either leaves it alone, limits its outward
 * speed near an edge, or puts it back where it started. OnStart checks the settings and records
 * the take-off pose; until it has passed every check and found a drone, valid_ stays false and the
 * steps do nothing. inWall_ carries the last step's answer to the next, so the turn-back message
 * shows on entry and not on every step.
 */
#include "game/flight/LevelBounds.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/HUDMessage.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(LevelBounds)
    .Setting("target", &LevelBounds::target)
    .Setting("centre", &LevelBounds::centre)
    .Setting("halfWidth", &LevelBounds::halfWidth)
    .Setting("halfLength", &LevelBounds::halfLength)
    .Setting("softMargin", &LevelBounds::softMargin)
    .Setting("floorY", &LevelBounds::floorY)
    .Setting("outsideLimit", &LevelBounds::outsideLimit)
    .Setting("turnBackText", &LevelBounds::turnBackText)
    .Setting("returnText", &LevelBounds::returnText);

namespace {

// Seconds the soft wall takes to bring the drone to the edge: the outward speed it allows is the
// distance left to the edge over this.
constexpr float kEaseSeconds = 0.5f;

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// With half 500 and margin 80, an offset of 480 allows 20 / 0.5 = 40 outward: 60 becomes 40, while
// -60, heading in, passes unchanged. At 510 the allowance is -20, so 5 becomes -20. The sign in
// outward makes the negative side mirror this.
float LevelBounds::WallVelocity(float d, float v, float half, float margin) {
  const float outward = d < 0.0f ? -1.0f : 1.0f;
  const float distance = std::abs(d);
  if (distance <= half - margin) return v;
  // Negative past the edge: the wall then carries the drone back in.
  const float allowed = (half - distance) / kEaseSeconds;
  return v * outward > allowed ? allowed * outward : v;
}

bool LevelBounds::OutOfWorld(Vec3 p) const {
  // A NaN makes every comparison below false and would pass as inside, so it is tested first. The
  // floor applies to endless ground too.
  if (!Finite(p) || p.y < floorY) return true;
  if (!Bounded()) return false;
  return std::abs(p.x - centre.x) > halfWidth + outsideLimit ||
         std::abs(p.z - centre.z) > halfLength + outsideLimit;
}

// Has no outer limit: with halfWidth 500, softMargin 80 and outsideLimit 200 it holds from 420
// outwards, and OutOfWorld takes over beyond 700.
bool LevelBounds::InWall(Vec3 p) const {
  return Bounded() && (std::abs(p.x - centre.x) > halfWidth - softMargin ||
                       std::abs(p.z - centre.z) > halfLength - softMargin);
}

void LevelBounds::OnStart() {
  const std::string where = fmt::format("LevelBounds on '{}'", object().name());
  const auto bad = [&](const char* what, const std::string& rule) {
    log().Error(fmt::format("{}: {} {}; the level has no bounds", where, what, rule));
  };
  // Cleared first, so that each early return below leaves the bounds off.
  valid_ = false;
  if (!Finite(centre)) return bad("centre", "must be three numbers");
  if (!std::isfinite(halfWidth) || halfWidth < 0.0f) return bad("halfWidth", "must be 0 or more");
  if (!std::isfinite(halfLength) || halfLength < 0.0f) return bad("halfLength", "must be 0 or more");
  if (!std::isfinite(floorY)) return bad("floorY", "must be a number");
  if (!std::isfinite(outsideLimit) || outsideLimit < 0.0f) return bad("outsideLimit", "must be 0 or more");
  // A margin deeper than half the area would put the centre itself inside the wall. Endless ground
  // skips that comparison, as its zero sizes would refuse any margin.
  if (!std::isfinite(softMargin) || softMargin <= 0.0f ||
      (Bounded() && softMargin > std::min(halfWidth, halfLength))) {
    return bad("softMargin", "must be more than 0 and at most halfWidth and halfLength");
  }
  // A level's scenery shown without a drone (the Dev scene) has nothing to keep in: no fault.
  SceneObject* drone = target ? target.get() : Find("Drone");
  if (!drone) return;
  target = drone;
  body_ = drone->GetComponent<Rigidbody>();
  takeOffPosition_ = drone->transform().position();
  takeOffRotation_ = drone->transform().rotation();
  valid_ = true;
}

void LevelBounds::OnPhysicsStep() {
  SceneObject* drone = target.get();
  if (!valid_ || !drone) return;
  const Vec3 p = drone->transform().position();
  if (OutOfWorld(p)) return ReturnToStart(p);
  const bool inWall = InWall(p);
  // Only the step that crosses into the wall shows the text; leaving and entering again shows it
  // again.
  if (inWall && !inWall_) ShowMessage(turnBackText);
  inWall_ = inWall;
  Rigidbody* body = body_.get();
  if (!inWall || !body) return;
  Vec3 v = body->velocity();
  // Each axis is limited by itself, and an axis outside its own wall keeps its speed. The vertical
  // speed is left to flight and gravity.
  v.x = WallVelocity(p.x - centre.x, v.x, halfWidth, softMargin);
  v.z = WallVelocity(p.z - centre.z, v.z, halfLength, softMargin);
  body->SetVelocity(v);
}

void LevelBounds::ShowMessage(const std::string& text) {
  if (SceneObject* message = Find("HUD Message")) {
    if (auto* hud = message->GetComponent<HUDMessage>()) hud->SetText(text);
  }
}

void LevelBounds::ReturnToStart(Vec3 where) {
  log().Warning(fmt::format("the drone left the level at ({:.1f}, {:.1f}, {:.1f}); back at its take-off point "
                            "({:.1f}, {:.1f}, {:.1f})",
                            where.x, where.y, where.z, takeOffPosition_.x, takeOffPosition_.y, takeOffPosition_.z));
  // Relies on the caller having checked target.
  SceneObject& drone = *target.get();
  drone.transform().SetPosition(takeOffPosition_);
  drone.transform().SetRotation(takeOffRotation_);
  // Without this the drone would keep its old speed and spin and leave the take-off point at once.
  if (Rigidbody* body = body_.get()) {
    body->SetVelocity(Vec3(0.0f));
    body->SetAngularVelocity(Vec3(0.0f));
  }
  inWall_ = false;
  ShowMessage(returnText);
}

}  // namespace game
