// Where the preferences live by default, following the XDG data-folder rules.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/prefs/PrefStore.h"

namespace engine {
namespace {

// Sets or clears an environment variable for one test and puts the old value back after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

struct PathCase {
  const char* name;
  const char* dataHome;  // nullptr: unset
  const char* expected;
};

TEST(PrefDefaultPath, FollowsXdgDataHomeOnlyWhenAbsolute) {
  const PathCase cases[] = {
      {"absolute", "/srv/data", "/srv/data/drone-game/prefs.toml"},
      {"absolute with slash", "/srv/data/", "/srv/data/drone-game/prefs.toml"},
      {"relative", "rel/data", "/home/pilot/.local/share/drone-game/prefs.toml"},
      {"empty", "", "/home/pilot/.local/share/drone-game/prefs.toml"},
      {"unset", nullptr, "/home/pilot/.local/share/drone-game/prefs.toml"},
  };
  ScopedEnv home("HOME", "/home/pilot");
  for (const PathCase& c : cases) {
    ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
    EXPECT_EQ(PrefStore::DefaultPath("drone-game").lexically_normal(), std::filesystem::path(c.expected))
        << c.name;
  }
}

}  // namespace
}  // namespace engine
