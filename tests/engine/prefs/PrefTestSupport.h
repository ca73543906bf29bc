#pragma once
// Small helpers shared by the preference tests: a scratch folder, whole-file reads and writes,
// and a log that remembers its lines.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/prefs/PrefStore.h"

namespace engine::test {

namespace fs = std::filesystem;

// Test names for parameters that pair a case (with a `name`) with background writing on or off.
struct NameAndWriting {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    return std::get<0>(info.param).name + (std::get<1>(info.param) ? "Background" : "Synchronous");
  }
};

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code error;
    // Tests take permissions away; give them back so the folder can go.
    for (auto it = fs::recursive_directory_iterator(path_, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
    fs::remove_all(path_, error);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const fs::path& path() const { return path_; }
  fs::path operator/(const fs::path& name) const { return path_ / name; }

 private:
  fs::path path_;
};

inline std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

// Each write replaces the file by a rename, so a new inode means a new write.
inline ino_t InodeOf(const fs::path& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Names in `folder` that start with `prefix`, sorted.
inline std::vector<std::string> NamesStartingWith(const fs::path& folder,
                                                  const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct LogCapture {
  std::vector<std::string> lines;
  std::vector<std::thread::id> threads;

  PrefStore::LogFn Fn() {
    return [this](const std::string& line) {
      lines.push_back(line);
      threads.push_back(std::this_thread::get_id());
    };
  }
  // Lines that contain every one of `parts`.
  int Count(std::initializer_list<std::string> parts) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return std::all_of(parts.begin(), parts.end(), [&](const std::string& part) {
        return line.find(part) != std::string::npos;
      });
    }));
  }
  std::string All() const {
    std::ostringstream out;
    for (const std::string& line : lines) out << line << '\n';
    return out.str();
  }
};

}  // namespace engine::test
