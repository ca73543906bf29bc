// The store against the real file system: persistence, write batching, damaged and unreadable
// files, write failures and leftovers of interrupted writes.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/PrefDisk.h"
#include "engine/prefs/PrefFile.h"
#include "engine/prefs/PrefStore.h"
#include "tests/engine/prefs/PrefTestSupport.h"

namespace engine {
namespace {

using test::InodeOf;
using test::LogCapture;
using test::NamesStartingWith;
using test::ReadText;
using test::ScratchFolder;
using test::WriteText;
namespace fs = std::filesystem;

// The parameter turns background writing on or off. GoogleTest builds a new fixture for each test,
// so each has its own folder and log, and both outlive the stores made in the test body.
class PrefStoreFile : public ::testing::TestWithParam<bool> {
 protected:
  // Every test runs with background writing on and off.
  void Configure(PrefStore& store) const { store.SetBackgroundWriting(GetParam()); }

  ScratchFolder folder_;
  // Members are initialised in the order they are declared, so folder_ must stay above file_.
  fs::path file_ = folder_ / "prefs.toml";
  LogCapture log_;
};

INSTANTIATE_TEST_SUITE_P(Writing, PrefStoreFile, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           // Becomes the end of the test's name, where GoogleTest accepts only
                           // letters, digits and underscores.
                           return param.param ? "Background" : "Synchronous";
                         });

TEST_P(PrefStoreFile, ValuesSurviveIntoTheNextInstance) {
  {
    // The inner block ends this store's life before the second one opens the file, so what that
    // one reads must have come from disk.
    PrefStore store(log_.Fn());
    Configure(store);
    store.Open(file_);
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.path(), file_);
    store.SetInt("CamNo", 2);
    store.SetFloat("MasterVolume", -0.0f);
    store.SetInt("Key PitchForward", 119);
    store.EndFrame();
    store.SetInt("Unflushed", 9);  // the destructor must still write this
  }
  PrefStore again(log_.Fn());
  again.Open(file_);
  EXPECT_EQ(again.GetInt("CamNo"), 2);
  // -0.0 == 0.0 is true, so only the sign bit shows that the value came back unchanged.
  EXPECT_TRUE(std::signbit(again.GetFloat("MasterVolume")));
  EXPECT_EQ(again.GetInt("Key PitchForward"), 119);
  EXPECT_EQ(again.GetInt("Unflushed"), 9);
  // Opening a path that has no file yet is normal and must not be logged.
  EXPECT_TRUE(log_.lines.empty()) << log_.All();
}

TEST_P(PrefStoreFile, OpenCreatesMissingFoldersAndReplacesMemoryWithTheFile) {
  const fs::path nested = folder_ / "a" / "b" / "prefs.toml";
  WriteText(folder_ / "other.toml", "[int]\nX = 4\n");
  PrefStore store;
  Configure(store);
  // Set before any file is open, this value lives in memory only. Open drops it; it is not merged
  // into the file's contents.
  store.SetInt("BeforeOpen", 1);
  store.Open(folder_ / "other.toml");
  EXPECT_FALSE(store.HasKey("BeforeOpen"));
  EXPECT_EQ(store.GetInt("X"), 4);

  // The same store moves to another path. No file is there, so it starts empty, and X from the
  // first file does not come along.
  store.Open(nested);
  EXPECT_TRUE(fs::is_directory(nested.parent_path()));
  EXPECT_TRUE(store.Entries().empty());
  store.SetInt("Y", 5);
  // Flush saves a pending change by itself, without an EndFrame before it.
  store.Flush();
  EXPECT_EQ(ReadText(nested), PrefStore::Serialise({{"Y", PrefStore::Type::Int, 5, 0.0f}}));
}

