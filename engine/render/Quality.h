#pragma once
// Named quality levels: what each costs and shows. Read from the project settings' [[quality]]
// tables:
//
//   [[quality]]
//   name = "Medium"
//   renderScale = 0.75      # the 3D picture is drawn at this fraction of the window, then scaled up
//   msaa = 0                # multisampling: 0 (off), 2, 4 or 8 samples
//   drawDistance = 0.6      # scenery beyond this fraction of a camera's far plane is not drawn
//   postProcessing = true   # post-processing volumes may run
//   bloom = false           # ... without their glow (its three passes cost more than it shows)
//   default = true          # the level a new player starts with (one level at most)

#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace engine {

struct QualityLevel {
  std::string name;
  float renderScale = 1.0f;   // (0.25, 1]
  int msaaSamples = 0;        // 0, 2, 4 or 8
  float drawDistance = 1.0f;  // (0.05, 1]
  bool postProcessing = true;
  bool bloom = true;  // with post-processing: the volumes' glow may be drawn
};

struct QualitySettings {
  std::vector<QualityLevel> levels;  // never empty
  int defaultLevel = 0;
};

// Five levels from "Very Low" to "Ultra", "Medium" by default: what a project without a
// [[quality]] section gets.
QualitySettings DefaultQualitySettings();

// `section` is the [[quality]] array (nullptr: none, giving the defaults). Problems are added to
// `errors` as "FILE:LINE: problem"; the defaults are returned when there are any.
QualitySettings ReadQualityLevels(const Value* section, const std::string& source,
                                  std::vector<std::string>& errors);

}  // namespace engine
