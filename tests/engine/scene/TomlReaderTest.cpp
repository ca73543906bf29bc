/*
 * Checks that TOML text becomes a tree of values in which each node remembers its kind and its
 * source line. One fixed document is parsed afresh by the tests on scalars, arrays, tables and key
 * order, and the results are looked up by key and compared with line numbers counted from that
 * document's first line. Further tests feed in short faulty texts and files and check the message
 * that comes back. The last two build very deep or very wide texts to pin down what counts as
 * nesting and where it is refused.
 */
#include "engine/scene/TomlReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/engine/scene/SceneTestSupport.h"

namespace engine::test {
namespace {

// Keys deliberately out of alphabetical order, so that file order shows.
constexpr std::string_view kDocument = R"(title = "Park"
enabled = true
count = 42
ratio = 0.5
when = 1979-05-27
zeta = 1
alpha = 2
list = [
  1,
  "two",
]
inline = { b = 1, a = 2 }

[physics]
gravity = -9.81

[[object]]
name = "First"
  [[object.component]]
  type = "Mover"

[[object]]
name = "Second"
)";

// The line numbers expected by the callers are positions in kDocument, whose first line is the
// title, so adding or removing a line there shifts every expectation below it.
Value ParseDocument() {
  std::string error;
  std::optional<Value> root = ParseToml(kDocument, "park.toml", error);
  // ASSERT_TRUE returns without a value and so cannot be used in a function that returns one. A
  // failed parse is recorded here, and the caller carries on with an empty Value.
  EXPECT_TRUE(root) << error;
  return root ? *root : Value{};
}

// The result refers into `table`, so the table must outlive it; the tests keep the root in a local
// for that reason.
const Value& Get(const Value& table, std::string_view key) {
  // Static, so that the fallback reference stays valid after the return. A missing key is then
  // reported as a failure without a null dereference.
  static const Value missing;
  const Value* v = table.Find(key);
  if (!v) ADD_FAILURE() << "no key '" << key << "'";
  return v ? *v : missing;
}

// The kind tells which field holds the value: text, boolean, integer or number.
TEST(TomlReader, ScalarsKeepTheirKindValueAndLine) {
  const Value root = ParseDocument();
  ASSERT_EQ(root.kind, Value::Kind::Table);
  EXPECT_EQ(root.line, 1);

  const Value& title = Get(root, "title");
  EXPECT_EQ(title.kind, Value::Kind::String);
  EXPECT_EQ(title.text, "Park");
  EXPECT_EQ(title.line, 1);

  const Value& enabled = Get(root, "enabled");
  EXPECT_EQ(enabled.kind, Value::Kind::Bool);
  EXPECT_TRUE(enabled.boolean);
  EXPECT_EQ(enabled.line, 2);

  const Value& count = Get(root, "count");
  EXPECT_EQ(count.kind, Value::Kind::Int);
  EXPECT_EQ(count.integer, 42);
  EXPECT_EQ(count.line, 3);

  const Value& ratio = Get(root, "ratio");
  EXPECT_EQ(ratio.kind, Value::Kind::Float);
  EXPECT_DOUBLE_EQ(ratio.number, 0.5);
  EXPECT_EQ(ratio.line, 4);

  // Dates have no use in content; they arrive as text so that a message can quote them.
  const Value& when = Get(root, "when");
  EXPECT_EQ(when.kind, Value::Kind::String);
  EXPECT_EQ(when.text, "1979-05-27");
  EXPECT_EQ(when.line, 5);
}

TEST(TomlReader, ArraysAndTablesCarryTheLineTheyStartOn) {
  const Value root = ParseDocument();

  const Value& list = Get(root, "list");
  // Fatal, as is the size check below, because the items are then indexed.
  ASSERT_EQ(list.kind, Value::Kind::Array);
  // The array takes the line of its opening bracket, while its items keep their own lines, 9 and
  // 10.
  EXPECT_EQ(list.line, 8);
  ASSERT_EQ(list.items.size(), 2u);
  EXPECT_EQ(list.items[0].kind, Value::Kind::Int);
  EXPECT_EQ(list.items[0].line, 9);
  EXPECT_EQ(list.items[1].kind, Value::Kind::String);
  EXPECT_EQ(list.items[1].text, "two");
  EXPECT_EQ(list.items[1].line, 10);

  const Value& inlineTable = Get(root, "inline");
  EXPECT_EQ(inlineTable.kind, Value::Kind::Table);
  EXPECT_EQ(inlineTable.line, 12);
  EXPECT_EQ(Get(inlineTable, "a").integer, 2);

  const Value& physics = Get(root, "physics");
  EXPECT_EQ(physics.kind, Value::Kind::Table);
  EXPECT_EQ(physics.line, 14);
  const Value& gravity = Get(physics, "gravity");
  EXPECT_EQ(gravity.kind, Value::Kind::Float);
  EXPECT_DOUBLE_EQ(gravity.number, -9.81);
  EXPECT_EQ(gravity.line, 15);
}

TEST(TomlReader, ArraysOfTablesGiveEachTableItsHeaderLine) {
  const Value root = ParseDocument();
  const Value& objects = Get(root, "object");
  ASSERT_EQ(objects.kind, Value::Kind::Array);
  // The array has no line of its own in the text, so it shares 17 with its first header; the
  // second table starts at its own header, 22.
  EXPECT_EQ(objects.line, 17);
  ASSERT_EQ(objects.items.size(), 2u);

  const Value& first = objects.items[0];
  EXPECT_EQ(first.kind, Value::Kind::Table);
  EXPECT_EQ(first.line, 17);
  EXPECT_EQ(Get(first, "name").text, "First");
  EXPECT_EQ(Get(first, "name").line, 18);
  const Value& components = Get(first, "component");
  ASSERT_EQ(components.kind, Value::Kind::Array);
  ASSERT_EQ(components.items.size(), 1u);
  EXPECT_EQ(components.items[0].line, 19);
  EXPECT_EQ(Get(components.items[0], "type").line, 20);

  EXPECT_EQ(objects.items[1].line, 22);
  EXPECT_EQ(Get(objects.items[1], "name").text, "Second");
}

// Messages follow the file, and settings are applied in the order they were written.
TEST(TomlReader, TableEntriesKeepFileOrder) {
  const Value root = ParseDocument();
  std::vector<std::string> keys;
  for (const auto& [key, value] : root.entries) keys.push_back(key);
  // Sorted keys would put "alpha" first. "object" is listed once, where its first header stands,
  // although two headers add to it.
  EXPECT_EQ(keys, (std::vector<std::string>{"title", "enabled", "count", "ratio", "when", "zeta",
                                            "alpha", "list", "inline", "physics", "object"}));

  std::vector<std::string> inlineKeys;
  for (const auto& [key, value] : Get(root, "inline").entries) inlineKeys.push_back(key);
  EXPECT_EQ(inlineKeys, (std::vector<std::string>{"b", "a"}));
}

struct SyntaxCase {
  const char* what;
  const char* text;  // the faulty line is marked "#<-" (or is the marked line of a string)
  // Counted from 1 within `text`. For a duplicate it is the second definition: "a = 1\nb = 2\na =
  // 3\n" gives 3.
  int line;
};

TEST(TomlReader, SyntaxErrorsNameTheFileAndLine) {
  const SyntaxCase cases[] = {
      {"missing value", "a = 1\nb =\nc = 3\n", 2},
      {"key defined twice", "a = 1\nb = 2\na = 3\n", 3},
      {"unterminated string", "a = 1\n\nname = \"Park\nb = 2\n", 3},
      {"table defined twice", "[x]\na = 1\n[x]\nb = 2\n", 3},
      {"bare word as value", "a = 1\nb = fast\n", 2},
  };
  for (const SyntaxCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(ParseToml(c.text, "scenes/Park.toml", error));
    const std::string prefix = "scenes/Park.toml:" + std::to_string(c.line) + ": ";
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // test. The parser's own wording after the prefix is left open; the next check only asks that
    // there is some.
    EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
    EXPECT_GT(error.size(), prefix.size()) << "no description: " << error;
  }
}

TEST(TomlReader, FilesAreNamedByTheirPath) {
  ContentFolder folder;
  const auto good = folder.Write("good.toml", "speed = 3\n");
  const auto bad = folder.Write("bad.toml", "speed = 3\nspeed = 4\n");

  std::string error;
  std::optional<Value> root = ReadTomlFile(good, error);
  ASSERT_TRUE(root) << error;
  EXPECT_EQ(Get(*root, "speed").integer, 3);

  EXPECT_FALSE(ReadTomlFile(bad, error));
  EXPECT_EQ(error.rfind(bad.string() + ":2: ", 0), 0u) << error;

  const auto missing = folder.path() / "missing.toml";
  EXPECT_FALSE(ReadTomlFile(missing, error));
  // No line number here, as nothing was read. `error` still held the message about the bad file,
  // so equality also shows that it is replaced, not appended to.
  EXPECT_EQ(error, missing.string() + ": cannot be read");
}


// --- Nesting ------------------------------------------------------------------------------------

std::string Repeat(std::string_view piece, int times) {
  // Zero or fewer times gives an empty string. A header built as "[t" + Repeat(".t", 3) + "]" has
  // four parts, one more than the count.
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Levels of tables and arrays below `v`, counted without recursion.
int NestingOf(const Value& v) {
  int deepest = 0;
  // Pairs of a value still to visit and its depth, with the root at 0. The pointers lead into `v`,
  // which must stay unchanged during the walk.
  std::vector<std::pair<const Value*, int>> todo{{&v, 0}};
  while (!todo.empty()) {
    // Copied out of the vector, because pop_back and the pushes below would invalidate a
    // reference.
    auto [value, depth] = todo.back();
    todo.pop_back();
    deepest = std::max(deepest, depth);
    // A scalar counts as a level too: a document holding only "x = 1" gives 1.
    for (const auto& entry : value->entries) todo.emplace_back(&entry.second, depth + 1);
    for (const Value& item : value->items) todo.emplace_back(&item, depth + 1);
  }
  return deepest;
}

struct NestingCase {
  const char* what;
  std::string text;
  int line;  // where the refusal points
};

// Each of these once overflowed the stack inside the parser; they are refused at their line.
TEST(TomlReader, NestingTooDeepIsRefusedAtItsLine) {
  const NestingCase cases[] = {
      {"a table header of 20,000 parts", "a = 1\n[t" + Repeat(".t", 20000) + "]\nx = 1\n", 2},
      {"an array-of-tables header of 20,000 parts", "\n\n[[t" + Repeat(".t", 20000) + "]]\n", 3},
      {"a dotted key of 20,000 parts", "a = 1\nb = 2\nk" + Repeat(".k", 20000) + " = 1\n", 3},
      {"a deep key under a header", "[h" + Repeat(".h", 100) + "]\nk" + Repeat(".k", 100) + " = 1\n", 2},
      {"dotted keys in nested inline tables",
       "v = [\n" + Repeat("{ k.k.k = ", 200) + "1" + Repeat("}", 200) + "\n]\n", 2},
      {"a header followed by a syntax error", "[t" + Repeat(".t", 20000) + "]\nx = = 1\n", 1},
      {"arrays nested 300 deep", "v = " + Repeat("[", 300) + Repeat("]", 300) + "\n", 1},
  };
  for (const NestingCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(ParseToml(c.text, "scenes/Deep.toml", error));
    // Compared whole, so the wording and the limit of 256 are fixed here as well.
    EXPECT_EQ(error, "scenes/Deep.toml:" + std::to_string(c.line) +
                         ": tables and arrays nest more than 256 levels deep");
  }
}

// Dots and brackets inside strings and comments, and the dots of numbers, are no nesting.
TEST(TomlReader, NestingWithinTheLimitIsRead) {
  struct Case {
    const char* what;
    std::string text;
    int nesting;
  };
  // For 60 header parts the innermost table is at depth 60 and x at 61. For [[o.c...]] with 65
  // parts, 64 tables lead to the array at 65, its table at 66 and name at 67. In { x.y = 1.5 } the
  // array is 1, the table 2, x 3 and y 4, however many tables stand side by side.
  const Case cases[] = {
      {"a header of 60 parts", "[t" + Repeat(".t", 59) + "]\nx = 1\n", 61},
      {"an array of tables inside 64 implicit tables", "[[o" + Repeat(".c", 64) + "]]\nname = \"x\"\n", 67},
      {"dots and brackets in strings",
       "a = \"" + Repeat(".[{", 2000) + "\"\nb = '" + Repeat(".[", 2000) + "'\n" +
           "c = \"\"\"\n" + Repeat("a.b.[", 2000) + "\n\"\"\"\n" + "d = '''" + Repeat(".{", 2000) +
           "'''\n\"" + Repeat("q.", 2000) + "\" = 1\n",
       1},
      {"dots in comments", "# " + Repeat("a.[", 2000) + "\na = 1 # " + Repeat(".{", 2000) + "\n", 1},
      {"many floats", "a = [" + Repeat("1.5, ", 2000) + "2.5]\n", 2},
      {"many inline tables side by side", "a = [" + Repeat("{ x.y = 1.5 }, ", 2000) + "]\n", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    std::optional<Value> root = ParseToml(c.text, "scenes/Wide.toml", error);
    // Fatal, since `root` is dereferenced next; a refusal here ends the test and skips the
    // remaining cases.
    ASSERT_TRUE(root) << error;
    EXPECT_EQ(NestingOf(*root), c.nesting);
  }
}

}  // namespace
}  // namespace engine::test
