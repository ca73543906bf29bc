#pragma once
// An immediate-mode GUI event, handed to every component's OnGuiEvent: several per frame (a
// layout and a repaint pass, and one per key or pointer event).

#include <cstdint>

#include "engine/core/Maths.h"

namespace engine {

struct GuiEvent {
  enum class Type { Layout, Repaint, KeyDown, KeyUp, PointerDown, PointerUp, PointerMove };
  Type type = Type::Layout;
  std::int32_t keyCode = 0;  // key events: the engine key code
  Vec2 position{0.0f};       // pointer events: pixels from the bottom-left
  bool repeat = false;       // a key held long enough for the platform to repeat it

  bool IsKey() const { return type == Type::KeyDown || type == Type::KeyUp; }
};

}  // namespace engine
