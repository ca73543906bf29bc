/*
 * Builds tagged values: each factory sets kind, the one payload field that goes with it and the
 * source line, and leaves the other payload fields at their defaults, so a reader has to check
 * kind before picking a field.
 */
#include "engine/core/Value.h"

namespace engine {

Value::Value() = default;
Value::Value(const Value&) = default;
Value::Value(Value&&) noexcept = default;
Value& Value::operator=(const Value&) = default;
Value& Value::operator=(Value&&) noexcept = default;
Value::~Value() = default;

Value Value::Bool(bool b, int line) {
  Value v;
  v.kind = Kind::Bool;
  v.boolean = b;
  v.line = line;
  return v;
}

Value Value::Int(std::int64_t i, int line) {
  Value v;
  v.kind = Kind::Int;
  v.integer = i;
  v.line = line;
  return v;
}

Value Value::Float(double f, int line) {
  Value v;
  v.kind = Kind::Float;
  v.number = f;
  v.line = line;
  return v;
}

Value Value::String(std::string s, int line) {
  Value v;
  v.kind = Kind::String;
  v.text = std::move(s);
  v.line = line;
  return v;
}

Value Value::Array(std::vector<Value> items, int line) {
  Value v;
  v.kind = Kind::Array;
  v.items = std::move(items);
  v.line = line;
  return v;
}

Value Value::Table(std::vector<std::pair<std::string, Value>> entries, int line) {
  Value v;
  v.kind = Kind::Table;
  v.entries = std::move(entries);
  v.line = line;
  return v;
}

// Scans in stored order, so the first of two entries with the same key wins; a value built as
// another kind has no entries and gives null. The pointer refers into entries and must not be kept
// across a change to that vector.
const Value* Value::Find(std::string_view key) const {
  for (const auto& [name, value] : entries) {
    if (name == key) return &value;
  }
  return nullptr;
}

std::string Value::KindName() const {
  switch (kind) {
    case Kind::Bool: return "a boolean";
    case Kind::Int: return "an integer";
    case Kind::Float: return "a number";
    case Kind::String: return "a string";
    case Kind::Array: return "an array";
    case Kind::Table: return "a table";
  }
  return "a value";
}

}  // namespace engine
