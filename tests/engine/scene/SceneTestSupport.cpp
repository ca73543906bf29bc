#include "tests/engine/scene/SceneTestSupport.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <fstream>

#include <fmt/format.h>

#include "engine/core/Registration.h"

namespace engine::test {

// --- Content folder ---------------------------------------------------------------------------

namespace {

std::string SafeTestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? fmt::format("{}-{}", info->test_suite_name(), info->name()) : "none";
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
  }
  return name;
}

}  // namespace

ContentFolder::ContentFolder() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          fmt::format("drone-scene-tests-{}-{}-{}", static_cast<long>(::getpid()), counter++,
                      SafeTestName());
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ContentFolder::~ContentFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path ContentFolder::Write(const std::filesystem::path& relative,
                                           std::string_view text) const {
  const std::filesystem::path file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) ADD_FAILURE() << "cannot write " << file;
  return file;
}

void ContentFolder::Remove(const std::filesystem::path& relative) const {
  std::filesystem::remove(path_ / relative);
}

int LineOf(std::string_view text, std::string_view marker) {
  const std::size_t at = text.find(marker);
  if (at == std::string_view::npos) return 0;
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// --- Components -------------------------------------------------------------------------------

namespace {

void Note(const Component& c, const char* hook) {
  Journal().push_back(c.object().name() + "." + hook);
}

}  // namespace

void SceneTestProbe::OnCreate() { Note(*this, "create"); }
void SceneTestProbe::OnEnable() { Note(*this, "enable"); }
void SceneTestProbe::OnDisable() { Note(*this, "disable"); }
void SceneTestProbe::OnDestroy() { Note(*this, "destroy"); }

void SceneTestSettings::OnCreate() {
  Note(*this, "create");
  seen = std::make_unique<Seen>();
  seen->flag = flag;
  seen->count = count;
  seen->speed = speed;
  seen->label = label;
  seen->offset = offset;
  seen->mode = mode;
  seen->steps = steps;
  for (const Ref<SceneObject>& w : waypoints) seen->waypoints.push_back(w.get());
  seen->target = target.get();
  seen->probe = probe.get();
  seen->spawn = spawn.path;
}

REGISTER_ENUM(SceneTestMode, {"Idle", SceneTestMode::Idle}, {"Hover", SceneTestMode::Hover},
              {"Cruise", SceneTestMode::Cruise});

REGISTER_BEHAVIOUR(SceneTestProbe).Setting("id", &SceneTestProbe::id);

REGISTER_BEHAVIOUR(SceneTestDerivedProbe)
    .Base<SceneTestProbe>()
    .Setting("note", &SceneTestDerivedProbe::note);

REGISTER_BEHAVIOUR(SceneTestSettings)
    .Setting("flag", &SceneTestSettings::flag)
    .Setting("count", &SceneTestSettings::count)
    .Setting("speed", &SceneTestSettings::speed)
    .Setting("label", &SceneTestSettings::label)
    .Setting("offset", &SceneTestSettings::offset)
    .Setting("turn", &SceneTestSettings::turn)
    .Setting("tint", &SceneTestSettings::tint)
    .Setting("tint32", &SceneTestSettings::tint32)
    .Setting("mode", &SceneTestSettings::mode)
    .Setting("steps", &SceneTestSettings::steps)
    .Setting("waypoints", &SceneTestSettings::waypoints)
    .Setting("target", &SceneTestSettings::target)
    .Setting("probe", &SceneTestSettings::probe)
    .Setting("spawn", &SceneTestSettings::spawn)
    .Field("hits", &SceneTestSettings::hits);

// --- World ------------------------------------------------------------------------------------

SceneWorld::SceneWorld(std::vector<std::filesystem::path> roots)
    : world(Services{&log, &time, nullptr, nullptr, nullptr, &scenes, nullptr}),
      scenes(world, log) {
  log.SetSink([this](std::string_view line) { logLines.emplace_back(line); });
  scenes.SetContentRoots(std::move(roots));
  scenes.SetLayerNames({"Default", "Effects", "Ignore Raycast", "Ground"});
}

bool SceneWorld::Logged(std::string_view fragment) const {
  return std::any_of(logLines.begin(), logLines.end(),
                     [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

std::vector<SceneObject*> SceneWorld::All(std::string_view name) const {
  std::vector<SceneObject*> found;
  for (SceneObject* o : world.objects()) {
    if (!o->destroyPending() && o->name() == name) found.push_back(o);
  }
  return found;
}

SceneObject* SceneWorld::One(std::string_view name) const {
  std::vector<SceneObject*> found = All(name);
  if (found.size() != 1) {
    ADD_FAILURE() << found.size() << " objects named '" << name << "', expected 1";
    return nullptr;
  }
  return found.front();
}


}  // namespace engine::test
