// A preference file that is a symbolic link: saves go to the link's target and the link stays;
// a link that leads to no file is reported and left alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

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

// How the game's file is linked to the real one, in another folder.
struct LinkShape {
  // Becomes the first half of the test's name through NameAndWriting, as in "AbsoluteBackground".
  // gtest needs these names to be unique within a suite and made of letters, digits and
  // underscores.
  std::string name;
  // Makes `link` lead to `target`; `scratch` holds both folders.
  void (*make)(const fs::path& scratch, const fs::path& link, const fs::path& target);
};

const LinkShape kLinkShapes[] = {
    {"Absolute",
     [](const fs::path&, const fs::path& link, const fs::path& target) {
       fs::create_symlink(target, link);
     }},
    {"Relative",
     [](const fs::path&, const fs::path& link, const fs::path& target) {
       // A relative link is resolved from the folder that holds it, so from game/ the text
       // "../saves/real.toml" climbs to the scratch folder and goes down into saves/.
       fs::create_symlink(fs::path("..") / target.parent_path().filename() / target.filename(),
                          link);
     }},
    {"ChainThroughAThirdFolder",
     [](const fs::path& scratch, const fs::path& link, const fs::path& target) {
       fs::create_directories(scratch / "hop");
       fs::create_symlink(target, scratch / "hop" / "middle.toml");
       // The game's link names another link, so following it a single step would stop at
       // hop/middle.toml. The tests still expect saves to reach real.toml at the end of the chain.
       fs::create_symlink(scratch / "hop" / "middle.toml", link);
     }},
};

// Runs against a pair: how the link is made, and whether the store writes in the background. The
// real file and the link have different names and folders, so a temporary or corrupt file left
// behind shows which of the two paths it was derived from.
class PrefStoreLink : public ::testing::TestWithParam<std::tuple<LinkShape, bool>> {
 protected:
  // Both folders must exist before a test body starts, since neither writing a file nor creating a
  // link makes the parent folder.
  void SetUp() override {
    fs::create_directories(game_);
    fs::create_directories(saves_);
  }
  // Called between constructing the store and Open, so the writing mode is already chosen when the
  // file is loaded.
  void Configure(PrefStore& store) const { store.SetBackgroundWriting(std::get<1>(GetParam())); }
  // Called after Flush. A leftover could be named after the link, in game_, or after the target,
  // in saves_, so both places are searched.
  void ExpectNoTemporaryFiles() const {
    EXPECT_TRUE(NamesStartingWith(game_, "prefs.toml.tmp-").empty());
    EXPECT_TRUE(NamesStartingWith(saves_, "real.toml.tmp-").empty());
  }

  // Declared first because the paths below are built from it, and members are initialised in the
  // order of their declaration.
  ScratchFolder scratch_;
  fs::path game_ = scratch_ / "game";
  fs::path saves_ = scratch_ / "saves";
  fs::path link_ = game_ / "prefs.toml";
  fs::path target_ = saves_ / "real.toml";
  LogCapture log_;
};

// Three shapes times two writing modes give six runs of each test in the suite.
INSTANTIATE_TEST_SUITE_P(Shapes, PrefStoreLink,
                         ::testing::Combine(::testing::ValuesIn(kLinkShapes),
                                            ::testing::Values(true, false)),
                         test::NameAndWriting());

TEST_P(PrefStoreLink, SavesGoToTheTargetAndTheLinkStays) {
  WriteText(target_, "[int]\nCredits = 10\nCamNo = 1\n");
  std::get<0>(GetParam()).make(scratch_.path(), link_, target_);
  // The link's own text, unresolved, kept to show later that the link was neither replaced nor
  // rewritten.
  const fs::path linkText = fs::read_symlink(link_);
  // canonical throws when the file is missing, so it comes after WriteText. It also resolves links
  // in the path of the temporary folder itself, which a plain comparison with target_ would trip
  // over.
  const fs::path real = fs::canonical(target_);

  PrefStore store(log_.Fn());
  Configure(store);
  store.Open(link_);
  EXPECT_TRUE(store.persistent());
  // path() stays as it was passed to Open, while diskPath() is the resolved file that saves go to.
  EXPECT_EQ(store.path(), link_);
  EXPECT_EQ(store.diskPath(), real);
  EXPECT_EQ(store.GetInt("Credits"), 10) << "the target's values are read";

  // Credits takes 11, 12, 13 and 14, so every round has a change to save. The link is checked
  // after each one because a rename onto the link's path would turn it into a plain file, and a
  // later save could hide which round did it.
  for (int frame = 0; frame < 4; ++frame) {
    store.SetInt("Credits", 11 + frame);
    store.SetFloat("MasterVolume", 0.5f);
    store.EndFrame();
    store.Flush();
    ASSERT_TRUE(fs::is_symlink(link_)) << "after save " << frame;
  }
  EXPECT_EQ(fs::read_symlink(link_), linkText);
  EXPECT_EQ(ReadText(target_), PrefStore::Serialise(store.Entries()));
  ExpectNoTemporaryFiles();
  // Said once, at open, naming both the link and the file written.
  ASSERT_EQ(log_.lines.size(), 1u) << log_.All();
  EXPECT_EQ(log_.Count({link_.string(), "symbolic link", real.string()}), 1) << log_.All();

  // A second store reads through the link, independent of the first one's memory. CamNo was not
  // set by this test, so finding 1 shows that loaded values survive the rewrites.
  PrefStore reader;
  reader.Open(link_);
  EXPECT_EQ(reader.GetInt("Credits"), 14);
  EXPECT_EQ(reader.GetInt("CamNo"), 1);
  EXPECT_EQ(reader.GetFloat("MasterVolume"), 0.5f);
}

