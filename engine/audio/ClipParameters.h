#pragma once
// Reading a generator's parameters from a sound file's table. Every read names its range; the
// first problem is kept as "FILE:LINE: problem", and keys nobody read are reported as unknown.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"

namespace engine {

class ClipParameters {
 public:
  ClipParameters(const Value& table, std::string_view source);

  double Number(std::string_view key, double fallback, double min, double max);
  int Integer(std::string_view key, int fallback, int min, int max);
  // An array of numbers, each within [min, max], with between minCount and maxCount entries.
  std::vector<double> Numbers(std::string_view key, std::vector<double> fallback, double min,
                              double max, std::size_t minCount, std::size_t maxCount);
  std::string Text(std::string_view key);
  // The line a key was written on (the table's line when it is absent).
  int LineOf(std::string_view key) const;

  // Records a problem about `key` (the first one counts).
  void Fail(std::string_view key, std::string_view problem);
  bool ok() const { return error_.empty(); }
  // After every parameter was read: the first problem, or a key nobody asked for.
  bool Finish(std::string& error);

 private:
  const Value* Find(std::string_view key);

  const Value& table_;
  std::string source_;
  std::set<std::string, std::less<>> read_;
  std::string error_;
};

}  // namespace engine
