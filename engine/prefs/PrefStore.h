#pragma once
// The persistent preference store: a flat map from string keys to 32-bit ints and floats.
//
// A key that was never written reads 0 (int) or 0.0 (float); a key stored with the other type
// also reads as absent for that type. Writes are plain overwrites. The store lives in one
// human-readable TOML file. Changes are batched: `EndFrame` hands the frame's state to a writer
// that replaces the file atomically (temporary file in the same folder, fsync, rename, fsync of
// the folder), so a crash or kill at any moment leaves either the old or the new file whole.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PrefFileWriter;

// The user's home folder: $HOME, else the account's entry, else the working folder.
std::filesystem::path HomeFolder();

// The user's XDG base folder named by `variable` ("XDG_DATA_HOME", "XDG_STATE_HOME") when it
// holds an absolute path, else ~/`underHome` (".local/share", ".local/state").
std::filesystem::path XdgBaseFolder(const char* variable, const std::filesystem::path& underHome);

class PrefStore {
 public:
  enum class Type { Int, Float };
  struct Entry {
    std::string key;
    Type type = Type::Int;
    std::int32_t intValue = 0;
    float floatValue = 0.0f;
  };
  using LogFn = std::function<void(const std::string& line)>;

  // Without `Open` the store is memory-only (nothing persists).
  explicit PrefStore(LogFn log = {});
  ~PrefStore();  // writes what is pending and waits for it
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // $XDG_DATA_HOME/<program>/prefs.toml (when XDG_DATA_HOME is an absolute path), else
  // ~/.local/share/<program>/prefs.toml.
  static std::filesystem::path DefaultPath(std::string_view program);

  // Loads the file (creating its folder if needed) and persists every later change to it.
  // A file that cannot be read or parsed, or is far too large, is moved aside, never deleted,
  // and the log says so with both paths; the store then starts from what could be salvaged
  // (usually nothing). A symbolic link is followed: its target is read and replaced, the link
  // stays; a link that leads to no file is left alone and nothing is saved this session.
  void Open(const std::filesystem::path& file);
  const std::filesystem::path& path() const { return path_; }
  // The file actually read and replaced: `path()`, or the target when that is a symbolic link.
  const std::filesystem::path& diskPath() const { return diskPath_; }
  bool persistent() const { return persistent_; }

  std::int32_t GetInt(std::string_view key) const;
  float GetFloat(std::string_view key) const;
  bool HasKey(std::string_view key) const;
  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Every key, sorted by key (byte order).
  std::vector<Entry> Entries() const;

  // Called once at the end of every frame: if anything changed since the last call, the new
  // state is handed to the writer (at most one write per frame, off the frame's thread when
  // background writing is on). Also reports write failures to the log, once per failure spell.
  void EndFrame();
  // Writes what is pending and waits until it is on disk (or has failed).
  void Flush();
  // Background writing is on by default; off, `EndFrame` writes synchronously.
  void SetBackgroundWriting(bool on);

  // Serialisation, exposed for tests and tools.
  static std::string Serialise(const std::vector<Entry>& entries);

 private:
  struct Value {
    Type type = Type::Int;
    std::int32_t intValue = 0;
    float floatValue = 0.0f;
  };
  void MarkChanged();
  void ReportWriterStatus();

  LogFn log_;
  std::map<std::string, Value, std::less<>> values_;
  std::filesystem::path path_;
  std::filesystem::path diskPath_;
  bool persistent_ = false;
  bool changed_ = false;
  bool backgroundWriting_ = true;
  std::unique_ptr<PrefFileWriter> writer_;
};

}  // namespace engine
