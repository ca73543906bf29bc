// The engine's frame order around physics: the hook before the physics steps runs once a frame,
// after the frame's input is applied and before its first step, also in frames with no step.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

class StepWatcher : public Behaviour {
 public:
  explicit StepWatcher(std::vector<std::string>* journal) : journal_(journal) {}
  void OnBeforePhysics() override {
    journal_->push_back(input().GetKey(Key::Space) ? "before(space)" : "before");
  }
  void OnPhysicsStep() override { journal_->push_back("step"); }
  void OnFrame() override { journal_->push_back("frame"); }

 private:
  std::vector<std::string>* journal_;
};

TEST(FrameOrder, BeforePhysicsRunsOnceAFrameAfterInputAndBeforeTheSteps) {
  EngineOptions options;
  options.headless = true;
  options.project.time.physicsStep = 0.02;
  options.prefsFile = std::filesystem::path(::testing::TempDir()) / "frame-order-prefs.toml";
  options.logSink = [](std::string_view) {};
  Engine engine(std::move(options));
  std::vector<std::string> journal;
  engine.world().CreateObject("Watcher")->AddComponent<StepWatcher>(&journal);
  engine.RunFrame(0.01);  // starts the watcher; half a step, so no step
  journal.clear();

  engine.input().Queue(InputEvent::KeyDown(Key::Space));
  engine.RunFrame(0.05);  // with the half step left over: three steps
  EXPECT_EQ(journal, (std::vector<std::string>{"before(space)", "step", "step", "step", "frame"}));
  journal.clear();
  engine.RunFrame(0.01);
  EXPECT_EQ(journal, (std::vector<std::string>{"before(space)", "frame"})) << "a frame without a step";
  std::filesystem::remove(engine.options().prefsFile);
}

}  // namespace
}  // namespace engine
