// Preference files far larger than the game ever writes are refused unread and moved aside;
// files up to the limit load as usual.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/prefs/PrefDisk.h"
#include "engine/prefs/PrefStore.h"
#include "tests/engine/prefs/PrefTestSupport.h"

namespace engine {
namespace {

using test::LogCapture;
using test::NamesStartingWith;
using test::ReadText;
using test::ScratchFolder;
using test::WriteText;
namespace fs = std::filesystem;

// Puts files on either side of kPrefFileMaxBytes in front of the loader. The parameterised test
// builds a file, opens a store on it and then follows one of two paths, loaded or refused. Two
// further tests call ReadPrefFile directly and block the move by taking away the folder's write
// permission. The files share this head: its closing '#' makes the padding after it a comment, so
// Credits stays the single entry.
constexpr char kHead[] = "[int]\nCredits = 7\n#";

// A valid preference file of exactly `size` bytes: one key, then a comment padding it out.
std::string PaddedFile(std::uintmax_t size) {
  std::string text = kHead;
  // The last 1 leaves room for the newline. The head has 19 bytes, so 65536 gives 65516 fillers
  // and 19 + 65516 + 1 = 65536. A size under 20 would wrap around in this unsigned subtraction.
  text.append(static_cast<std::size_t>(size) - text.size() - 1, 'x');
  text += '\n';
  return text;
}

struct SizeCase {
  std::string name;
  std::uintmax_t size;
  bool sparse;  // the head, then a hole up to `size` (quick to make at any size)
  bool refused;
};

// Three rows sit directly around the limit, which itself still loads. The last size is 4294967308;
// cut to 32 bits it would be 12 and pass for a tiny file.
const SizeCase kSizeCases[] = {
    {"WellUnder", 64 * 1024, false, false},
    {"OneByteUnder", kPrefFileMaxBytes - 1, false, false},
    {"AtTheLimit", kPrefFileMaxBytes, false, false},
    {"OneByteOver", kPrefFileMaxBytes + 1, false, true},
    {"HundredMegabytesSparse", 100u * 1024 * 1024, true, true},
    {"BeyondFourGigabytesSparse", (std::uintmax_t{4} << 30) + 12, true, true},
};

class PrefStoreSize : public ::testing::TestWithParam<SizeCase> {
 protected:
  void MakeFile(const SizeCase& sizeCase) {
    if (sizeCase.sparse) {
      WriteText(file_, kHead);
      // Growing a file this way makes the added part read as zero bytes without the test having to
      // write them.
      fs::resize_file(file_, sizeCase.size);
    } else {
      WriteText(file_, PaddedFile(sizeCase.size));
    }
    ASSERT_EQ(fs::file_size(file_), sizeCase.size);
  }

