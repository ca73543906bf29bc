// Where screenshots go, what they are called, and which names count as taken.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "game/devtools/ScreenshotFiles.h"
#include "tests/support/RunProgram.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  ~ScopedEnv() { Set(old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Set(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_, value->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ScreenshotFolder, IsTheGamesFolderInThePicturesFolderOrInPicturesAtHome) {
  struct Case {
    const char* what;
    std::optional<std::string> pictures;
    fs::path expected;
  };
  const Case cases[] = {
      {"the pictures folder given", "/srv/shots", "/srv/shots/drone-game"},
      {"none given", std::nullopt, "/home/tester/Pictures/drone-game"},
      {"an empty value", "", "/home/tester/Pictures/drone-game"},
      {"a relative value is ignored", "shots", "/home/tester/Pictures/drone-game"},
  };
  const ScopedEnv home("HOME", "/home/tester");
  for (const Case& c : cases) {
    const ScopedEnv pictures("XDG_PICTURES_DIR", c.pictures);
    EXPECT_EQ(ScreenshotFolder(), c.expected) << c.what;
  }
}

TEST(ScreenshotNames, RandomOnesHaveASpaceAndNumberedOnesNone) {
  EXPECT_EQ(RandomScreenshotName(0), "Screenshot 0.png");
  EXPECT_EQ(RandomScreenshotName(9999998), "Screenshot 9999998.png");
  EXPECT_EQ(RandomScreenshotName(407), "Screenshot 407.png") << "no leading zeros";
  EXPECT_EQ(NumberedScreenshotName(1), "screenshot1.png");
  EXPECT_EQ(NumberedScreenshotName(12), "screenshot12.png");
}

TEST(ScreenshotNames, AnythingAtThePathTakesTheName) {
  const fs::path dir = testing_support::MakeTempDir("screenshot-names");
  testing_support::WriteFile((dir / "file.png").string(), "png");
  fs::create_directory(dir / "folder.png");
  fs::create_symlink(dir / "missing", dir / "dangling.png");
  EXPECT_TRUE(NameTaken(dir / "file.png"));
  EXPECT_TRUE(NameTaken(dir / "folder.png"));
  EXPECT_TRUE(NameTaken(dir / "dangling.png")) << "writing would go through the link";
  EXPECT_FALSE(NameTaken(dir / "free.png"));
  EXPECT_FALSE(NameTaken(dir / "no-such-folder" / "free.png"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace game
