#pragma once
// Reading the parameters of an asset data file (a mesh, texture or material table) with
// messages that name the file and line: "FILE:LINE: problem". The first problem is kept; the
// maker returns nullptr when there is one.

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/Asset.h"
#include "engine/core/Maths.h"
#include "engine/core/Value.h"

namespace engine {

class AssetData {
 public:
  // `table` may be nullptr (a built-in without a file): every lookup gives its default.
  AssetData(const Value* table, std::string_view source);

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // Records a problem at `line` (the table's own line when 0), unless one is recorded already.
  void Fail(int line, std::string_view problem);

  bool Has(std::string_view key) const;
  const Value* Find(std::string_view key) const;
  std::string String(std::string_view key, std::string_view fallback);
  float Number(std::string_view key, float fallback, float min, float max);
  int Integer(std::string_view key, int fallback, int min, int max);
  bool Bool(std::string_view key, bool fallback);
  // [r, g, b(, a)] in 0..1 or "#RRGGBB(AA)".
  Colour ColourValue(std::string_view key, Colour fallback);
  Colour ColourFrom(const Value& value, Colour fallback);
  Vec3 Vector3(std::string_view key, Vec3 fallback);
  // One of `choices`, as its index.
  int Choice(std::string_view key, std::initializer_list<std::string_view> choices, int fallback);
  // Every key of the table is one of `known` (or "generator"); the first other one is a problem.
  void AllowOnly(std::initializer_list<std::string_view> known);

  const Value* table() const { return table_; }
  int line() const { return table_ ? table_->line : 0; }

 private:
  const Value* table_;
  std::string source_;
  std::string error_;
};

// Hands the first problem of `data` to the request; true when there was one.
bool ReportProblem(const AssetData& data, const AssetRequest& request);

}  // namespace engine
