/*
 * Runs the showcase's moving parts once per frame. The spinner turns by its speed, the rover
 * steers and advances from the stronger of two inputs, and the readout polls the spinner and the
 * renderer to rewrite its label, so nothing has to notify it of a change. Turning and driving are
 * scaled by the frame time, which keeps their rates independent of the frame rate.
 */
#include "game/devtools/Showcase.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/Text.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(ShowcaseSpinner)
    .Setting("speed", &ShowcaseSpinner::speed)
    .Setting("clickSound", &ShowcaseSpinner::clickSound)
    .Operation("SetSpeed", &ShowcaseSpinner::SetSpeed)
    .Operation("Faster", &ShowcaseSpinner::Faster);

REGISTER_BEHAVIOUR(ShowcaseRover)
    .Setting("joystick", &ShowcaseRover::joystick)
    .Setting("speed", &ShowcaseRover::speed)
    .Setting("turnRate", &ShowcaseRover::turnRate)
    .Setting("bounds", &ShowcaseRover::bounds);

REGISTER_BEHAVIOUR(ShowcaseReadout)
    .Setting("label", &ShowcaseReadout::label)
    .Setting("spinner", &ShowcaseReadout::spinner)
    .Operation("NextQualityLevel", &ShowcaseReadout::NextQualityLevel);

void ShowcaseSpinner::OnFrame() { transform().Rotate(kWorldUp, speed * time().deltaTime(), Space::World); }

void ShowcaseSpinner::Faster() {
  // Adds 90 up to a ceiling of 720: 45 becomes 135, and 675 becomes 720. SetSpeed has no such
  // ceiling, so a call after a higher setting lowers it to 720.
  speed = std::min(speed + 90.0f, 720.0f);
  if (AudioSource* click = clickSound.get()) click->PlayOneShot(click->clip);
}

void ShowcaseRover::OnFrame() {
  Vec2 stick(input().GetAxis("Horizontal"), input().GetAxis("Vertical"));
  // The two inputs are not added; the longer one replaces the other, and a tie keeps the axes.
  if (OnScreenJoystick* j = joystick.get(); j && glm::length(j->value()) > glm::length(stick)) {
    stick = j->value();
  }
  const float dt = time().deltaTime();
  transform().Rotate(kWorldUp, stick.x * turnRate * dt, Space::World);
  // Uses the heading after this frame's turn; a negative stick.y drives backwards.
  Vec3 position = transform().position() + transform().forward() * (stick.y * speed * dt);
  const Vec2 flat(position.x, position.z);
  if (glm::length(flat) > bounds) {
    // Pulls the point back along its own direction and leaves the height alone: with bounds 40,
    // (30, 40) has length 50 and becomes (24, 32).
    const Vec2 kept = glm::normalize(flat) * bounds;
    position.x = kept.x;
    position.z = kept.y;
  }
  transform().SetPosition(position);
}

void ShowcaseReadout::OnFrame() {
  Text* text = label.get();
  if (!text) return;
  const Renderer& renderer = *services().renderer;
  const auto names = renderer.qualityNames();
  const int level = renderer.qualityLevel();
  // A level outside the name list shows as "?" instead of indexing past its end.
  const std::string quality =
      level >= 0 && level < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(level)] : "?";
  const float speed = spinner ? spinner->speed : 0.0f;
  text->SetText(fmt::format("Ring: {:.0f} deg/s\nQuality: {}", speed, quality));
}

void ShowcaseReadout::NextQualityLevel() {
  Renderer& renderer = *services().renderer;
  const int count = static_cast<int>(renderer.qualityNames().size());
  // The remainder wraps the last level to the first, so with three levels 2 goes to 0; the count
  // test avoids a remainder by zero.
  if (count > 0) renderer.SetQualityLevel((renderer.qualityLevel() + 1) % count);
}

}  // namespace game
