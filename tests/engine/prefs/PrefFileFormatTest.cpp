// The file text: exact layout, key quoting, float spelling, and what the reader makes of
// every kind of entry.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/prefs/PrefFile.h"
#include "engine/prefs/PrefStore.h"

namespace engine {
namespace {

using Entry = PrefStore::Entry;
using Type = PrefStore::Type;

// An entry carries both an int and a float field, and its type says which one counts. The unused
// one is set to zero here and in FloatEntry.
Entry IntEntry(std::string key, std::int32_t value) {
  return Entry{std::move(key), Type::Int, value, 0.0f};
}
Entry FloatEntry(std::string key, float value) {
  return Entry{std::move(key), Type::Float, 0, value};
}

// Copies the representation instead of converting the number, so signed zeros, subnormals and NaN
// patterns arrive as given. memcpy is the well-defined way to do this; reading through a cast
// pointer would break the aliasing rules.
float FromBits(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
// The inverse of FromBits. Comparing the result tells -0.0 from 0.0, which == on floats treats as
// equal.
std::uint32_t BitsOf(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Goes through text in memory only. The name is just passed along with the text, and no such file
// has to exist.
PrefFileParseResult RoundTrip(const std::vector<Entry>& entries) {
  return ParsePrefFile(SerialisePrefFile(entries), "test.toml");
}

TEST(PrefFileFormat, LayoutIsHeaderThenSortedIntThenFloatTables) {
  // The float goes in first and the two ints in reverse order, so the expected text can only come
  // from a writer that groups by type and sorts by key: CamNo before Key PitchForward.
  const std::string text = PrefStore::Serialise({
      FloatEntry("MasterVolume", 0.5f),
      IntEntry("Key PitchForward", 119),
      IntEntry("CamNo", 1),
  });
  EXPECT_EQ(text,
            "# saved preferences: written by the program, safe to edit while it is not running\n"
            "[int]\n"
            "CamNo = 1\n"
            "\"Key PitchForward\" = 119\n"
            "[float]\n"
            "MasterVolume = 0.5\n");
}

TEST(PrefFileFormat, EmptyStoreStillWritesBothTables) {
  const PrefFileParseResult back = RoundTrip({});
  EXPECT_TRUE(back.syntaxOk);
  EXPECT_TRUE(back.entries.empty());
  // The two headings must follow each other directly, with no blank line or entry between them.
  EXPECT_NE(SerialisePrefFile({}).find("[int]\n[float]\n"), std::string::npos);
}

// The key as the program knows it, and the same key as it must stand in the file, with its
// surrounding quotes when it needs them.
struct KeyCase {
  std::string key;
  std::string written;
};

TEST(PrefFileFormat, KeysAreBareOnlyWhenTomlAllowsIt) {
  // A bare key may hold only ASCII letters, digits, underscores and dashes, so the empty key and
  // the dotted one need quotes; an unquoted dot would open a sub-table. The NUL case passes its
  // length because a plain C string would end at the NUL. The cut key ends after two bytes of a
  // three-byte character, and each stray byte becomes its own U+FFFD, hence two of them.
  const std::vector<KeyCase> cases = {
      {"Plain_key-9", "Plain_key-9"},
      {"", "\"\""},
      {"two words", "\"two words\""},
      {"dotted.key", "\"dotted.key\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\path", "\"C:\\\\path\""},
      {"tab\there", "\"tab\\there\""},
      {"line\nbreak\r", "\"line\\nbreak\\r\""},
      {std::string("nul\0x", 5), "\"nul\\u0000x\""},
      {"bell\x07 del\x7F", "\"bell\\u0007 del\\u007F\""},
      {"gr\xC3\xBC\xC3\x9F \xE2\x9C\x88 \xF0\x9F\x9A\x81",
       "\"gr\xC3\xBC\xC3\x9F \xE2\x9C\x88 \xF0\x9F\x9A\x81\""},
      {"cut\xE2\x9C", "\"cut\xEF\xBF\xBD\xEF\xBF\xBD\""},  // broken UTF-8 must not break the file
  };
  for (const KeyCase& c : cases) EXPECT_EQ(FormatPrefKey(c.key), c.written) << c.key;
}

TEST(PrefFileFormat, TrickyKeysComeBackUnchanged) {
  // Many of these look like TOML syntax when left unquoted: a heading, an assignment, a comment, a
  // literal string. The last literal is split in two because the b of bom is a hex digit and would
  // otherwise be read as part of the \xBF escape.
  const std::vector<std::string> keys = {
      "",
      " ",
      "  leading and trailing  ",
      "\"",
      "\\",
      "\\\"",
      "a\"b\\c",
      "[int]",
      "x = 1",
      "#comment",
      "new\nline",
      std::string("\0", 1),
      "\x1F\x7F",
      "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
      "Key PitchForward",
      "int",
      "float",
      "a.b",
      "'single'",
      "\xEF\xBB\xBF"
      "bom",
  };
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Each key gets its own value (-7, 993, 1993 and so on), so two keys that got swapped or
    // merged would show.
    entries.push_back(IntEntry(keys[i], static_cast<std::int32_t>(i) * 1000 - 7));
  }
  const PrefFileParseResult back = RoundTrip(entries);
  ASSERT_TRUE(back.syntaxOk) << "line " << back.errorLine << ": " << back.error << "\n"
                             << SerialisePrefFile(entries);
  EXPECT_TRUE(back.problems.empty());
  ASSERT_EQ(back.entries.size(), keys.size());
  for (const Entry& original : entries) {
    // Entries come back sorted by key, not in the order they were given, so each one is looked up
    // by its key.
    const auto found = std::find_if(back.entries.begin(), back.entries.end(),
                                    [&](const Entry& e) { return e.key == original.key; });
    ASSERT_NE(found, back.entries.end()) << original.key;
    EXPECT_EQ(found->type, Type::Int);
    EXPECT_EQ(found->intValue, original.intValue);
  }
}

struct FloatCase {
  float value;
  std::string written;
};

TEST(PrefFileFormat, FloatsAreAlwaysWrittenAsTomlFloats) {
  // Shortest digits that look like an integer get ".0" added, because TOML would otherwise read
  // them as an integer; forms with an exponent are floats already. 123456789 is not a float value:
  // the nearest is 123456792, and 12345679 followed by a zero is the shortest spelling that still
  // leads back to it.
  const std::vector<FloatCase> cases = {
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {1.0f, "1.0"},
      {-3.0f, "-3.0"},
      {0.5f, "0.5"},
      {0.1f, "0.1"},
      {1e10f, "10000000000.0"},
      {123456789.0f, "123456790.0"},
      {1e20f, "1e+20"},
      {1.5e-5f, "1.5e-05"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
  };
  for (const FloatCase& c : cases) EXPECT_EQ(FormatPrefFloat(c.value), c.written) << c.written;
  EXPECT_EQ(FormatPrefFloat(std::nanf("")), "nan");
}

// Bit patterns that are hard to carry through text, including the two floats whose shortest
// spelling reads back one step off when it goes through a double first.
TEST(PrefFileFormat, EveryFloatComesBackBitForBit) {
  std::vector<std::uint32_t> patterns = {
      0x00000000, 0x80000000, 0x7F800000, 0xFF800000, 0x00000001, 0x80000001, 0x007FFFFF,
      0x00800000, 0x7F7FFFFF, 0xFF7FFFFF, 0x3F800000, 0x3DCCCCCD, 0x3EAAAAAB, 0x4B800000,
      0x4B800001, 0x15AE43FD, 0x95AE43FD, 0x3F7FFFFF, 0x33800000,
  };
  // The seed is fixed and the standard defines this generator's output, so each run tries the same
  // patterns and a failure can be repeated.
  std::mt19937 random(20240611);
  for (int i = 0; i < 20000; ++i) patterns.push_back(static_cast<std::uint32_t>(random()));

  std::vector<Entry> entries;
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    // The index goes into the key because the reader sorts by key: f10 comes back before f2, so
    // position alone would not lead back to the pattern.
    entries.push_back(FloatEntry("f" + std::to_string(i), FromBits(patterns[i])));
  }
  const PrefFileParseResult back = RoundTrip(entries);
  ASSERT_TRUE(back.syntaxOk) << "line " << back.errorLine << ": " << back.error;
  // NaN and the infinities are written, but not taken back as settings.
  const auto finite = static_cast<std::size_t>(std::count_if(
      patterns.begin(), patterns.end(), [](std::uint32_t bits) { return std::isfinite(FromBits(bits)); }));
  // Makes sure the list holds at least one value that must be refused; otherwise the checks on
  // problems below would have nothing to check.
  ASSERT_LT(finite, patterns.size());
  // One problem for each refused value. A pattern that occurs twice still counts twice, since its
  // keys differ.
  ASSERT_EQ(back.problems.size(), patterns.size() - finite);
  for (const PrefFileProblem& problem : back.problems) {
    EXPECT_NE(problem.message.find("is not a finite float"), std::string::npos) << problem.message;
  }
  ASSERT_EQ(back.entries.size(), finite);

  for (const Entry& entry : back.entries) {
    // Drops the leading f, so "f12" leads to patterns[12].
    const std::uint32_t expected = patterns[std::stoul(entry.key.substr(1))];
    ASSERT_EQ(entry.type, Type::Float);
    EXPECT_EQ(BitsOf(entry.floatValue), expected)
        << std::hex << expected << " written as " << FormatPrefFloat(FromBits(expected));
  }
}

TEST(PrefFileFormat, IntLimitsComeBack) {
  const std::vector<Entry> entries = {
      IntEntry("min", std::numeric_limits<std::int32_t>::min()),
      IntEntry("max", std::numeric_limits<std::int32_t>::max()),
      IntEntry("zero", 0),
  };
  const PrefFileParseResult back = RoundTrip(entries);
  ASSERT_TRUE(back.syntaxOk);
  ASSERT_EQ(back.entries.size(), 3u);
  // The order is that of the keys, not of the values: max, min, zero.
  EXPECT_EQ(back.entries[0].intValue, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(back.entries[1].intValue, std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(back.entries[2].intValue, 0);
}

TEST(PrefFileFormat, SyntaxErrorGivesItsLine) {
  const PrefFileParseResult result = ParsePrefFile("# ok\n[int]\nA = 1\nB = = 2\n", "test.toml");
  EXPECT_FALSE(result.syntaxOk);
  EXPECT_EQ(result.errorLine, 4);
  EXPECT_FALSE(result.error.empty());
}

TEST(PrefFileFormat, HandEditedFloatsAndIntegersUnderFloatAreAccepted) {
  // Whole, Negative and Huge are TOML integers and are converted to float. Huge is 2^53 + 1, which
  // needs more digits than a float has.
  const PrefFileParseResult result =
      ParsePrefFile("[float]\nWhole = 3\nNegative = -2\nExp = 2E2\nHuge = 9007199254740993\n", "t");
  ASSERT_TRUE(result.syntaxOk);
  EXPECT_TRUE(result.problems.empty());
  ASSERT_EQ(result.entries.size(), 4u);
  // Sorted: Exp, Huge, Negative, Whole.
  EXPECT_EQ(result.entries[0].floatValue, 200.0f);
  // The nearest float is 2^53, so the extra 1 is rounded away without being reported as a problem.
  EXPECT_EQ(result.entries[1].floatValue, 9007199254740992.0f);
  EXPECT_EQ(result.entries[2].floatValue, -2.0f);
  EXPECT_EQ(result.entries[3].floatValue, 3.0f);
  for (const Entry& entry : result.entries) EXPECT_EQ(entry.type, Type::Float);
}

// The message is only searched for the text in mentions, so a case can give just the part that
// matters to it.
struct BadEntryCase {
  std::string name;
  std::string text;  // a file with exactly one bad entry, on line `line`, beside Good = 1
  int line;
  std::string mentions;
};

// Floats TOML accepts that are no use as a float setting: dropped with their key and line, the
// rest of the file kept.
TEST(PrefFileFormat, FloatsThatAreNotFiniteAsFloatsAreDropped) {
  struct Bad {
    const char* toml;
    const char* shown;  // how the message gives the number
  };
  // TOML numbers are read as doubles, so 1e39 and 3.5e38 are finite there but lie beyond the
  // largest float, about 3.4028235e38. The message shows the number itself in those cases, not the
  // infinity it would turn into. The sign of a NaN is not shown.
  const Bad values[] = {{"nan", "nan"},       {"-nan", "nan"},    {"inf", "inf"},
                        {"-inf", "-inf"},     {"+inf", "inf"},     {"1e39", "1e+39"},
                        {"-1e39", "-1e+39"},  {"3.5e38", "3.5e+38"}};
  for (const Bad& value : values) {
    SCOPED_TRACE(value.toml);
    const std::string text =
        std::string("[float]\nGood = 0.5\n\"Master Volume\" = ") + value.toml + "\nZoom = 2.0\n";
    const PrefFileParseResult result = ParsePrefFile(text, "test.toml");
    ASSERT_TRUE(result.syntaxOk) << result.error;
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_EQ(result.problems[0].line, 3);
    EXPECT_EQ(result.problems[0].message,
              std::string("ignoring \"Master Volume\" under [float]: ") + value.shown +
                  " is not a finite float (0 is used)");
    ASSERT_EQ(result.entries.size(), 2u);
    EXPECT_EQ(result.entries[0].key, "Good");
    EXPECT_EQ(result.entries[0].floatValue, 0.5f);
    EXPECT_EQ(result.entries[1].key, "Zoom");
    EXPECT_EQ(result.entries[1].floatValue, 2.0f);
  }
}

TEST(PrefFileFormat, TheLargestFloatsAreKept) {
  // As a double, 3.4028235e38 is slightly larger than the largest float and only rounds to it. A
  // check that compared the double with the float limit before rounding would refuse a value that
  // the writer itself produces.
  const PrefFileParseResult result =
      ParsePrefFile("[float]\nHigh = 3.4028235e38\nLow = -3.4028235e38\n", "test.toml");
  ASSERT_TRUE(result.syntaxOk) << result.error;
  EXPECT_TRUE(result.problems.empty());
  ASSERT_EQ(result.entries.size(), 2u);
  EXPECT_EQ(result.entries[0].floatValue, std::numeric_limits<float>::max());
  EXPECT_EQ(result.entries[1].floatValue, -std::numeric_limits<float>::max());
}

TEST(PrefFileFormat, BadEntriesAreDroppedWithTheirLine) {
  // Each text is valid TOML with one thing wrong in its content. The two size cases are one step
  // outside the 32-bit range. Sub.X = 1 makes a table named Sub, so it is reported like [int.Sub].
  // When a key stands in both tables, the one under [int] is kept and the later one is reported.
  const std::vector<BadEntryCase> cases = {
      {"string", "[int]\nGood = 1\nName = \"pilot\"\n", 3,
       "\"Name\" under [int]: expected an integer, found a string"},
      {"float under int", "[int]\nGood = 1\nRatio = 0.5\n", 3, "found a float"},
      {"table under int", "[int]\nGood = 1\n[int.Sub]\nX = 1\n", 3, "found a table"},
      {"dotted key", "[int]\nGood = 1\nSub.X = 1\n", 3, "found a table"},
      {"array", "[int]\nGood = 1\nList = [1, 2]\n", 3, "found an array"},
      {"too big", "[int]\nGood = 1\nBig = 2147483648\n", 3, "2147483648 does not fit in 32 bits"},
      {"too small", "[int]\nGood = 1\nSmall = -2147483649\n", 3, "does not fit in 32 bits"},
      {"bool under float", "[int]\nGood = 1\n[float]\nOn = true\n", 4,
       "\"On\" under [float]: expected a float, found a boolean"},
      {"date under float", "[int]\nGood = 1\n[float]\nWhen = 2024-01-02\n", 4, "found a date"},
      {"unknown table", "[int]\nGood = 1\n[audio]\nX = 1\n", 3, "unknown table [audio]"},
      {"top-level key", "Loose = 1\n[int]\nGood = 1\n", 1,
       "\"Loose\" outside the [int] and [float] tables"},
      {"int is not a table", "int = 5\n[float]\nGood = 1\n", 1,
       "\"int\": expected a table, found an integer"},
      {"key in both tables", "[int]\nGood = 1\nX = 2\n[float]\nX = 3.0\n", 5,
       "\"X\" under [float]: the key is already under [int]"},
  };
  for (const BadEntryCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PrefFileParseResult result = ParsePrefFile(c.text, "test.toml");
    // An entry of the wrong kind is a problem, not a syntax error: syntaxOk stays true and the
    // remaining entries are still returned.
    ASSERT_TRUE(result.syntaxOk) << result.error;
    // A rejected table counts once, at its heading; the X inside it adds no problem of its own.
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_EQ(result.problems[0].line, c.line);
    EXPECT_NE(result.problems[0].message.find(c.mentions), std::string::npos)
        << result.problems[0].message;
    const auto good = std::find_if(result.entries.begin(), result.entries.end(),
                                   [](const Entry& e) { return e.key == "Good"; });
    ASSERT_NE(good, result.entries.end());
    // Good stands under [int] in most cases but under [float] in one, so the field to read depends
    // on the type that came back.
    EXPECT_EQ(good->type == Type::Int ? good->intValue : static_cast<int>(good->floatValue), 1);
  }
}

}  // namespace
}  // namespace engine
