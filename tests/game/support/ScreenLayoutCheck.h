#pragma once
// Whether an interface layout holds on a screen: the controls below an object (buttons, sliders,
// toggles, joysticks, cards that take pointers, and the ink of every label not inside a control)
// neither overlap one another nor leave the screen.

#include <string>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/core/SceneObject.h"

namespace game::test {

// One line per problem ("'A' overlaps 'B'", "'A' leaves the screen"); empty when it holds. Only
// active objects count; `root` itself does not (a full-screen panel backdrop).
std::vector<std::string> LayoutProblems(engine::SceneObject& root, engine::Vec2 screen);

}  // namespace game::test
