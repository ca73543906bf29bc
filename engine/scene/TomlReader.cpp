#include "engine/scene/TomlReader.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>
#include <utility>

#include <fmt/format.h>
#include <toml++/toml.h>

namespace engine {

namespace {

// The TOML library and the conversion below recurse once per level of nesting, so a file that
// nests deeply enough (a header or key of thousands of dotted parts) would overflow the stack.
// The text is measured first, without building anything: an upper bound on the nesting of its
// tables and arrays, from header and key parts and open brackets, strings and comments skipped.
class NestingScan {
 public:
  explicit NestingScan(std::string_view text) : text_(text) {}

  // The line where the bound first passes `limit`, or 0 when it never does.
  int LineOverLimit(int limit) {
    std::vector<int> open;  // the depth inside each open bracket
    std::vector<char> kinds;  // and its kind, '[' or '{'
    int header = 0;         // depth of the current [table]
    int depth = 0;          // depth of the key or value being read
    bool inKey = true;
    bool lineStart = true;
    for (i_ = 0; i_ < text_.size(); ++i_) {
      const char c = text_[i_];
      if (c == '\n') {
        ++line_;
        lineStart = true;
        if (open.empty()) {
          inKey = true;
          depth = header;
        }
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r') continue;
      const bool atLineStart = std::exchange(lineStart, false);
      if (c == '#') {
        while (i_ + 1 < text_.size() && text_[i_ + 1] != '\n') ++i_;
      } else if (c == '"' || c == '\'') {
        SkipString();
      } else if (inKey) {
        if (c == '[' && open.empty() && atLineStart) {
          header = Header();
          depth = header;
        } else if (c == '.') {
          ++depth;
        } else if (c == '=') {
          inKey = false;
          ++depth;
        } else if (c == '}' && !kinds.empty() && kinds.back() == '{') {  // an empty inline table
          Close(open, kinds, header, depth);
          inKey = false;
        }
      } else if (c == '[' || c == '{') {
        open.push_back(++depth);
        kinds.push_back(c);
        inKey = c == '{';
      } else if ((c == ']' || c == '}') && !open.empty()) {
        Close(open, kinds, header, depth);
      } else if (c == ',' && !kinds.empty()) {
        depth = open.back();
        inKey = kinds.back() == '{';
      }
      if (depth > limit) return line_;
    }
    return 0;
  }

 private:
  static void Close(std::vector<int>& open, std::vector<char>& kinds, int header, int& depth) {
    open.pop_back();
    kinds.pop_back();
    depth = open.empty() ? header : open.back();
  }

  // Reads a [table] or [[array]] header from its first bracket; returns its depth.
  int Header() {
    int depth = 1;
    if (i_ + 1 < text_.size() && text_[i_ + 1] == '[') {
      ++depth;  // an array of tables, then the table
      ++i_;
    }
    for (++i_; i_ < text_.size() && text_[i_] != ']' && text_[i_] != '\n'; ++i_) {
      if (text_[i_] == '"' || text_[i_] == '\'') {
        SkipString();
      } else if (text_[i_] == '.') {
        depth += 2;  // each part may itself be an array of tables
      }
    }
    if (i_ < text_.size() && text_[i_] == '\n') --i_;  // the newline is counted by the caller
    while (i_ + 1 < text_.size() && text_[i_ + 1] == ']') ++i_;
    return depth;
  }

  // Moves past a string that starts at the current index (to its last character).
  void SkipString() {
    const char quote = text_[i_];
    const std::string_view triple = quote == '"' ? "\"\"\"" : "'''";
    const bool multiLine = text_.substr(i_, 3) == triple;
    for (i_ += multiLine ? 3 : 1; i_ < text_.size(); ++i_) {
      const char c = text_[i_];
      if (c == '\n') {
        if (!multiLine) {
          --i_;  // an unfinished string: the parser reports it
          return;
        }
        ++line_;
      } else if (c == '\\' && quote == '"') {
        if (i_ + 1 < text_.size() && text_[i_ + 1] == '\n') ++line_;
        ++i_;
      } else if (c == quote && (!multiLine || text_.substr(i_, 3) == triple)) {
        if (multiLine) {
          i_ += 2;
          // Up to two more quotes may belong to the string itself.
          while (i_ + 1 < text_.size() && text_[i_ + 1] == quote) ++i_;
        }
        return;
      }
    }
  }

  std::string_view text_;
  std::size_t i_ = 0;
  int line_ = 1;
};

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
  if (const int line = NestingScan(text).LineOverLimit(kMaxTomlNesting)) {
    error = fmt::format("{}:{}: tables and arrays nest more than {} levels deep", sourceName, line,
                        kMaxTomlNesting);
    return std::nullopt;
  }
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
