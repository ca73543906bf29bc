#include "tests/engine/animation/AnimationTestSupport.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <fstream>

#include "engine/animation/AnimationClipFile.h"
#include "engine/core/Registration.h"
#include "engine/scene/TomlReader.h"

namespace engine::test {

REGISTER_BEHAVIOUR(AnimProbe)
    .Setting("level", &AnimProbe::level)
    .Setting("tint", &AnimProbe::tint)
    .Setting("offset", &AnimProbe::offset)
    .Setting("tint32", &AnimProbe::tint32)
    .Setting("lit", &AnimProbe::lit)
    .Setting("label", &AnimProbe::label)
    .Operation("Ping", &AnimProbe::Ping)
    .Operation("Note", &AnimProbe::Note)
    .Operation("Count", &AnimProbe::Count);
REGISTER_BEHAVIOUR(AnimListener).Operation("Ping", &AnimListener::Ping);

TempContent::TempContent() {
  static std::atomic<int> counter{0};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? fmt::format("{}-{}", info->test_suite_name(), info->name()) : "none";
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
  }
  path_ =
      std::filesystem::temp_directory_path() /
      fmt::format("drone-animation-tests-{}-{}-{}", static_cast<long>(::getpid()), counter++, name);
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempContent::~TempContent() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempContent::Write(const std::filesystem::path& relative,
                                         std::string_view text) const {
  const std::filesystem::path file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) ADD_FAILURE() << "cannot write " << file;
  return file;
}

AnimationWorld::AnimationWorld()
    : world(Services{
          .log = &log, .time = &time, .random = &random, .scenes = &scenes, .assets = &assets}),
      scenes(world, log) {
  log.SetSink([this](std::string_view line) { logLines.emplace_back(line); });
  const std::vector<std::filesystem::path> roots{content.path(), DRONE_CONTENT_DIR};
  assets.SetContentRoots(roots);
  scenes.SetContentRoots(roots);
  scenes.SetAssetLoader(&assets);
}

void AnimationWorld::Frame(double unscaledSeconds) {
  time.BeginFrame(unscaledSeconds);
  world.RunPendingStarts();
  const int steps = time.TakePhysicsSteps();
  for (int i = 0; i < steps; ++i) {
    world.RunPhysicsStep();
    world.RunPendingStarts();
  }
  world.RunFrameUpdate();
  world.RunScheduledAndSequences();
  world.RunLateUpdate();
  world.ProcessDestroyed();
  time.EndFrame();
}

void AnimationWorld::Frames(int count, double unscaledSeconds) {
  for (int i = 0; i < count; ++i) Frame(unscaledSeconds);
}

int AnimationWorld::CountLogged(std::string_view fragment) const {
  return static_cast<int>(
      std::count_if(logLines.begin(), logLines.end(),
                    [&](const std::string& l) { return l.find(fragment) != std::string::npos; }));
}

SceneObject* AnimationWorld::Create(std::string name, SceneObject* parent) {
  SceneObject* o = world.CreateObject(std::move(name));
  if (parent) o->SetParent(parent, false);
  return o;
}

std::shared_ptr<AnimationClip> AnimationWorld::Clip(std::string_view name, std::string_view text) {
  content.Write(fmt::format("animations/{}.toml", name), text);
  std::string error;
  auto clip = assets.Load<AnimationClip>(name, error);
  if (!clip) ADD_FAILURE() << "clip '" << name << "' did not load: " << error;
  return clip;
}

std::shared_ptr<AnimationClip> ClipFromText(std::string_view text) {
  std::string error;
  std::optional<Value> data = ParseToml(text, "Clip.toml", error);
  std::shared_ptr<AnimationClip> clip =
      data ? ReadAnimationClip(*data, "Clip", "Clip.toml", error) : nullptr;
  if (!clip) ADD_FAILURE() << error;
  return clip;
}

int LineOf(std::string_view text, std::string_view marker) {
  const std::size_t at = text.find(marker);
  if (at == std::string_view::npos) return 0;
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

}  // namespace engine::test
