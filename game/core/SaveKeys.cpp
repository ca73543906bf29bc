/*
 * Joins a prefix and a number or action name into a preference key; a negative number keeps its
 * sign, so "HasDrone" and -1 give "HasDrone-1".
 */
#include "game/core/SaveKeys.h"

namespace game::keys {

std::string Composed(std::string_view prefix, std::int32_t number) {
  return std::string(prefix) + std::to_string(number);
}

std::string Composed(std::string_view prefix, std::string_view action) {
  std::string key(prefix);
  key += action;
  return key;
}

}  // namespace game::keys
