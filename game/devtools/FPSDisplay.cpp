/*
 * Each frame updates a running average of the frame time, polls the toggle key and, while shown,
 * rewrites the label. The average also runs while hidden, so the figure is current when the
 * overlay appears.
 */
#include "game/devtools/FPSDisplay.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(FPSDisplay)
    .Setting("label", &FPSDisplay::label)
    .Setting("shown", &FPSDisplay::shown)
    .Field("deltaTime", &FPSDisplay::deltaTime)
    .Operation("Toggle", &FPSDisplay::Toggle);

// From 0.020 s, one frame of 0.010 s moves the average to 0.019 s.
float SmoothFrameTime(float smoothed, float frameTime) { return smoothed + (frameTime - smoothed) * 0.1f; }

void FPSDisplay::OnStart() { Show(); }

void FPSDisplay::OnFrame() {
  // Real frame time, not game time: a paused game still draws frames, and would otherwise read
  // as endlessly fast.
  deltaTime = SmoothFrameTime(deltaTime, time().unscaledDeltaTime());
  // Polled before the early return, so the key also works while the overlay is hidden.
  if (input().GetKeyDown(Key::F3)) Toggle();
  if (!shown) return;
  if (Text* text = label.get()) {
    const float fps = deltaTime > 0.0f ? 1.0f / deltaTime : 0.0f;
    text->SetText(fmt::format("{:.1f} ms  {:.0f} fps", deltaTime * 1000.0f, fps));
  }
}

void FPSDisplay::Toggle() {
  shown = !shown;
  Show();
}

void FPSDisplay::Show() {
  if (Text* text = label.get()) text->object().SetActive(shown);
}

}  // namespace game
