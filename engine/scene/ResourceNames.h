#pragma once

#include <string_view>

namespace engine {

// Names and paths of scenes, templates and assets come from content, scripts and saved choices:
// they must stay inside the content folders (no absolute paths, no "..", no odd characters).
bool IsSafeResourceName(std::string_view name);

}  // namespace engine
