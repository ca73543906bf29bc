#pragma once
// A content root of a test's own: a folder under the system's temporary folder, unique to this
// process and test, with files written into it as the test needs them; removed afterwards.

#include <filesystem>
#include <string_view>

namespace engine::test {

class ContentFolder {
 public:
  ContentFolder();
  ~ContentFolder();
  ContentFolder(const ContentFolder&) = delete;
  ContentFolder& operator=(const ContentFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes `text` at `relative` (folders are made as needed); returns the full path.
  std::filesystem::path Write(const std::filesystem::path& relative, std::string_view text) const;
  void Remove(const std::filesystem::path& relative) const;

 private:
  std::filesystem::path path_;
};

}  // namespace engine::test
