#include "tests/engine/ui/UiTestSupport.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Registration.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

namespace engine::test {

REGISTER_BEHAVIOUR(UiProbe)
    .Operation("Clicked", &UiProbe::Clicked)
    .Operation("ClickedWith", &UiProbe::ClickedWith)
    .Operation("ValueChanged", &UiProbe::ValueChanged);
REGISTER_BEHAVIOUR(SelectOnHover);

// --- TempFolder ---------------------------------------------------------------------------------

TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          fmt::format("drone-ui-tests-{}-{}", static_cast<long>(::getpid()), counter++);
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempFolder::Write(const std::filesystem::path& relative,
                                        std::string_view text) const {
  const std::filesystem::path file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) ADD_FAILURE() << "cannot write " << file;
  return file;
}

// --- UiWorld ------------------------------------------------------------------------------------

UiWorld::UiWorld()
    : time(TimeSettings{}, Time::WallClockKind::Virtual),
      world(Services{&log, &time, &random, &input, nullptr, &scenes, nullptr, &assets, &renderer,
                     nullptr, nullptr}),
      scenes(world, log) {
  log.SetSink([this](std::string_view line) { logLines.emplace_back(line); });
  assets.SetContentRoots({content.path()});
  scenes.SetContentRoots({content.path()});
  scenes.SetAssetLoader(&assets);
  // The project's axes: arrows and WASD (a gamepad stick adds analog values).
  input.axes().Define({"Horizontal", {Key::D, Key::Right}, {Key::A, Key::Left}});
  input.axes().Define({"Vertical", {Key::W, Key::Up}, {Key::S, Key::Down}});
}

UiWorld::~UiWorld() = default;

void UiWorld::Load(std::string_view sceneToml) {
  content.Write("scenes/Test.toml", sceneToml);
  std::vector<std::string> errors;
  const bool loaded = scenes.LoadNow("Test", &errors);
  std::string all;
  for (const std::string& e : errors) all += e + "\n";
  ASSERT_TRUE(loaded) << all;
}

void UiWorld::Frame(double seconds) {
  time.BeginFrame(seconds);
  input.BeginFrame(time.unscaledDeltaTime());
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
  scenes.ProcessPendingLoad();
  renderer.RenderFrame(world);
  renderer.BuildOverlayDrawList(drawList);
  time.EndFrame();
}

void UiWorld::Frames(int count, double seconds) {
  for (int i = 0; i < count; ++i) Frame(seconds);
}

void UiWorld::MouseDownNow(Vec2 p) {
  input.Queue(InputEvent::MouseMove(p));
  input.Queue(InputEvent::KeyDown(Key::Mouse0));
  Frame();
}

void UiWorld::MouseUpNow(Vec2 p) {
  input.Queue(InputEvent::MouseMove(p));
  input.Queue(InputEvent::KeyUp(Key::Mouse0));
  Frame();
}

void UiWorld::ClickNow(Vec2 p) {
  MouseDownNow(p);
  MouseUpNow(p);
}

void UiWorld::DragNow(Vec2 from, Vec2 to, int steps) {
  MouseDownNow(from);
  for (int i = 1; i <= steps; ++i) {
    MouseMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    Frame();
  }
  MouseUpNow(to);
}

void UiWorld::TapKeyNow(KeyCodeValue key) {
  input.Queue(InputEvent::KeyDown(key));
  Frame();
  input.Queue(InputEvent::KeyUp(key));
  Frame();
}

SceneObject& UiWorld::Get(std::string_view name) const {
  SceneObject* o = world.FindAny(name);
  if (!o) throw std::runtime_error("no object named " + std::string(name));
  return *o;
}

bool UiWorld::Logged(std::string_view fragment) const {
  return std::any_of(logLines.begin(), logLines.end(),
                     [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

// --- Probes -------------------------------------------------------------------------------------

void UiProbe::Note(const std::string& what, const UiEvent& e) {
  const bool selecting = e.eventSystem && e.eventSystem->alreadySelecting();
  journal.push_back(object().name() + "." + what + (selecting ? "*" : ""));
}

void UiProbe::OnPointerEnter(const PointerEvent& e) { Note("enter", e); }
void UiProbe::OnPointerExit(const PointerEvent& e) { Note("exit", e); }
void UiProbe::OnSelect(const UiEvent& e) { Note("select", e); }
void UiProbe::OnDeselect(const UiEvent& e) { Note("deselect", e); }

void SelectOnHover::OnPointerEnter(const PointerEvent& e) {
  enterSawSelecting.push_back(e.eventSystem->alreadySelecting());
  if (!e.eventSystem->alreadySelecting()) e.eventSystem->SetSelected(&object());
}

void SelectOnHover::OnDeselect(const UiEvent&) {
  if (auto* control = object().GetComponent<Selectable>()) control->OnPointerExit(nullptr);
}

// --- Scene text ---------------------------------------------------------------------------------

std::string UiObject(std::string_view name, std::string_view parent, std::string_view body) {
  std::string text = fmt::format("[[object]]\nname = \"{}\"\n", name);
  if (!parent.empty()) text += fmt::format("parent = \"{}\"\n", parent);
  return text + std::string(body) + "\n";
}

std::string CanvasAndEventSystem(float match, std::string_view eventSystemBody) {
  return UiObject("Canvas", "",
                  fmt::format("[[object.component]]\ntype = \"Canvas\"\nmatch = {}\n", match)) +
         UiObject("Event System", "",
                  std::string("[[object.component]]\ntype = \"EventSystem\"\n") +
                      std::string(eventSystemBody));
}

}  // namespace engine::test
