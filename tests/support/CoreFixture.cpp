/*
 * Drives a world through whole frames without a real clock or window. Frame advances the virtual
 * time, then calls the world's stages in a fixed order, with virtual hooks between them that
 * derived fixtures fill in. Log lines collect in a vector through a sink, and the lookups by name
 * see only objects not waiting for destruction.
 */
#include "tests/support/CoreFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace engine::test {

CapturedLog::CapturedLog() {
  // The sink holds this object's address, so the object must stay where it is. The log is declared
  // after logLines and so is destroyed before it.
  log.SetSink([this](std::string_view line) { logLines.emplace_back(line); });
}

int CapturedLog::CountLogged(std::string_view fragment) const {
  return static_cast<int>(
      std::count_if(logLines.begin(), logLines.end(),
                    [&](const std::string& l) { return l.find(fragment) != std::string::npos; }));
}

CoreFixture::CoreFixture(TimeSettings settings)
    : time(settings, Time::WallClockKind::Virtual),
      world(Services{.log = &log, .time = &time, .random = &random}) {}

CoreFixture::~CoreFixture() = default;

// Whatever the caller put in these three fields is overwritten; the other fields pass through
// unchanged.
void CoreFixture::SetServices(Services services) {
  services.log = &log;
  services.time = &time;
  services.random = &random;
  world.SetServices(services);
}

int CoreFixture::Frame(double unscaledSeconds) {
  time.BeginFrame(unscaledSeconds);
  ApplyInput();
  world.RunPendingStarts();
  // The clock decides how many fixed steps are due, so a frame may run none or several.
  const int steps = time.TakePhysicsSteps();
  for (int i = 0; i < steps; ++i) FixedStep();
  world.RunFrameUpdate();
  world.RunScheduledAndSequences();
  world.RunLateUpdate();

  GuiEvent layout;
  layout.type = GuiEvent::Type::Layout;
  // Each event gets a layout pass just before it, and so does the repaint: two events give layout,
  // event, layout, event, layout, repaint.
  for (const GuiEvent& event : GuiEvents()) {
    world.RunGuiEvent(layout);
    world.RunGuiEvent(event);
  }
  world.RunGuiEvent(layout);
  GuiEvent repaint;
  repaint.type = GuiEvent::Type::Repaint;
  world.RunGuiEvent(repaint);

  world.ProcessDestroyed();
  LoadRequestedScene();
  Output();
  time.EndFrame();
  return steps;
}

void CoreFixture::Frames(int count, double unscaledSeconds) {
  for (int i = 0; i < count; ++i) Frame(unscaledSeconds);
}

void CoreFixture::FixedStep() {
  BeginPhysicsStep();
  world.RunPhysicsStep();
  StepPhysics();
  // Objects created during this step get their start before the next step, even within the same
  // frame.
  world.RunPendingStarts();
}

SceneObject* CoreFixture::Create(std::string name, SceneObject* parent) {
  SceneObject* o = world.CreateObject(std::move(name));
  if (parent) o->SetParent(parent, false);
  return o;
}

std::vector<SceneObject*> CoreFixture::All(std::string_view name) const {
  std::vector<SceneObject*> found;
  for (SceneObject* o : world.objects()) {
    if (!o->destroyPending() && o->name() == name) found.push_back(o);
  }
  return found;
}

SceneObject* CoreFixture::One(std::string_view name) const {
  std::vector<SceneObject*> found = All(name);
  if (found.size() != 1) {
    ADD_FAILURE() << found.size() << " objects named '" << name << "', expected 1";
    return nullptr;
  }
  return found.front();
}

}  // namespace engine::test
