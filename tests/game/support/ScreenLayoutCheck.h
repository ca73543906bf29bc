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

// The window sizes every layout must hold at: 4:3 to 21:9, 800 x 600 to 3840 x 2160.
std::vector<engine::Vec2> ScreensToFit();
// "1024x768", for test names.
std::string ScreenName(engine::Vec2 screen);

}  // namespace game::test