TEST_P(PrefStoreLink, CorruptTargetIsMovedAsideBesideItAndTheLinkStays) {
  const std::string corrupt = "[int]\nCredits = = 3\n";
  WriteText(target_, corrupt);
  std::get<0>(GetParam()).make(scratch_.path(), link_, target_);

  PrefStore store(log_.Fn());
  Configure(store);
  store.Open(link_);
  EXPECT_TRUE(store.persistent());
  EXPECT_TRUE(store.Entries().empty());
  // The moved file is looked for beside the target and under the target's name; the game's folder
  // must show no such file.
  const std::vector<std::string> aside = NamesStartingWith(saves_, "real.toml.corrupt-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadText(saves_ / aside[0]), corrupt);
  EXPECT_TRUE(NamesStartingWith(game_, "prefs.toml.corrupt-").empty());

  // The moved file has left its name free, so this save has to create real.toml anew through the
  // link that was resolved at open.
  store.SetInt("Credits", 5);
  store.Flush();
  EXPECT_TRUE(fs::is_symlink(link_));
  EXPECT_EQ(ReadText(target_), PrefStore::Serialise(store.Entries()));
  ExpectNoTemporaryFiles();
}

// Links that never reach a file: nothing is written anywhere and the links are kept as they are.
struct BrokenLink {
  std::string name;
  // Takes the saves folder instead of a target, since these links have no file to reach.
  void (*make)(const fs::path& link, const fs::path& saves);
  std::vector<std::string> logged;  // besides the link's own path
};

const BrokenLink kBrokenLinks[] = {
    {"Dangling",
     [](const fs::path& link, const fs::path& saves) {
       fs::create_symlink(saves / "missing.toml", link);
     },
     {"does not exist", "missing.toml", "will not be saved"}},
    {"DanglingIntoAMissingFolder",
     [](const fs::path& link, const fs::path& saves) {
       // Here the parent folder is missing too. Were the store to create it, the listing taken
       // afterwards would show "saves/unmounted".
       fs::create_symlink(saves / "unmounted" / "real.toml", link);
     },
     {"does not exist", "unmounted", "will not be saved"}},
    {"LoopOfTwo",
     [](const fs::path& link, const fs::path& saves) {
       // A link may be created before the thing it names exists, as it stores just a path. The
       // second link then closes the circle.
       fs::create_symlink(saves / "back.toml", link);
       fs::create_symlink(link, saves / "back.toml");
     },
     {"loop", "will not be saved"}},
    {"LinkToItself",
     [](const fs::path& link, const fs::path&) { fs::create_symlink(link.filename(), link); },
     {"loop", "will not be saved"}},
};

class PrefStoreBrokenLink : public ::testing::TestWithParam<std::tuple<BrokenLink, bool>> {
 protected:
  ScratchFolder scratch_;
  fs::path game_ = scratch_ / "game";
  fs::path saves_ = scratch_ / "saves";
  fs::path link_ = game_ / "prefs.toml";
  LogCapture log_;
};

INSTANTIATE_TEST_SUITE_P(Links, PrefStoreBrokenLink,
                         ::testing::Combine(::testing::ValuesIn(kBrokenLinks),
                                            ::testing::Values(true, false)),
                         test::NameAndWriting());

// Every entry in `folder` and below, with what each link names. Links are never followed (the
// standard recursive iterator asks for the status of a looping link and throws).
void ListInto(const fs::path& root, const fs::path& folder, std::vector<std::string>& names) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    // symlink_status describes the entry itself, so a link to a folder does not count as a
    // directory and the recursion below stops there.
    const fs::file_status status = fs::symlink_status(entry.path());
    std::string name = entry.path().lexically_relative(root).string();
    if (fs::is_symlink(status)) name += " -> " + fs::read_symlink(entry.path()).string();
    names.push_back(name);
    if (fs::is_directory(status)) ListInto(root, entry.path(), names);
  }
}

// Sorted because directory_iterator gives no fixed order, and two listings of an unchanged folder
// must compare equal.
std::vector<std::string> Listing(const fs::path& folder) {
  std::vector<std::string> names;
  ListInto(folder, folder, names);
  std::sort(names.begin(), names.end());
  return names;
}

TEST_P(PrefStoreBrokenLink, IsReportedAndNothingIsWrittenOrReplaced) {
  const auto& [broken, background] = GetParam();
  fs::create_directories(game_);
  fs::create_directories(saves_);
  broken.make(link_, saves_);
  const std::vector<std::string> before = Listing(scratch_.path());
  {
    // The store lives in an inner scope so that whatever its destructor does is over before the
    // folder is listed again.
    PrefStore store(log_.Fn());
    store.SetBackgroundWriting(background);
    store.Open(link_);
    EXPECT_FALSE(store.persistent());
    store.SetInt("Credits", 50);
    store.EndFrame();
    store.Flush();
    EXPECT_EQ(store.GetInt("Credits"), 50) << "still usable in memory";
  }
  // The listing holds names and link targets, not contents. That is enough here: the setup makes
  // no regular file, so one written by the store would appear as a new name.
  EXPECT_EQ(Listing(scratch_.path()), before);
  ASSERT_EQ(log_.lines.size(), 1u) << log_.All();
  EXPECT_EQ(log_.Count({link_.string()}), 1) << log_.All();
  for (const std::string& part : broken.logged) {
    // With a single line in the log, each part must come from the same message that names the
    // link.
    EXPECT_EQ(log_.Count({part}), 1) << part << "\n" << log_.All();
  }
}

}  // namespace
}  // namespace engine
