/*
 * Turns the optional [physics] table into settings, starting from the defaults and overwriting the
 * keys present. Problems are collected across the whole table, so one run reports them together,
 * and a single one withholds the result.
 */
#include "engine/physics/PhysicsSettings.h"

#include <fmt/format.h>

namespace engine {

std::optional<PhysicsSettings> ReadPhysicsSettings(const Value* section, const std::string& source,
                                                   std::vector<std::string>& errors) {
  PhysicsSettings settings;
  if (!section) return settings;
  // The caller's list may already hold errors, so only growth counts: 2 before and 3 after means
  // this section failed.
  const std::size_t before = errors.size();
  auto error = [&](int line, const std::string& message) {
    errors.push_back(fmt::format("{}:{}: {}", source, line, message));
  };
  if (section->kind != Value::Kind::Table) {
    error(section->line, "'physics' must be a table: write [physics]");
    return std::nullopt;
  }
  for (const auto& [key, v] : section->entries) {
    if (key == "gravity") {
      bool good = v.kind == Value::Kind::Array && v.items.size() == 3;
      // Testing good first keeps the index in bounds, as it is true only for an array of exactly
      // three items.
      for (std::size_t i = 0; good && i < 3; ++i) good = v.items[i].IsNumber();
      if (!good) {
        error(v.line, "'physics.gravity' must be an array of three numbers, such as [0, -9.81, 0]");
        // Moves on to the next key instead of returning, so later mistakes are reported too.
        continue;
      }
      for (int i = 0; i < 3; ++i) {
        settings.gravity[i] = static_cast<float>(v.items[static_cast<std::size_t>(i)].AsNumber());
      }
    } else if (key == "queriesHitTriggers") {
      if (v.kind != Value::Kind::Bool) {
        error(v.line, "'physics.queriesHitTriggers' must be true or false");
        continue;
      }
      settings.queriesHitTriggers = v.boolean;
    } else if (key == "solverIterations") {
      // The range is checked on the stored integer, before the cast to int, so narrowing cannot
      // turn a huge number into an acceptable one.
      if (v.kind != Value::Kind::Int || v.integer < 1 || v.integer > 100) {
        error(v.line, "'physics.solverIterations' must be a whole number from 1 to 100");
        continue;
      }
      settings.solverIterations = static_cast<int>(v.integer);
    } else {
      error(v.line, fmt::format("unknown key 'physics.{}' (known: gravity, queriesHitTriggers, "
                                "solverIterations)",
                                key));
    }
  }
  if (errors.size() != before) return std::nullopt;
  return settings;
}

}  // namespace engine
