#include "engine/scene/TomlReader.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <toml++/toml.h>

namespace engine {

namespace {

int LineOf(const toml::node& node) { return static_cast<int>(node.source().begin.line); }

Value Convert(const toml::node& node) {
  const int line = LineOf(node);
  if (const auto* t = node.as_table()) {
    // toml++ keeps keys sorted; a Value table is in file order, so that settings are applied
    // and problems reported in the order they were written.
    std::vector<std::pair<const toml::key*, const toml::node*>> ordered;
    for (const auto& [key, child] : *t) ordered.emplace_back(&key, &child);
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
      const toml::source_position& pa = a.first->source().begin;
      const toml::source_position& pb = b.first->source().begin;
      return pa.line != pb.line ? pa.line < pb.line : pa.column < pb.column;
    });
    std::vector<std::pair<std::string, Value>> entries;
    for (const auto& [key, child] : ordered) {
      entries.emplace_back(std::string(key->str()), Convert(*child));
    }
    Value v = Value::Table(std::move(entries), line);
    // A table header's line is where the table starts; for inline tables the same.
    return v;
  }
  if (const auto* a = node.as_array()) {
    std::vector<Value> items;
    for (const auto& child : *a) items.push_back(Convert(child));
    return Value::Array(std::move(items), line);
  }
  if (const auto* s = node.as_string()) return Value::String(s->get(), line);
  if (const auto* i = node.as_integer()) return Value::Int(i->get(), line);
  if (const auto* f = node.as_floating_point()) return Value::Float(f->get(), line);
  if (const auto* b = node.as_boolean()) return Value::Bool(b->get(), line);
  // Dates and times have no use in our files; they arrive as text so a message can name them.
  std::ostringstream text;
  node.visit([&text](const auto& n) { text << n; });
  return Value::String(text.str(), line);
}

}  // namespace

std::optional<Value> ParseToml(std::string_view text, std::string_view sourceName,
                               std::string& error) {
  try {
    toml::table table = toml::parse(text, sourceName);
    Value root = Convert(table);
    root.line = 1;
    return root;
  } catch (const toml::parse_error& e) {
    error = fmt::format("{}:{}: {}", sourceName, e.source().begin.line, e.description());
    return std::nullopt;
  }
}

std::optional<Value> ReadTomlFile(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = fmt::format("{}: cannot be read", file.string());
    return std::nullopt;
  }
  std::ostringstream content;
  content << in.rdbuf();
  return ParseToml(content.str(), file.string(), error);
}

}  // namespace engine