  ScratchFolder folder_;
  fs::path file_ = folder_ / "prefs.toml";
  LogCapture log_;
};

INSTANTIATE_TEST_SUITE_P(Sizes, PrefStoreSize, ::testing::ValuesIn(kSizeCases),
                         [](const auto& param) { return param.param.name; });

TEST_P(PrefStoreSize, OversizedFileIsMovedAsideUnreadAndOthersLoad) {
  const SizeCase& sizeCase = GetParam();
  MakeFile(sizeCase);
  // Sparse files are not read back, since that would pull over four gigabytes into memory in the
  // largest case.
  const std::string original = sizeCase.sparse ? std::string() : ReadText(file_);

  PrefStore store(log_.Fn());
  store.SetBackgroundWriting(false);
  store.Open(file_);
  EXPECT_TRUE(store.persistent());
  // Listed after Open, which is where the move takes place.
  const std::vector<std::string> aside = NamesStartingWith(folder_.path(), "prefs.toml.corrupt-");

  if (!sizeCase.refused) {
    EXPECT_EQ(store.GetInt("Credits"), 7);
    EXPECT_EQ(store.Entries().size(), 1u);
    EXPECT_TRUE(aside.empty());
    EXPECT_TRUE(log_.lines.empty()) << log_.All();
    EXPECT_EQ(fs::file_size(file_), sizeCase.size) << "loading alone must not rewrite it";
    return;
  }

  EXPECT_TRUE(store.Entries().empty()) << "an oversized file is not parsed at all";
  EXPECT_FALSE(fs::exists(file_));
  ASSERT_EQ(aside.size(), 1u);
  const fs::path kept = folder_ / aside[0];
  EXPECT_EQ(fs::file_size(kept), sizeCase.size) << "moved, not copied or cut";
  if (!sizeCase.sparse) {
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts, each over the size
    // limit, on a failure.
    EXPECT_TRUE(ReadText(kept) == original) << "contents changed";
  }
  ASSERT_EQ(log_.lines.size(), 1u) << log_.All();
  EXPECT_EQ(log_.Count({file_.string(), "too large", std::to_string(sizeCase.size),
                        std::to_string(kPrefFileMaxBytes), kept.string()}),
            1)
      << log_.All();

  // The game carries on with a fresh file under the usual name.
  store.SetInt("Credits", 3);
  // This save must create a new prefs.toml and leave the file that was moved aside at its old
  // size.
  store.Flush();
  EXPECT_EQ(ReadText(file_), PrefStore::Serialise(store.Entries()));
  EXPECT_EQ(fs::file_size(kept), sizeCase.size);
}

TEST(PrefDisk, ReadRefusesAnOversizedFileWithoutReadingIt) {
  ScratchFolder scratch;
  const fs::path file = scratch / "prefs.toml";
  WriteText(file, kHead);
  fs::resize_file(file, kPrefFileMaxBytes + 4096);
  const PrefReadResult read = ReadPrefFile(file);
  EXPECT_EQ(read.status, PrefReadResult::Status::TooLarge);
  // The size is reported even though no text is, which gives the caller a number for its message.
  EXPECT_EQ(read.size, kPrefFileMaxBytes + 4096);
  EXPECT_TRUE(read.text.empty());

  // The same file cut back to exactly the limit is loaded, so the limit is inclusive.
  fs::resize_file(file, kPrefFileMaxBytes);
  const PrefReadResult atLimit = ReadPrefFile(file);
  EXPECT_EQ(atLimit.status, PrefReadResult::Status::Loaded);
  EXPECT_EQ(atLimit.text.size(), kPrefFileMaxBytes);
}

// When the oversized file cannot be moved aside it stays as it is and nothing is saved over it.
TEST(PrefStoreSizeLimit, OversizedFileThatCannotBeMovedIsLeftAlone) {
  ScratchFolder scratch;
  const fs::path folder = scratch / "game";
  const fs::path file = folder / "prefs.toml";
  fs::create_directories(folder);
  WriteText(file, kHead);
  fs::resize_file(file, 100u * 1024 * 1024);
  // Renaming or creating an entry needs write permission on the folder, so the move must fail
  // while the file can still be found and opened. ScratchFolder's destructor gives the permissions
  // back.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  // A user such as root can write regardless, and the move would then succeed; the probe detects
  // this and skips the test.
  if (std::ofstream(folder / "probe").good()) {
    GTEST_SKIP() << "running with rights that ignore permissions";
  }

  // Declared outside the store's scope because the log function keeps a pointer to it and must not
  // outlive it.
  LogCapture log;
  {
    PrefStore store(log.Fn());
    store.Open(file);
    EXPECT_FALSE(store.persistent());
    store.SetInt("Credits", 3);
    store.EndFrame();
  }
  EXPECT_EQ(fs::file_size(file), 100u * 1024 * 1024);
  EXPECT_EQ(log.Count({file.string(), "too large", "could not be moved aside",
                       "will not be saved"}),
            1)
      << log.All();
}

}  // namespace
}  // namespace engine