TEST_P(PrefStoreFile, WritesOncePerFrameAndOnlyAfterAChange) {
  PrefStore store(log_.Fn());
  Configure(store);
  store.Open(file_);
  EXPECT_FALSE(fs::exists(file_)) << "nothing to save yet";

  // The loop leaves Counter at 99 and F1 at 96 / 4, since 96 is the last i with i % 5 == 1. The
  // unchanged sets further down repeat exactly these values.
  for (int i = 0; i < 100; ++i) {
    store.SetInt("Counter", i);
    store.SetFloat("F" + std::to_string(i % 5), static_cast<float>(i) / 4.0f);
  }
  store.DeleteKey("F0");
  EXPECT_FALSE(fs::exists(file_)) << "Set alone must not write";
  store.EndFrame();
  // With background writing the save may still be under way after EndFrame; Flush makes it
  // complete before the file is read.
  store.Flush();
  EXPECT_EQ(ReadText(file_), PrefStore::Serialise(store.Entries()));
  EXPECT_EQ(ReadText(file_).find("F0"), std::string::npos);

  // A save writes a temporary file and renames it over the old one, so each save gives the path a
  // new inode. An unchanged inode therefore means that nothing was written, even if the contents
  // would have been the same.
  const ino_t first = InodeOf(file_);
  ASSERT_NE(first, 0u);
  for (int frame = 0; frame < 5; ++frame) store.EndFrame();
  store.SetInt("Counter", 99);  // same value as before: not a change
  store.SetFloat("F1", 96.0f / 4.0f);
  store.DeleteKey("NeverThere");
  store.EndFrame();
  store.Flush();
  EXPECT_EQ(InodeOf(file_), first) << "rewritten without a change";

  store.SetInt("Counter", 100);
  store.EndFrame();
  store.Flush();
  EXPECT_NE(InodeOf(file_), first);
  PrefStore reader;
  reader.Open(file_);
  EXPECT_EQ(reader.GetInt("Counter"), 100);
}

// Says nothing about how many of the 300 saves reach the disk, only that the file ends up equal to
// the store's last state.
TEST_P(PrefStoreFile, BurstOfFramesEndsWithTheNewestState) {
  PrefStore store;
  Configure(store);
  store.Open(file_);
  for (int frame = 0; frame < 300; ++frame) {
    store.SetInt("Frame", frame);
    store.SetInt("Pad" + std::to_string(frame % 40), frame);
    // Comes after this frame's sets, so frame 150 ends with an empty store. The frames after it
    // fill all 40 Pad keys again, and nothing older may reappear.
    if (frame == 150) store.DeleteAll();
    store.EndFrame();
  }
  store.Flush();
  EXPECT_EQ(ReadText(file_), PrefStore::Serialise(store.Entries()));
  EXPECT_EQ(store.GetInt("Frame"), 299);
}

