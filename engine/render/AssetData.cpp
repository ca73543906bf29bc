/*
 * Reads typed parameters out of a parsed table, checking their kind and, for numbers, their range.
 * A missing key quietly gives the caller's fallback; a bad value gives it too, but also goes
 * through Fail, which keeps the first message. A maker can therefore read all its keys in a row
 * without checking each, then ask once, through ReportProblem, whether to give up.
 */
#include "engine/render/AssetData.h"

#include <fmt/format.h>

#include "engine/core/Reflection.h"
#include "engine/core/SettingTraits.h"

namespace engine {

namespace {

// Colour parsing needs no objects, templates or assets.
class PlainValues final : public LoadContext {
 public:
  bool dryRun() const override { return false; }
  // This context exists because Assign asks for one; object and asset requests are answered with
  // an error, not looked up.
  std::optional<std::string> ReferObject(std::string_view, std::function<void(SceneObject*)>) override {
    return "cannot refer to objects here";
  }
  std::optional<std::string> CheckTemplate(std::string_view) override { return std::nullopt; }
  std::shared_ptr<Asset> LoadAsset(std::string_view, std::string_view, std::string& error) override {
    error = "cannot name assets here";
    return nullptr;
  }
};

}  // namespace

// Keeps the table pointer without owning it, so the table must outlive this reader; the source
// name is copied.
AssetData::AssetData(const Value* table, std::string_view source) : table_(table), source_(source) {
  if (table_ && table_->kind != Value::Kind::Table) {
    // Fail comes first because it needs the table's line. With table_ null afterwards, each lookup
    // finds nothing and gives its fallback, so no further problems pile up.
    Fail(table_->line, "an asset file must be a table of keys");
    table_ = nullptr;
  }
}

void AssetData::Fail(int line, std::string_view problem) {
  if (!error_.empty()) return;
  error_ = fmt::format("{}:{}: {}", source_, line != 0 ? line : this->line(), problem);
}

const Value* AssetData::Find(std::string_view key) const { return table_ ? table_->Find(key) : nullptr; }
bool AssetData::Has(std::string_view key) const { return Find(key) != nullptr; }

std::string AssetData::String(std::string_view key, std::string_view fallback) {
  const Value* v = Find(key);
  if (!v) return std::string(fallback);
  if (v->kind != Value::Kind::String) {
    Fail(v->line, fmt::format("'{}' must be a string, not {}", key, v->KindName()));
    return std::string(fallback);
  }
  return v->text;
}

float AssetData::Number(std::string_view key, float fallback, float min, float max) {
  const Value* v = Find(key);
  if (!v) return fallback;
  if (!v->IsNumber()) {
    Fail(v->line, fmt::format("'{}' must be a number, not {}", key, v->KindName()));
    return fallback;
  }
  const double d = v->AsNumber();
  // Both ends are included. The test is negated so that NaN, which fails both comparisons, is
  // refused as well.
  if (!(d >= min && d <= max)) {
    Fail(v->line, fmt::format("'{}' must lie between {} and {} (got {})", key, DescribeFloat(min),
                              DescribeFloat(max), DescribeFloat(d)));
    return fallback;
  }
  return static_cast<float>(d);
}

int AssetData::Integer(std::string_view key, int fallback, int min, int max) {
  const Value* v = Find(key);
  if (!v) return fallback;
  if (v->kind != Value::Kind::Int) {
    Fail(v->line, fmt::format("'{}' must be a whole number, not {}", key, v->KindName()));
    return fallback;
  }
  // Checked before the cast: a value between two int limits fits an int, so the cast cannot cut
  // it.
  if (v->integer < min || v->integer > max) {
    Fail(v->line, fmt::format("'{}' must lie between {} and {} (got {})", key, min, max, v->integer));
    return fallback;
  }
  return static_cast<int>(v->integer);
}

bool AssetData::Bool(std::string_view key, bool fallback) {
  const Value* v = Find(key);
  if (!v) return fallback;
  if (v->kind != Value::Kind::Bool) {
    Fail(v->line, fmt::format("'{}' must be true or false, not {}", key, v->KindName()));
    return fallback;
  }
  return v->boolean;
}

Colour AssetData::ColourFrom(const Value& value, Colour fallback) {
  PlainValues context;
  Colour out = fallback;
  if (ReflectResult problem = SettingTraits<Colour>::Assign(out, value, context)) {
    Fail(value.line, fmt::format("bad colour: {}", *problem));
    // Returns fallback rather than out, so nothing a failed Assign left behind gets through.
    return fallback;
  }
  return out;
}

Colour AssetData::ColourValue(std::string_view key, Colour fallback) {
  const Value* v = Find(key);
  if (!v) return fallback;
  PlainValues context;
  Colour out = fallback;
  if (ReflectResult problem = SettingTraits<Colour>::Assign(out, *v, context)) {
    Fail(v->line, fmt::format("'{}': {}", key, *problem));
    return fallback;
  }
  return out;
}

Vec3 AssetData::Vector3(std::string_view key, Vec3 fallback) {
  const Value* v = Find(key);
  if (!v) return fallback;
  Vec3 out = fallback;
  // Fills three floats from x onward, so Vec3 must keep its components side by side in that order.
  if (ReflectResult problem = AssignFloats(&out.x, 3, *v)) {
    Fail(v->line, fmt::format("'{}': {}", key, *problem));
    return fallback;
  }
  return out;
}

int AssetData::Choice(std::string_view key, std::initializer_list<std::string_view> choices, int fallback) {
  const Value* v = Find(key);
  if (!v) return fallback;
  std::string names;
  int index = 0;
  for (std::string_view choice : choices) {
    // With choices "box" and "ball", the text "ball" returns 1; "cone", or a value that is not a
    // string, runs through the loop and is reported with both names.
    if (v->kind == Value::Kind::String && v->text == choice) return index;
    names += fmt::format("{}\"{}\"", names.empty() ? "" : ", ", choice);
    ++index;
  }
  Fail(v->line, fmt::format("'{}' must be one of {}", key, names));
  return fallback;
}

void AssetData::AllowOnly(std::initializer_list<std::string_view> known) {
  if (!table_) return;
  for (const auto& [key, v] : table_->entries) {
    bool found = key == "generator";
    for (std::string_view k : known) found = found || key == k;
    if (found) continue;
    std::string list;
    for (std::string_view k : known) list += fmt::format("{}{}", list.empty() ? "" : ", ", k);
    Fail(v.line, fmt::format("unknown key '{}' (known here: {})", key, list.empty() ? "none" : list));
    // Stops at the first unknown key, since Fail would drop later ones anyway.
    return;
  }
}

// Call it after the last lookup, as a problem found later would not reach the request. Without a
// problem the request's error is left as it was.
bool ReportProblem(const AssetData& data, const AssetRequest& request) {
  if (data.ok()) return false;
  request.error = data.error();
  return true;
}

}  // namespace engine
