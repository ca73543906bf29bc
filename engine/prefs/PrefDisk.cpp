/*
 * Reads, replaces and sets aside one preferences file through direct POSIX calls, reporting
 * failures as a status or a reason text. Writing goes to a temporary file whose name carries the
 * process id and a counter, and the cleanup parses that id back to tell abandoned files from those
 * of a running process. The name format therefore ties the writer and the cleanup together. The
 * write replaces whatever name it is given, so a symbolic link has to be resolved to its target
 * first if the link is to survive.
 */
#include "engine/prefs/PrefDisk.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string ErrorText(int error) { return std::generic_category().message(error); }

// Closes the descriptor on every path out of a function.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now, for callers that must see close's error (a deferred write error shows there).
  int Close() {
    const int result = ::close(fd_);
    // Cleared even when close fails, so the destructor cannot close the same number again after it
    // has been given to another file.
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// A bare name such as "prefs" has an empty parent path, which cannot be opened, so the current
// folder stands in.
fs::path FolderOf(const fs::path& file) {
  fs::path folder = file.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

// write may take only part of the data: if 6 of 10 bytes go through, the loop goes on with the
// last 4. On failure errno is left for the caller to read.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool ProcessIsRunning(long pid) {
  // kill treats zero and negative numbers as process groups, so they are ruled out first. Our own
  // id also counts as not running, which makes leftovers from an earlier process with the same id
  // removable.
  if (pid <= 0 || pid == static_cast<long>(::getpid())) return false;
  // Signal 0 sends nothing and just checks that the process exists. EPERM means that it does, but
  // belongs to another user.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

PrefReadResult ReadPrefFile(const fs::path& file) {
  PrefReadResult result;
  // O_NONBLOCK so a FIFO in its place cannot hang the game; regular files ignore it.
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) {
    // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist either.
    if (errno == ENOENT || errno == ENOTDIR) {
      result.status = PrefReadResult::Status::Missing;
    } else {
      result.status = PrefReadResult::Status::Unreadable;
      result.reason = ErrorText(errno);
    }
    return result;
  }
  struct stat info {};
  // Asks the open descriptor, not the path, so the answer concerns the very file that is read
  // below.
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    result.status = PrefReadResult::Status::Unreadable;
    result.reason = S_ISDIR(info.st_mode) ? ErrorText(EISDIR) : "not a regular file";
    return result;
  }
  if (static_cast<std::uintmax_t>(info.st_size) > kPrefFileMaxBytes) {
    result.status = PrefReadResult::Status::TooLarge;
    result.size = static_cast<std::uintmax_t>(info.st_size);
    return result;
  }
  char buffer[16 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      result.status = PrefReadResult::Status::Unreadable;
      result.reason = ErrorText(errno);
      // Drops what was read so far, so a caller cannot mistake part of a file for the whole.
      result.text.clear();
      return result;
    }
    if (got == 0) break;
    result.text.append(buffer, static_cast<std::size_t>(got));
    // The file grew after fstat (or reports no size): stop before it eats the memory.
    if (result.text.size() > kPrefFileMaxBytes) {
      result.status = PrefReadResult::Status::TooLarge;
      result.size = result.text.size();
      result.text.clear();
      return result;
    }
  }
  result.status = PrefReadResult::Status::Loaded;
  return result;
}