TEST_P(PrefStoreFile, CorruptFileIsMovedAsideIntactAndTheStoreStartsEmpty) {
  const std::string corrupt = "# hand edited\n[int]\nCamNo = 1\nBroken = = 2\n";
  WriteText(file_, corrupt);

  PrefStore store(log_.Fn());
  Configure(store);
  store.Open(file_);
  // The damaged text has been kept under another name, so saving to the usual path loses nothing
  // and stays on.
  EXPECT_TRUE(store.persistent());
  EXPECT_TRUE(store.Entries().empty());
  EXPECT_FALSE(fs::exists(file_));

  const std::vector<std::string> aside = NamesStartingWith(folder_.path(), "prefs.toml.corrupt-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadText(folder_ / aside[0]), corrupt);
  ASSERT_EQ(log_.lines.size(), 1u) << log_.All();
  // A single log line has to name the file, the line of the error and the place where the copy
  // went.
  EXPECT_EQ(log_.Count({file_.string(), "line 4", (folder_ / aside[0]).string()}), 1) << log_.All();

  store.SetInt("CamNo", 3);
  store.Flush();
  EXPECT_EQ(ReadText(folder_ / aside[0]), corrupt);
  PrefStore reader;
  reader.Open(file_);
  EXPECT_EQ(reader.GetInt("CamNo"), 3);
}

TEST_P(PrefStoreFile, MovingAsideNeverReplacesAnEarlierCopy) {
  std::vector<std::string> contents;
  for (int i = 0; i < 3; ++i) {
    // The heading lacks its closing bracket, which is a syntax error, so each round's file is
    // moved aside whole. The round number makes the three texts different.
    contents.push_back("[int\nround = " + std::to_string(i) + "\n");
    WriteText(file_, contents.back());
    PrefStore store;
    Configure(store);
    store.Open(file_);
  }
  const std::vector<std::string> aside = NamesStartingWith(folder_.path(), "prefs.toml.corrupt-");
  ASSERT_EQ(aside.size(), 3u);
  std::vector<std::string> kept;
  for (const std::string& name : aside) kept.push_back(ReadText(folder_ / name));
  // The names need not list the copies in the order they were made, so the texts are sorted.
  // contents is in that order already, as the round numbers rise from 0 to 2.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, contents);
}

TEST_P(PrefStoreFile, BadEntriesAreSalvagedAndTheOriginalIsKept) {
  const std::string original =
      "[int]\n"
      "CamNo = 2\n"
      "Name = \"pilot\"\n"
      "Huge = 99999999999\n"
      "[float]\n"
      "MasterVolume = 0.25\n"
      "Whole = 2\n"
      "[extras]\n"
      "Thing = 1\n";
  WriteText(file_, original);

  PrefStore store(log_.Fn());
  Configure(store);
  store.Open(file_);
  // No value was set, yet the file is rewritten: dropping entries at Open leaves a save to be
  // done, and Flush completes it.
  store.Flush();

  EXPECT_TRUE(store.persistent());
  EXPECT_EQ(store.GetInt("CamNo"), 2);
  EXPECT_EQ(store.GetFloat("MasterVolume"), 0.25f);
  EXPECT_EQ(store.GetFloat("Whole"), 2.0f);
  EXPECT_FALSE(store.HasKey("Name"));
  EXPECT_FALSE(store.HasKey("Huge"));
  EXPECT_EQ(log_.Count({file_.string(), "line 3", "Name"}), 1) << log_.All();
  EXPECT_EQ(log_.Count({file_.string(), "line 4", "Huge"}), 1) << log_.All();
  EXPECT_EQ(log_.Count({file_.string(), "line 8", "extras"}), 1) << log_.All();

  const std::vector<std::string> aside = NamesStartingWith(folder_.path(), "prefs.toml.corrupt-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadText(folder_ / aside[0]), original);
  EXPECT_EQ(log_.Count({(folder_ / aside[0]).string()}), 1) << log_.All();
  // The file under the usual name now holds exactly the good entries.
  EXPECT_EQ(ReadText(file_), PrefStore::Serialise(store.Entries()));
  EXPECT_EQ(store.Entries().size(), 3u);
}

TEST_P(PrefStoreFile, AStoredFloatThatIsNotFiniteReadsAsZeroAndTheLogNamesIt) {
  WriteText(file_, "[float]\nMasterVolume = nan\nMusicVolume = inf\nSensitivity = 1e39\nZoom = 0.5\n");

  PrefStore store(log_.Fn());
  Configure(store);
  store.Open(file_);
  store.Flush();

  for (const char* key : {"MasterVolume", "MusicVolume", "Sensitivity"}) {
    SCOPED_TRACE(key);
    // The key is gone altogether; the zero below is what GetFloat gives for a key that is not
    // there.
    EXPECT_FALSE(store.HasKey(key));
    EXPECT_EQ(store.GetFloat(key), 0.0f);
  }
  EXPECT_EQ(store.GetFloat("Zoom"), 0.5f);
  EXPECT_EQ(log_.Count({file_.string(), "line 2", "MasterVolume", "not a finite float"}), 1) << log_.All();
  EXPECT_EQ(log_.Count({file_.string(), "line 3", "MusicVolume", "not a finite float"}), 1) << log_.All();
  EXPECT_EQ(log_.Count({file_.string(), "line 4", "Sensitivity", "not a finite float"}), 1) << log_.All();
  // What is written back holds only the finite value.
  EXPECT_EQ(ReadText(file_), PrefStore::Serialise(store.Entries()));
  EXPECT_EQ(store.Entries().size(), 1u);
}

TEST_P(PrefStoreFile, PathThatCannotBeReadIsLeftAloneAndNothingIsSaved) {
  fs::create_directories(file_ / "inside");  // a folder where the file should be
  PrefStore store(log_.Fn());
  Configure(store);
  store.Open(file_);
  // What is at the path could not be read, so saving over it might destroy something. The store
  // turns saving off and works in memory only.
  EXPECT_FALSE(store.persistent());
  EXPECT_EQ(log_.Count({"could not read", file_.string()}), 1) << log_.All();

  store.SetInt("A", 1);
  store.EndFrame();
  store.Flush();
  EXPECT_EQ(store.GetInt("A"), 1) << "still usable in memory";
  EXPECT_TRUE(fs::is_directory(file_ / "inside"));
  // The prefix covers both temporary files and copies moved aside, so neither kind may have been
  // made.
  EXPECT_TRUE(NamesStartingWith(folder_.path(), "prefs.toml.").empty());
}

TEST_P(PrefStoreFile, FileWithoutReadPermissionIsNotOverwritten) {
  const std::string content = "[int]\nSecret = 7\n";
  WriteText(file_, content);
  fs::permissions(file_, fs::perms::none);
  // Root can read the file whatever its permission bits say, and then the refusal this test needs
  // never happens.
  if (std::ifstream(file_).good()) GTEST_SKIP() << "running with rights that ignore permissions";

  {
    PrefStore store(log_.Fn());
    Configure(store);
    store.Open(file_);
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(log_.Count({"could not read", file_.string(), "Permission denied"}), 1) << log_.All();
    // Changes a value that is also in the file. The block then ends the store, so its last save in
    // the destructor has had its chance before the file is checked.
    store.SetInt("Secret", 8);
    store.EndFrame();
  }
  // Only so that the test itself can read the file again.
  fs::permissions(file_, fs::perms::owner_read);
  EXPECT_EQ(ReadText(file_), content);
}

TEST_P(PrefStoreFile, StaleTemporaryFilesAreRemovedAtOpen) {
  // Names carry the writer's pid. This one is the test's own, so it must go although that process
  // is running.
  const std::string mine = "prefs.toml.tmp-" + std::to_string(::getpid()) + "-7";
  // The second pid is larger than Linux hands out, so no such process exists. The third name has
  // no pid at all and is removed as well.
  const std::vector<std::string> stale = {mine, "prefs.toml.tmp-999999999-1", "prefs.toml.tmp-"};
  // pid 1 always runs: its temporary file may be a write in progress.
  const std::vector<std::string> kept = {"prefs.toml.tmp-1-3", "other.toml.tmp-5-1",
                                         "prefs.toml.bak", "prefs.tomlx.tmp-5-1"};
  for (const std::string& name : stale) WriteText(folder_ / name, "[int]\nhalf");
  // Apart from the one of pid 1, these belong to another file, lack the temporary marker, or
  // merely begin with the same letters as prefs.toml.
  for (const std::string& name : kept) WriteText(folder_ / name, "keep");
  WriteText(file_, "[int]\nA = 1\n");

  PrefStore store(log_.Fn());
  Configure(store);
  store.Open(file_);
  EXPECT_EQ(store.GetInt("A"), 1);
  for (const std::string& name : stale) EXPECT_FALSE(fs::exists(folder_ / name)) << name;
  for (const std::string& name : kept) EXPECT_EQ(ReadText(folder_ / name), "keep") << name;
}

// How a folder is taken away from under the store, and how it is given back.
struct FolderBreak {
  std::string name;
  void (*breakFolder)(const fs::path& folder);
  // The operating system's text for the error, which the log line must end with.
  std::string reason;
};

class PrefStoreWriteFailure : public ::testing::TestWithParam<std::tuple<FolderBreak, bool>> {
 protected:
  ScratchFolder scratch_;
  // One level below the scratch folder, so that it can be removed or replaced while the scratch
  // folder stays.
  fs::path folder_ = scratch_ / "game";
  fs::path file_ = folder_ / "prefs.toml";
  LogCapture log_;
};

const FolderBreak kFolderBreaks[] = {
    {"FolderRemoved", [](const fs::path& folder) { fs::remove_all(folder); },
     "No such file or directory"},
    {"FolderBecameAFile",
     [](const fs::path& folder) {
       // The name must be free first: a file cannot be created where a folder stands.
       fs::remove_all(folder);
       WriteText(folder, "not a folder");
     },
     "Not a directory"},
};

INSTANTIATE_TEST_SUITE_P(Breaks, PrefStoreWriteFailure,
                         ::testing::Combine(::testing::ValuesIn(kFolderBreaks),
                                            ::testing::Values(true, false)),
                         test::NameAndWriting());

TEST_P(PrefStoreWriteFailure, IsLoggedOncePerSpellAndRecoversOnTheNextChange) {
  const auto& [folderBreak, background] = GetParam();
  const std::string failure = "could not save to " + file_.string() + ": " + folderBreak.reason;

  PrefStore store(log_.Fn());
  store.SetBackgroundWriting(background);
  store.Open(file_);
  store.SetInt("A", 1);
  store.Flush();
  ASSERT_TRUE(fs::exists(file_));

  folderBreak.breakFolder(folder_);
  // Four frames change A and so four saves fail, each finished by its Flush. Only the first is
  // logged; A keeps its newest value, 5, in memory.
  for (int frame = 2; frame < 6; ++frame) {
    store.SetInt("A", frame);
    store.EndFrame();
    store.Flush();
  }
  EXPECT_EQ(log_.Count({failure}), 1) << log_.All();
  EXPECT_EQ(log_.lines.size(), 1u) << log_.All();
  EXPECT_EQ(store.GetInt("A"), 5);

  // Folder back: frames without a change do not try again...
  fs::remove_all(folder_);
  fs::create_directory(folder_);
  for (int frame = 0; frame < 3; ++frame) store.EndFrame();
  // Checked only when writing is synchronous; for background writing the test leaves open whether
  // the file is back by now.
  if (!background) {
    EXPECT_FALSE(fs::exists(file_));
  }
  // ...the next change does, and succeeds with everything that was kept in memory.
  store.SetInt("B", 2);
  store.EndFrame();
  store.Flush();
  PrefStore reader;
  reader.Open(file_);
  // 5 was set while the folder was broken and never reached the disk then. The save caused by B
  // writes the whole store, so it is included.
  EXPECT_EQ(reader.GetInt("A"), 5);
  EXPECT_EQ(reader.GetInt("B"), 2);
  EXPECT_EQ(log_.Count({"saved to " + file_.string() + " again"}), 1) << log_.All();

  // A new spell is reported again.
  folderBreak.breakFolder(folder_);
  store.SetInt("A", 6);
  store.EndFrame();
  store.Flush();
  // The successful save in between ended the first spell, so this failure is logged anew and the
  // count goes from 1 to 2.
  EXPECT_EQ(log_.Count({failure}), 2) << log_.All();

  // Failures of background writes are also reported on the thread that uses the store, so the log
  // function is not called from the writing thread.
  for (const std::thread::id thread : log_.threads) EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST(PrefDisk, AtomicWriteFailureLeavesNoTemporaryFileBehind) {
  ScratchFolder scratch;
  const fs::path file = scratch / "prefs.toml";
  WriteText(file, "old");
  std::string reason;
  ASSERT_TRUE(WritePrefFileAtomically(file, "new", reason)) << reason;
  EXPECT_EQ(ReadText(file), "new");

  // Renaming onto a non-empty folder fails after the temporary file was written.
  const fs::path blocked = scratch / "blocked";
  fs::create_directories(blocked / "child");
  EXPECT_FALSE(WritePrefFileAtomically(blocked, "x", reason));
  EXPECT_FALSE(reason.empty());
  // The failed call has to clean up the temporary file it wrote beside the target.
  EXPECT_TRUE(NamesStartingWith(scratch.path(), "blocked.tmp-").empty());
  EXPECT_TRUE(fs::is_directory(blocked / "child"));
}

}  // namespace
}  // namespace engine
