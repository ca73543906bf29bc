// One frame, in this order. Every part of the engine and the game relies on it.
//
//  1. Time       the frame's length is fixed: frame time (scaled), unscaled time, wall clock.
//  2. Input      events queued since the last frame are applied: held / went down / went up,
//                named axes (smoothed on unscaled time), touches, this frame's GUI key events,
//                the window's size. Focus changes reach behaviours here.
//  3. Starts     components that came to life since the last pass run OnStart.
//     Before     OnBeforePhysics: the frame's input turned into what the physics steps read,
//                so that input acts in the first step after it arrived.
//  4. Physics    as many fixed steps as scaled time allows (none at time scale 0), at most
//                kMaxPhysicsStepsPerFrame (the rest of a long frame is dropped): each step
//                notes where step-interpolated objects stand, runs OnPhysicsStep, syncs moved
//                transforms to bodies, steps the simulation (recording the poses to draw between)
//                and hands out its contacts. Starts again, for anything a step created.
//  5. Update     OnFrame.
//  6. Timers     scheduled calls, then timed sequences, on game time (held at time scale 0).
//  7. Late       OnLateFrame.
//  8. GUI        for each key event of the frame: a layout pass and the event; then a final
//                layout and repaint pass (OnGuiEvent).
//  9. Destroy    objects and components marked during the frame (or come due) are destroyed.
// 10. Scene      a scene load requested during the frame replaces the scene.
// 11. Prefs      changed preferences are handed to the writer (one write per frame at most).
// 12. Output     audio update, then rendering.

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/core/GuiEvent.h"

namespace engine {

namespace {

// Enough for the shortest physics step at 10 frames a second; a longer frame runs no more, so a
// slow frame cannot make the next one slower still.
constexpr int kMaxPhysicsStepsPerFrame = 100;

}  // namespace

void Engine::RunFrame(double unscaledSeconds) {
  // A recording notes the frame's length as handed in: the cap below is applied again on playback.
  if (InputJournal* journal = input_.journal()) journal->BeginFrame(unscaledSeconds);
  time_.BeginFrame(unscaledSeconds);

  input_.BeginFrame(time_.unscaledDeltaTime());
  // The window's size reaches the screen through the journal, so a replay lays out as it was.
  for (Vec2 size : input_.resizes()) {
    if (size.x >= 1.0f && size.y >= 1.0f) renderer_->SetScreenSize(size);
  }
  for (bool focused : input_.focusChanges()) {
    // Behaviours hear of it first: a game that pauses itself (and its sound) on focus loss keeps
    // its pause when focus returns; only a silence the engine added is lifted again.
    world_.RunFocusChanged(focused);
    if (!focused && !audio_->paused()) {
      audio_->SetPaused(true);
      audioPausedByFocus_ = true;
    } else if (focused && audioPausedByFocus_) {
      audio_->SetPaused(false);
      audioPausedByFocus_ = false;
    }
  }

  world_.RunPendingStarts();
  world_.RunBeforePhysics();

  const int steps = std::min(time_.TakePhysicsSteps(), kMaxPhysicsStepsPerFrame);
  for (int i = 0; i < steps; ++i) {
    if (physics_) physics_->BeginStep();
    world_.RunPhysicsStep();
    if (physics_) {
      physics_->SyncFromTransforms(world_);
      physics_->Step(time_.fixedDeltaTime());
      physics_->DispatchContacts(world_);
    }
    world_.RunPendingStarts();
  }

  world_.RunFrameUpdate();
  world_.RunScheduledAndSequences();
  world_.RunLateUpdate();

  GuiEvent layout;
  layout.type = GuiEvent::Type::Layout;
  for (const GuiEvent& event : input_.guiEvents()) {
    world_.RunGuiEvent(layout);
    world_.RunGuiEvent(event);
  }
  world_.RunGuiEvent(layout);
  GuiEvent repaint;
  repaint.type = GuiEvent::Type::Repaint;
  world_.RunGuiEvent(repaint);

  world_.ProcessDestroyed();
  scenes_.ProcessPendingLoad();
  prefs_.EndFrame();

  audio_->Update(world_);
  renderer_->RenderFrame(world_);
  time_.EndFrame();
  if (options_.afterFrame) options_.afterFrame(*this);
}

}  // namespace engine
