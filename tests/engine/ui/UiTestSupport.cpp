/*
 * Drives a test world one frame at a time through simulated pointer and key input, and collects
 * what the interface does in reply. The input helpers share one queue: they put events in it, then
 * run the frame that handles them. What comes back can be read from the overlays' draw list, which
 * Output refreshes, or from the journals the probe components keep. Scene text is assembled here
 * as TOML and goes in through Load, before any object can be looked up by name.
 */
#include "tests/engine/ui/UiTestSupport.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Registration.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "tests/support/TestText.h"

namespace engine::test {

REGISTER_BEHAVIOUR(UiProbe)
    .Operation("Clicked", &UiProbe::Clicked)
    .Operation("Pressed", &UiProbe::Pressed)
    .Operation("Released", &UiProbe::Released)
    .Operation("ClickedWith", &UiProbe::ClickedWith)
    .Operation("ValueChanged", &UiProbe::ValueChanged);
REGISTER_BEHAVIOUR(SelectOnHover);

// --- UiWorld ------------------------------------------------------------------------------------

UiWorld::UiWorld()
    : EngineFixture({.input = true, .assets = true}), renderer(AddPart<NullRenderer>()) {
  // Starts from a copy of the services already set, so that only the renderer changes and the
  // others stay as they were.
  Services services = world.services();
  services.renderer = &renderer;
  SetServices(services);
  // The project's axes: arrows and WASD (a gamepad stick adds analog values).
  input.axes().Define({"Horizontal", {Key::D, Key::Right}, {Key::A, Key::Left}});
  input.axes().Define({"Vertical", {Key::W, Key::Up}, {Key::S, Key::Down}});
}

void UiWorld::Load(std::string_view sceneToml) {
  std::vector<std::string> errors;
  const bool loaded = LoadScene(sceneToml, &errors);
  // A fatal assertion leaves only this function, so the calling test carries on after a failed
  // load.
  ASSERT_TRUE(loaded) << Join(errors);
}

void UiWorld::Output() {
  renderer.RenderFrame(world);
  renderer.BuildOverlayDrawList(drawList);
}

void UiWorld::MouseDownNow(Vec2 p) {
  // The move goes in ahead of the press, so the button goes down at p within the same frame.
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
    // Each point is measured from the start, so rounding does not build up. From x 0 to 100 in 4
    // steps gives 25, 50, 75 and 100. With steps at 0 the loop is skipped and nothing is divided.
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

// --- Probes -------------------------------------------------------------------------------------

void UiProbe::Note(const std::string& what, const UiEvent& e) {
  // An event without an event system is journaled without the star.
  const bool selecting = e.eventSystem && e.eventSystem->alreadySelecting();
  journal.push_back(object().name() + "." + what + (selecting ? "*" : ""));
}

void UiProbe::OnPointerEnter(const PointerEvent& e) { Note("enter", e); }
void UiProbe::OnPointerExit(const PointerEvent& e) { Note("exit", e); }
void UiProbe::OnSelect(const UiEvent& e) { Note("select", e); }
void UiProbe::OnDeselect(const UiEvent& e) { Note("deselect", e); }

void SelectOnHover::OnPointerEnter(const PointerEvent& e) {
  // Read before SetSelected runs, so the entry holds the state in which the event arrived. The
  // event must carry its event system.
  enterSawSelecting.push_back(e.eventSystem->alreadySelecting());
  if (!e.eventSystem->alreadySelecting()) e.eventSystem->SetSelected(&object());
}

void SelectOnHover::OnDeselect(const UiEvent&) {
  // Runs the control's own exit handling with no event, even if the pointer is still over it.
  if (auto* control = object().GetComponent<Selectable>()) control->OnPointerExit(nullptr);
}

// --- Scene text ---------------------------------------------------------------------------------

std::string UiObject(std::string_view name, std::string_view parent, std::string_view body) {
  std::string text = fmt::format("[[object]]\nname = \"{}\"\n", name);
  if (!parent.empty()) text += fmt::format("parent = \"{}\"\n", parent);
  return text + std::string(body) + "\n";
}

std::string CanvasAndEventSystem(float match, std::string_view eventSystemBody) {
  // The extra text follows the type line directly, so its keys belong to the EventSystem table
  // until it opens another.
  return UiObject("Canvas", "",
                  fmt::format("[[object.component]]\ntype = \"Canvas\"\nscaleMode = \"Blend\"\nmatch = {}\n", match)) +
         UiObject("Event System", "",
                  std::string("[[object.component]]\ntype = \"EventSystem\"\n") +
                      std::string(eventSystemBody));
}

}  // namespace engine::test
