// The in-memory behaviour of the store: typed reads, overwrites, deletes and ordering.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/prefs/PrefStore.h"
#include "tests/engine/prefs/PrefTestSupport.h"

namespace engine {
namespace {

using test::LogCapture;

// The reads come before the HasKey and Entries checks on purpose: a getter that inserted a default
// for an absent key would be caught by them.
TEST(PrefStoreValues, AbsentKeysReadZeroForBothTypes) {
  PrefStore store;
  EXPECT_EQ(store.GetInt("Missing"), 0);
  EXPECT_EQ(store.GetFloat("Missing"), 0.0f);
  EXPECT_FALSE(store.HasKey("Missing"));
  EXPECT_TRUE(store.Entries().empty());
}

// A key holds one value of one type. Asking for the other type gives zero with no conversion (3
// does not read as 3.0f), while HasKey answers for either type.
TEST(PrefStoreValues, KeyOfTheOtherTypeReadsAsAbsent) {
  PrefStore store;
  store.SetInt("Lives", 3);
  store.SetFloat("Volume", 0.75f);

  EXPECT_EQ(store.GetInt("Lives"), 3);
  EXPECT_EQ(store.GetFloat("Lives"), 0.0f);
  EXPECT_EQ(store.GetFloat("Volume"), 0.75f);
  EXPECT_EQ(store.GetInt("Volume"), 0);
  EXPECT_TRUE(store.HasKey("Lives"));
  EXPECT_TRUE(store.HasKey("Volume"));
}

// Setting a key replaces its value and its type together, so the old type reads as zero again
// after each switch.
TEST(PrefStoreValues, SetOverwritesAndCanChangeTheType) {
  PrefStore store;
  store.SetInt("Quality", 1);
  store.SetInt("Quality", -7);
  EXPECT_EQ(store.GetInt("Quality"), -7);

  store.SetFloat("Quality", 2.5f);
  EXPECT_EQ(store.GetInt("Quality"), 0);
  EXPECT_EQ(store.GetFloat("Quality"), 2.5f);

  store.SetInt("Quality", 4);
  EXPECT_EQ(store.GetFloat("Quality"), 0.0f);
  EXPECT_EQ(store.GetInt("Quality"), 4);

  // One entry must remain after four writes; separate storage for ints and floats that kept the
  // old value would list the key twice.
  const std::vector<PrefStore::Entry> entries = store.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].type, PrefStore::Type::Int);
  EXPECT_EQ(entries[0].intValue, 4);
}

TEST(PrefStoreValues, DeleteKeyRemovesOnlyThatKey) {
  PrefStore store;
  store.SetInt("A", 1);
  store.SetFloat("B", 2.0f);
  store.DeleteKey("A");
  store.DeleteKey("NotThere");

  EXPECT_FALSE(store.HasKey("A"));
  EXPECT_EQ(store.GetInt("A"), 0);
  EXPECT_EQ(store.GetFloat("B"), 2.0f);
}

TEST(PrefStoreValues, DeleteAllLeavesEveryKeyAbsent) {
  PrefStore store;
  // A key with a space and the empty key are both accepted, so they must be cleared like the
  // others.
  const std::vector<std::string> keys = {"A", "B", "C D", ""};
  for (const std::string& key : keys) store.SetInt(key, 5);
  store.SetFloat("F", 1.5f);
  store.DeleteAll();

  EXPECT_TRUE(store.Entries().empty());
  for (const std::string& key : keys) {
    EXPECT_FALSE(store.HasKey(key)) << key;
    EXPECT_EQ(store.GetInt(key), 0) << key;
  }
  EXPECT_EQ(store.GetFloat("F"), 0.0f);
}

// Keys compare by their first differing byte: 'B' is 0x42, 'a' 0x61, 'b' 0x62 and the accented key
// starts with 0xC3. The empty key is a prefix of them all and comes first.
TEST(PrefStoreValues, EntriesAreSortedByByteOrder) {
  PrefStore store;
  store.SetInt("b", 1);
  store.SetInt("\xC3\xA9t\xC3\xA9", 2);  // bytes above 0x7F sort after ASCII
  store.SetFloat("B", 3.0f);
  store.SetInt("", 4);
  store.SetInt("a b", 5);

  std::vector<std::string> keys;
  for (const PrefStore::Entry& entry : store.Entries()) keys.push_back(entry.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"", "B", "a b", "b", "\xC3\xA9t\xC3\xA9"}));
}

TEST(PrefStoreValues, FloatsAreKeptBitForBit) {
  PrefStore store;
  // Negative zero, a NaN, the smallest denormal and the lowest finite float. The comparison uses
  // memcmp because == would reject an equal NaN and accept 0.0f for -0.0f.
  const float values[] = {-0.0f, std::nanf(""), 1e-45f, -3.4028235e38f};
  for (float value : values) {
    store.SetFloat("X", value);
    const float back = store.GetFloat("X");
    EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << value;
  }
}

// The byte 0xFF never occurs in UTF-8, and each refused set must log one line, hence the count of
// 2. The log is declared before the store because its callback captures the log's address, so the
// log has to be destroyed last.
TEST(PrefStoreValues, KeyThatIsNotUtf8IsRefusedAndLogged) {
  LogCapture log;
  PrefStore store(log.Fn());
  store.SetInt("bad\xFF", 1);
  store.SetFloat("\xC0\xAF", 1.0f);  // overlong '/'

  EXPECT_TRUE(store.Entries().empty());
  EXPECT_EQ(log.Count({"not valid UTF-8"}), 2) << log.All();
}

}  // namespace
}  // namespace engine
