#pragma once
// Numbers that would not be finite once kept as floats, each with the end of the message that
// refuses it where a setting's value is read (settings in scene, template and project files, and
// the runner's `set` and `call`).

namespace testing_support {

struct NonFiniteNumber {
  const char* text;
  const char* reason;
};

inline constexpr NonFiniteNumber kNonFiniteNumbers[] = {
    {"nan", "expected a finite number, got nan"},
    {"inf", "expected a finite number, got inf"},
    {"-inf", "expected a finite number, got -inf"},
    {"1e39", "1e+39 is too large for a float"},
    {"-1e39", "-1e+39 is too large for a float"},
    {"3.5e38", "3.5e+38 is too large for a float"},
};

}  // namespace testing_support
