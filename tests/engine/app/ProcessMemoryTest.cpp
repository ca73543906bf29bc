/*
 * Checks the parsing of resident memory from status texts, then the live figure of the running
 * process.
 */
#include "engine/app/ProcessMemory.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace engine {
namespace {

TEST(ProcessMemory, ReadsTheResidentFigureOfAStatusText) {
  struct Case {
    std::string text;
    std::optional<long long> kb;
  };
  // Spaces or tabs may precede the number, and the last newline may be absent or follow a carriage
  // return. A missing line or number, another unit, a minus sign or a longer field name gives
  // nullopt, not zero.
  const Case cases[] = {
      {"Name:\tdrone-game\nVmPeak:\t  900 kB\nVmRSS:\t   81234 kB\nRssAnon:\t 5 kB\n", 81234},
      {"VmRSS: 7 kB", 7},
      {"VmRSS:\t12 kB\r\n", 12},
      {"Name:\tx\nVmHWM:\t 5 kB\n", std::nullopt},
      {"VmRSS:\t kB\n", std::nullopt},
      {"VmRSS:\t12 MB\n", std::nullopt},
      {"VmRSS:\t-3 kB\n", std::nullopt},
      {"XVmRSS:\t12 kB\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseResidentKilobytes(c.text), c.kb) << c.text;
}

TEST(ProcessMemory, ThisProcessHoldsSomeMemory) {
  const std::optional<long long> kb = ResidentKilobytes();
  ASSERT_TRUE(kb.has_value());
  EXPECT_GT(*kb, 100);  // a test program with its libraries is megabytes
}

}  // namespace
}  // namespace engine
