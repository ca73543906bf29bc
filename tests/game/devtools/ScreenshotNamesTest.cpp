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
  // The old value is copied into a string before Set runs, because changing the environment may
  // invalidate the pointer from getenv. If the variable was unset, old_ stays empty and the
  // destructor unsets it again.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  ~ScopedEnv() { Set(old_); }
  // A copy would put the old value back a second time, at the wrong moment.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // No value unsets the variable, while an empty string sets it to empty; the folder test needs
  // both.
  void Set(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_, value->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // Only the pointer is kept, so the name must outlive this object, as a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ScreenshotFolder, IsTheGamesFolderInThePicturesFolderTheDesktopNames) {
  struct Case {
    const char* what;
    std::optional<std::string> variable;  // XDG_PICTURES_DIR
    std::optional<std::string> userDirs;  // the text of user-dirs.dirs
    std::string expected;                 // "~" for the home folder
  };
  // The order is the variable, then the desktop's file, then Pictures at home. A refused value
  // falls through: "shots" is relative and no file exists, so the result is ~/Pictures/drone-game.
  const Case cases[] = {
      {"the variable wins", "/srv/shots", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/srv/shots/drone-game"},
      {"nothing said: Pictures at home", std::nullopt, std::nullopt, "~/Pictures/drone-game"},
      {"an empty variable is ignored", "", std::nullopt, "~/Pictures/drone-game"},
      {"a relative variable is ignored", "shots", std::nullopt, "~/Pictures/drone-game"},
      {"the desktop's folder under home", std::nullopt,
       "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       "~/Bilder/drone-game"},
      {"the desktop's absolute folder", std::nullopt, "XDG_PICTURES_DIR=\"/data/pics\"\n", "/data/pics/drone-game"},
      {"a commented-out line does not count", std::nullopt, "# XDG_PICTURES_DIR=\"/data/pics\"\n",
       "~/Pictures/drone-game"},
      {"a relative entry is refused", std::nullopt, "XDG_PICTURES_DIR=\"pics\"\n", "~/Pictures/drone-game"},
      {"an unquoted entry is refused", std::nullopt, "XDG_PICTURES_DIR=$HOME/Bilder\n", "~/Pictures/drone-game"},
  };
  // A temporary home keeps the user's own desktop settings out of the results.
  const std::string home = testing_support::MakeTempDir("screenshot-home");
  const ScopedEnv homeVariable("HOME", home);
  // Unset, so that the settings file is looked for under the home folder's .config, where the loop
  // writes it.
  const ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
  for (const Case& c : cases) {
    const ScopedEnv pictures("XDG_PICTURES_DIR", c.variable);
    // Removes the file of the case before, since cases without userDirs rely on there being none.
    fs::remove_all(fs::path(home) / ".config");
    if (c.userDirs) testing_support::WriteFile(home + "/.config/user-dirs.dirs", *c.userDirs);
    // The "~" is shorthand of this table only and is replaced by the temporary home here.
    const std::string expected = c.expected[0] == '~' ? home + c.expected.substr(1) : c.expected;
    EXPECT_EQ(ScreenshotFolder(), fs::path(expected)) << c.what;
  }
  fs::remove_all(home);
}

TEST(ScreenshotNames, RandomOnesHaveASpaceAndNumberedOnesNone) {
  // 0 and 9999998 are the two ends of the random range.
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
  // The target is never created. A check that follows links would call this name free, so the link
  // itself must count.
  fs::create_symlink(dir / "missing", dir / "dangling.png");
  EXPECT_TRUE(NameTaken(dir / "file.png"));
  EXPECT_TRUE(NameTaken(dir / "folder.png"));
  EXPECT_TRUE(NameTaken(dir / "dangling.png")) << "writing would go through the link";
  EXPECT_FALSE(NameTaken(dir / "free.png"));
  // A missing folder means the name is free, not an error, as before the very first screenshot.
  EXPECT_FALSE(NameTaken(dir / "no-such-folder" / "free.png"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace game
