#pragma once
// Reading test texts: the line a marker stands on, and messages joined for a failure's report.

#include <string>
#include <string_view>
#include <vector>

namespace engine::test {

// The 1-based line of `text` that holds `marker` (0 when none does). Test texts mark the line a
// message must name with "#<-", so the expected line is read from the text, not counted by hand.
int LineOf(std::string_view text, std::string_view marker = "#<-");

// The lines one after another, each ending in a newline.
std::string Join(const std::vector<std::string>& lines);

}  // namespace engine::test
