#include "engine/core/TextFile.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace engine {
namespace {

std::string ErrorText(int error) { return std::generic_category().message(error); }

TextFileResult Failed(TextFileResult::Status status, std::string reason) {
  TextFileResult result;
  result.status = status;
  result.reason = std::move(reason);
  return result;
}

std::string TooLargeText(std::size_t maxBytes) { return fmt::format("larger than {} bytes", maxBytes); }

}  // namespace

TextFileResult ReadTextFile(const std::filesystem::path& file, std::size_t maxBytes) {
  // O_NONBLOCK so that opening a FIFO with no writer returns at once; regular files ignore it.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int error = errno;
    return Failed(error == ENOENT || error == ENOTDIR ? TextFileResult::Status::Missing
                                                      : TextFileResult::Status::Unreadable,
                  ErrorText(error));
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};

  struct stat info {};
  if (::fstat(fd, &info) != 0) return Failed(TextFileResult::Status::Unreadable, ErrorText(errno));
  if (S_ISDIR(info.st_mode)) return Failed(TextFileResult::Status::Unreadable, ErrorText(EISDIR));
  if (!S_ISREG(info.st_mode)) return Failed(TextFileResult::Status::Unreadable, "not a regular file");
  if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
    return Failed(TextFileResult::Status::TooLarge, TooLargeText(maxBytes));
  }

  // The size on disk may be stale (a file still being written, or one that reports 0), so the
  // limit also holds while reading: one byte past it is enough to know.
  TextFileResult result;
  char buffer[16 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Failed(TextFileResult::Status::Unreadable, ErrorText(errno));
    }
    if (got == 0) break;
    if (result.text.size() + static_cast<std::size_t>(got) > maxBytes) {
      return Failed(TextFileResult::Status::TooLarge, TooLargeText(maxBytes));
    }
    result.text.append(buffer, static_cast<std::size_t>(got));
  }
  result.status = TextFileResult::Status::Loaded;
  return result;
}

}  // namespace engine
