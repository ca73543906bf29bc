#pragma once
// A value as written in a data file or a script, before it becomes a field of some type:
// scene and template settings, operation arguments, runner commands.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct Value {
  enum class Kind { Bool, Int, Float, String, Array, Table };

  Kind kind = Kind::String;
  bool boolean = false;
  std::int64_t integer = 0;
  double number = 0.0;
  std::string text;
  std::vector<Value> items;                            // Array
  std::vector<std::pair<std::string, Value>> entries;  // Table, in file order
  int line = 0;                                        // where it was written (0: unknown)

  // Declared here and defaulted in Value.cpp: clang with libstdc++ cannot define them inline
  // while `entries` names Value inside a pair.
  Value();
  Value(const Value&);
  Value(Value&&) noexcept;
  Value& operator=(const Value&);
  Value& operator=(Value&&) noexcept;
  ~Value();

  static Value Bool(bool b, int line = 0);
  static Value Int(std::int64_t i, int line = 0);
  static Value Float(double f, int line = 0);
  static Value String(std::string s, int line = 0);
  static Value Array(std::vector<Value> items, int line = 0);
  static Value Table(std::vector<std::pair<std::string, Value>> entries, int line = 0);

  bool IsNumber() const { return kind == Kind::Int || kind == Kind::Float; }
  double AsNumber() const { return kind == Kind::Int ? static_cast<double>(integer) : number; }
  const Value* Find(std::string_view key) const;  // a Table entry

  // "an integer", "a string", ... for messages.
  std::string KindName() const;
};

}  // namespace engine