PrefFileLocation LocatePrefFile(const fs::path& file) {
  PrefFileLocation location;
  location.file = file;
  struct stat info {};
  // lstat looks at the link itself; stat would follow it and report the target.
  if (::lstat(file.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return location;

  // realpath follows the whole chain the way open() does, relative targets included.
  if (char* resolved = ::realpath(file.c_str(), nullptr); resolved != nullptr) {
    location.status = PrefFileLocation::Status::Link;
    location.file = resolved;
    // Given a null buffer, realpath allocates the result with malloc, so it has to be freed here.
    std::free(resolved);
    return location;
  }
  const int error = errno;
  if (error == ELOOP) {
    location.status = PrefFileLocation::Status::Loop;
  } else if (error == ENOENT) {
    location.status = PrefFileLocation::Status::Dangling;
    std::error_code readError;
    // Reads one link as it is stored, so a relative target stays relative. If that fails, the path
    // as given remains.
    const fs::path target = fs::read_symlink(file, readError);
    if (!readError) location.file = target;
  } else {
    location.status = PrefFileLocation::Status::Unresolvable;
    location.reason = ErrorText(error);
  }
  return location;
}

std::string_view PrefTempMarker() { return ".tmp-"; }

bool WritePrefFileAtomically(const fs::path& file, std::string_view content, std::string& reason) {
  static std::atomic<unsigned> counter{0};
  // The process id separates running copies of the game and the counter separates writes within
  // one, as in "prefs.tmp-4242-0".
  const fs::path temp = fs::path(file).concat(
      fmt::format("{}{}-{}", PrefTempMarker(), static_cast<long>(::getpid()), counter++));

  // The error comes in by value because unlink may overwrite errno.
  const auto fail = [&](int error) {
    reason = ErrorText(error);
    ::unlink(temp.c_str());
    return false;
  };

  FileDescriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  // O_EXCL makes open fail when the name exists. This path does not go through `fail`, which would
  // delete a file this call did not create.
  if (!fd.valid()) {
    reason = ErrorText(errno);
    return false;
  }
  if (!WriteAll(fd.get(), content)) return fail(errno);
  // The data must reach the disk before the rename; otherwise a power cut could leave the new name
  // on an empty or partial file.
  if (::fsync(fd.get()) != 0) return fail(errno);
  if (fd.Close() != 0) return fail(errno);
  if (::rename(temp.c_str(), file.c_str()) != 0) return fail(errno);

  // Without this the rename itself may not survive a power cut.
  FileDescriptor folder(::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Some file systems cannot sync a folder and answer EINVAL or ENOTSUP, which is accepted, as is
  // a folder that cannot be opened.
  if (folder.valid() && ::fsync(folder.get()) != 0 && errno != EINVAL && errno != ENOTSUP) {
    reason = ErrorText(errno);
    return false;
  }
  return true;
}

int RemoveStalePrefTempFiles(const fs::path& file) {
  const std::string prefix = file.filename().string() + std::string(PrefTempMarker());
  std::error_code error;
  fs::directory_iterator it(FolderOf(file), error);
  if (error) return 0;
  int removed = 0;
  // When increment fails, the iterator becomes the end iterator, so an error midway ends the loop
  // and the count so far is returned.
  for (; it != fs::directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    // strtol stops at the dash: "4242-0" after the prefix gives 4242.
    const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
    if (ProcessIsRunning(pid)) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

std::optional<fs::path> MovePrefFileAside(const fs::path& file, std::string& reason) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const fs::path base = fs::path(file).concat(fmt::format(".corrupt-{}", stamp));

  // The first try uses the plain time stamp, the second adds "-2", and so on up to "-999".
  for (int attempt = 1; attempt < 1000; ++attempt) {
    const fs::path target =
        attempt == 1 ? base : fs::path(base).concat(fmt::format("-{}", attempt));
    // link() refuses to replace an existing name, unlike rename().
    if (::link(file.c_str(), target.c_str()) == 0) {
      // For a moment the file has both names. If the old one cannot be removed, the new one is
      // taken away again, so the file stays where it was.
      if (::unlink(file.c_str()) != 0) {
        reason = ErrorText(errno);
        ::unlink(target.c_str());
        return std::nullopt;
      }
      return target;
    }
    if (errno == EEXIST) continue;
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) {
      reason = ErrorText(errno);
      return std::nullopt;
    }
    // The file system has no hard links: check, then rename.
    struct stat info {};
    // lstat also finds a dangling link under that name, which then counts as taken.
    if (::lstat(target.c_str(), &info) == 0) continue;
    if (::rename(file.c_str(), target.c_str()) == 0) return target;
    reason = ErrorText(errno);
    return std::nullopt;
  }
  reason = "too many earlier copies";
  return std::nullopt;
}

}  // namespace engine
