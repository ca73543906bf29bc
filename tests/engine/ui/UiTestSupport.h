#pragma once
// Shared by the interface tests: the shared engine fixture with every part (input, an asset
// library, a scene manager over a content folder of its own) and the null renderer at
// 1280 x 720, scenes written inline as TOML, input fed as events, the overlays' draw list as the
// renderer would build it, and a probe component that journals the interface events it receives.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Renderer.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiEvents.h"
#include "tests/support/EngineFixture.h"

namespace engine::test {

class UiWorld : public EngineFixture {
 public:
  UiWorld();

  // Loads a scene written as TOML; the test fails on any error.
  void Load(std::string_view sceneToml);

  // --- Input (each queues events for the next frame; the ones with "Now" also run it) ---------
  void MouseMove(Vec2 p) { input.Queue(InputEvent::MouseMove(p)); }
  void MouseDownNow(Vec2 p);
  void MouseUpNow(Vec2 p);
  void ClickNow(Vec2 p);  // down in one frame, up in the next
  void DragNow(Vec2 from, Vec2 to, int steps = 4);  // down, moves, up
  void TapKeyNow(KeyCodeValue key);                  // down in one frame, up in the next

  SceneObject& Get(std::string_view name) const;
  template <class T>
  T& Get(std::string_view name) const {
    T* c = Get(name).GetComponent<T>();
    if (!c) throw std::runtime_error("no such component on " + std::string(name));
    return *c;
  }

  NullRenderer& renderer;
  // The overlays' draw list as the renderer built it at the end of the last frame.
  DrawList2D drawList;

 protected:
  // Renders, then builds the overlays' draw list.
  void Output() override;
};

// Journals what reaches it: "Name.enter", "Name.exit", "Name.select*", "Name.deselect*" (the
// star when the event system said it was in the middle of changing the selection), "Name.down",
// "Name.up", "Name.click", "Name.submit"; and operations for buttons and sliders to call.
class UiProbe : public Behaviour,
                public PointerEnterListener,
                public PointerExitListener,
                public SelectListener,
                public DeselectListener {
 public:
  void OnPointerEnter(const PointerEvent& e) override;
  void OnPointerExit(const PointerEvent& e) override;
  void OnSelect(const UiEvent& e) override;
  void OnDeselect(const UiEvent& e) override;

  void Clicked() { calls.push_back("Clicked"); }
  void Pressed() { calls.push_back("Pressed"); }
  void Released() { calls.push_back("Released"); }
  void ClickedWith(int n) { calls.push_back("ClickedWith " + std::to_string(n)); }
  void ValueChanged(float v) { values.push_back(v); }

  std::vector<std::string> journal;
  std::vector<std::string> calls;
  std::vector<float> values;

 private:
  void Note(const std::string& what, const UiEvent& e);
};

// What a menu behaviour does: selects its control when the pointer enters it (unless the event
// system is already changing the selection), and clears the control's hover highlight when it
// loses the selection.
class SelectOnHover : public Behaviour, public PointerEnterListener, public DeselectListener {
 public:
  void OnPointerEnter(const PointerEvent& e) override;
  void OnDeselect(const UiEvent& e) override;
  std::vector<bool> enterSawSelecting;
};

// A scene object for a UI scene: `body` holds its [[object.component]] tables.
std::string UiObject(std::string_view name, std::string_view parent, std::string_view body);
// A canvas named "Canvas" with the reference resolution 1280 x 720, scaled by blending with
// `match`, and an event system.
std::string CanvasAndEventSystem(float match = 0.5f, std::string_view eventSystemBody = "");

}  // namespace engine::test
