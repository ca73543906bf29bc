/*
 * Gives a test its own folder on disk for as long as the object lives. The constructor picks a
 * unique path and creates it empty, Write and Remove work relative to it, and the destructor
 * deletes the whole tree.
 */
#include "tests/support/ContentFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <fstream>
#include <string>

#include <fmt/format.h>

namespace engine::test {

namespace {

// The running test's suite and name, as characters any file system takes.
std::string SafeTestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? fmt::format("{}-{}", info->test_suite_name(), info->name()) : "none";
  for (char& c : name) {
    // isalnum is undefined for negative values, which a plain char can hold.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
  }
  return name;
}

}  // namespace

ContentFolder::ContentFolder() {
  static std::atomic<int> counter{0};
  // The process id separates test programs running side by side; the counter separates folders
  // made within one test.
  path_ = std::filesystem::temp_directory_path() /
          fmt::format("drone-tests-{}-{}-{}", static_cast<long>(::getpid()), counter++,
                      SafeTestName());
  // Process ids get reused, so a leftover folder could have this name.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ContentFolder::~ContentFolder() {
  // The error_code overload reports failure without throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path ContentFolder::Write(const std::filesystem::path& relative,
                                           std::string_view text) const {
  const std::filesystem::path file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) ADD_FAILURE() << "cannot write " << file;
  return file;
}

void ContentFolder::Remove(const std::filesystem::path& relative) const {
  std::filesystem::remove(path_ / relative);
}

}  // namespace engine::test
