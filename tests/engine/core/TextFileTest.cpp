/*
 * Checks ReadTextFile against real files: what it loads, what it refuses and with which reason,
 * and how it applies its byte limit. The fixture gives each test its own temporary directory and
 * deletes it afterwards, while two tests also read system paths under /dev and /proc. Refusals
 * must come back with empty text, so a caller can't mistake a partial read for a whole file.
 */
#include "engine/core/TextFile.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/RunProgram.h"

namespace engine {
namespace {

using Status = TextFileResult::Status;

class TextFile : public testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::MakeTempDir("textfile"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(TextFile, ReadsARegularFileWholeUpToTheLimit) {
  // The space after \xBF ends the hex escape; without it the b of "bytes" would be read as another
  // hex digit.
  static constexpr char kBytes[] = "line one\n\0 and \xEF\xBB\xBF bytes\r\n";
  // The explicit length keeps the embedded NUL, and the minus one drops only the literal's
  // terminator.
  const std::string text(kBytes, sizeof kBytes - 1);
  testing_support::WriteFile(dir_ + "/a.txt", text);
  const TextFileResult exact = ReadTextFile(dir_ + "/a.txt", text.size());
  ASSERT_EQ(exact.status, Status::Loaded) << exact.reason;
  EXPECT_EQ(exact.text, text) << "every byte, NULs included";

  const TextFileResult over = ReadTextFile(dir_ + "/a.txt", text.size() - 1);
  EXPECT_EQ(over.status, Status::TooLarge);
  EXPECT_EQ(over.reason, fmt::format("larger than {} bytes", text.size() - 1));
  EXPECT_TRUE(over.text.empty());

  testing_support::WriteFile(dir_ + "/empty.txt", "");
  // The limit is inclusive, so zero bytes fit a limit of 0.
  const TextFileResult empty = ReadTextFile(dir_ + "/empty.txt", 0);
  EXPECT_EQ(empty.status, Status::Loaded) << empty.reason;
  EXPECT_TRUE(empty.text.empty());
}

TEST_F(TextFile, RefusesWhatIsNotARegularFileWithoutBlocking) {
  const std::string fifo = dir_ + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    Status status;
    std::string reason;
  };
  const Case cases[] = {
      {dir_ + "/nothing.txt", Status::Missing, "No such file or directory"},
      {dir_ + "/nothing/deeper.txt", Status::Missing, "No such file or directory"},
      {dir_, Status::Unreadable, "Is a directory"},
      // A FIFO with no writer would block a plain open for ever.
      {fifo, Status::Unreadable, "not a regular file"},
      // A device that never ends would grow the text until memory runs out.
      {"/dev/zero", Status::Unreadable, "not a regular file"},
  };
  for (const Case& c : cases) {
    const TextFileResult r = ReadTextFile(c.path, 1 << 20);
    EXPECT_EQ(r.status, c.status) << c.path;
    EXPECT_EQ(r.reason, c.reason) << c.path;
    EXPECT_TRUE(r.text.empty()) << c.path;
  }
}

TEST_F(TextFile, HoldsTheLimitWhenTheSizeOnDiskIsWrong) {
  // Files under /proc are regular but report a size of 0 while holding text.
  const TextFileResult small = ReadTextFile("/proc/self/status", 16);
  // The limit has to be checked against bytes actually read, since a reported size of 0 would pass
  // it.
  EXPECT_EQ(small.status, Status::TooLarge);
  EXPECT_TRUE(small.text.empty());
  const TextFileResult whole = ReadTextFile("/proc/self/status", 1 << 20);
  ASSERT_EQ(whole.status, Status::Loaded) << whole.reason;
  // Catches a reader that sizes its buffer from the reported 0 and returns Loaded with nothing in
  // it.
  EXPECT_NE(whole.text.find("Name:"), std::string::npos);
}

}  // namespace
}  // namespace engine
