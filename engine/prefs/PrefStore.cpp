/*
 * Keeps preferences in a sorted in-memory map and mirrors them to a TOML file through a writer
 * that may run on its own thread. Open reads the file into the map and creates the writer only
 * once it is settled that the file may be replaced; without a writer the store works from memory
 * alone. Setters and deletes just raise a changed flag, which EndFrame or Flush turns into a full
 * snapshot for the writer. Results of writes come back as reports, which are logged from those
 * same two calls.
 */
#include "engine/prefs/PrefStore.h"

#include <fmt/format.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>

#include "engine/prefs/PrefDisk.h"
#include "engine/prefs/PrefFile.h"
#include "engine/prefs/PrefFileWriter.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

void Say(const PrefStore::LogFn& log, const std::string& line) {
  if (log) log(line);
}

// Unlike ==, this tells 0.0 from -0.0, so that change is saved, and it finds a NaN equal to the
// same NaN, so setting it every frame is not seen as a change.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

constexpr std::string_view kUntouched =
    "leaving it untouched; changes will not be saved this session";

// The file to read and replace for `file`: itself, or the target when it is a symbolic link
// (said once in the log). Nothing when the link leads to no file; the log says why.
std::optional<fs::path> FileBehind(const fs::path& file, const PrefStore::LogFn& log) {
  const PrefFileLocation location = LocatePrefFile(file);
  switch (location.status) {
    case PrefFileLocation::Status::Plain:
      return location.file;
    case PrefFileLocation::Status::Link:
      Say(log, fmt::format("preferences: {} is a symbolic link; reading and saving {}",
                           file.string(), location.file.string()));
      // Leftovers of writes made before links were followed sit next to the link.
      RemoveStalePrefTempFiles(file);
      return location.file;
    case PrefFileLocation::Status::Dangling:
      // Creating the missing target could write into an unmounted drive's mount point.
      Say(log, fmt::format("preferences: {} is a symbolic link to {}, which does not exist ({})",
                           file.string(), location.file.string(), kUntouched));
      return std::nullopt;
    case PrefFileLocation::Status::Loop:
      Say(log, fmt::format("preferences: {} is a symbolic link that never reaches a file (a loop "
                           "of links, or too many) ({})",
                           file.string(), kUntouched));
      return std::nullopt;
    case PrefFileLocation::Status::Unresolvable:
      Say(log, fmt::format("preferences: could not follow the symbolic link {}: {} ({})",
                           file.string(), location.reason, kUntouched));
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

fs::path HomeFolder() {
  // An empty HOME counts as unset; otherwise the paths built on it would become relative.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[4096];
  if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr) {
    // pw_dir points into the local buffer, so it has to be copied into the returned path before
    // the function ends.
    return found->pw_dir;
  }
  return ".";
}

PrefStore::PrefStore(LogFn log) : log_(std::move(log)) {}

// Changes made since the last EndFrame would be lost without this. Flush can log, so whatever the
// log function uses must still be alive when the store is destroyed.
PrefStore::~PrefStore() { Flush(); }

fs::path XdgBaseFolder(const char* variable, const fs::path& underHome) {
  const char* value = std::getenv(variable);
  // The XDG rules say a relative value is to be ignored.
  if (value != nullptr && fs::path(value).is_absolute()) return fs::path(value);
  return HomeFolder() / underHome;
}

fs::path PrefStore::DefaultPath(std::string_view program) {
  return XdgBaseFolder("XDG_DATA_HOME", fs::path(".local") / "share") / fs::path(program) / "prefs.toml";
}

void PrefStore::Open(const fs::path& file) {
  // Reopening finishes with the old file first. This has to precede the resets below: Flush needs
  // the old values, and its reports name the old diskPath_.
  if (writer_) {
    Flush();
    writer_.reset();
  }
  path_ = file;
  diskPath_ = file;
  // Stays false on every early return below, where no writer exists either, so the store still
  // takes values but saves none of them.
  persistent_ = false;
  changed_ = false;
  values_.clear();

  const fs::path folder = file.parent_path();
  std::error_code error;
  // A bare file name has no parent folder, so there is nothing to create. A failure here is only
  // logged, and loading carries on.
  if (!folder.empty()) fs::create_directories(folder, error);
  if (error) {
    Say(log_, fmt::format("preferences: could not create the folder {}: {}", folder.string(),
                          error.message()));
  }
  const std::optional<fs::path> followed = FileBehind(file, log_);
  if (!followed) return;
  const fs::path& disk = *followed;
  diskPath_ = disk;
  // Done before the new writer exists, so that none of its own temporary files can be among those
  // removed.
  RemoveStalePrefTempFiles(disk);

  const PrefReadResult read = ReadPrefFile(disk);
  if (read.status == PrefReadResult::Status::TooLarge) {
    // Far too big to be the game's own; kept for the player to look at, and never parsed.
    std::string reason;
    // The old file must be out of the way before a writer is created, or the first save would
    // replace it. If the move fails, Open stops here without a writer.
    const std::optional<fs::path> aside = MovePrefFileAside(disk, reason);
    if (!aside) {
      Say(log_, fmt::format("preferences: {} is too large ({} bytes, the limit is {} bytes) and "
                            "could not be moved aside: {} ({})",
                            disk.string(), read.size, kPrefFileMaxBytes, reason, kUntouched));
      return;
    }
    Say(log_, fmt::format("preferences: {} is too large ({} bytes, the limit is {} bytes); moved "
                          "it to {} and starting with empty preferences",
                          disk.string(), read.size, kPrefFileMaxBytes, aside->string()));
  }
  if (read.status == PrefReadResult::Status::Unreadable) {
    Say(log_, fmt::format("preferences: could not read {}: {} (leaving the file untouched; "
                          "changes will not be saved this session)",
                          disk.string(), read.reason));
    return;
  }
  if (read.status == PrefReadResult::Status::Loaded) {
    const PrefFileParseResult parsed = ParsePrefFile(read.text, disk.string());
    for (const PrefFileProblem& problem : parsed.problems) {
      Say(log_,
          fmt::format("preferences: {} line {}: {}", disk.string(), problem.line, problem.message));
    }
    // Entries are taken over before the attempt to move the file, so they can be read this session
    // even if that move fails and nothing can be saved.
    for (const Entry& entry : parsed.entries) {
      values_[entry.key] = Value{entry.type, entry.intValue, entry.floatValue};
    }
    // One bad entry is enough to set the original aside, because the next save writes only what is
    // in the map and would drop that entry for good. With four good entries and one string under
    // [int], the original is kept under another name and the four are written back.
    if (!parsed.syntaxOk || !parsed.problems.empty()) {
      // Whatever could not be read stays on disk under another name, for the player to look at.
      std::string reason;
      const std::optional<fs::path> aside = MovePrefFileAside(disk, reason);
      const std::string what = parsed.syntaxOk ? "has entries that could not be used"
                                               : fmt::format("is not valid TOML (line {}: {})",
                                                             parsed.errorLine, parsed.error);
      if (!aside) {
        Say(log_, fmt::format("preferences: {} {} and could not be moved aside: {} (leaving the "
                              "file untouched; changes will not be saved this session)",
                              disk.string(), what, reason));
        return;
      }
      Say(log_, parsed.syntaxOk
                    ? fmt::format("preferences: {} {}; kept the original as {} and saving the {} "
                                  "valid entries",
                                  disk.string(), what, aside->string(), parsed.entries.size())
                    : fmt::format("preferences: {} {}; moved it to {} and starting with empty "
                                  "preferences",
                                  disk.string(), what, aside->string()));
      // The valid entries go back under the usual name straight away.
      changed_ = parsed.syntaxOk;
    }
  }
  // From here on the file may be replaced. The writer takes the resolved path, so saving through a
  // symbolic link replaces its target and leaves the link in place.
  persistent_ = true;
  writer_ = std::make_unique<PrefFileWriter>(disk, backgroundWriting_);
  // Submits the salvaged entries at once if the flag was raised above; after a clean load or a
  // syntax error the flag is down and nothing is written until a value changes.
  EndFrame();
}

std::int32_t PrefStore::GetInt(std::string_view key) const {
  const auto it = values_.find(key);
  // A key stored as a float reads 0 here although HasKey returns true for it. The same holds the
  // other way round in GetFloat.
  return it != values_.end() && it->second.type == Type::Int ? it->second.intValue : 0;
}

float PrefStore::GetFloat(std::string_view key) const {
  const auto it = values_.find(key);
  return it != values_.end() && it->second.type == Type::Float ? it->second.floatValue : 0.0f;
}

bool PrefStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefStore::SetInt(std::string_view key, std::int32_t value) {
  // TOML files must be UTF-8, so a key that could not be written unchanged is refused before it
  // enters the map.
  if (!IsValidUtf8(key)) {
    Say(log_, "preferences: ignoring a key that is not valid UTF-8");
    return;
  }
  const auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), Value{Type::Int, value, 0.0f});
  } else if (it->second.type == Type::Int && it->second.intValue == value) {
    return;  // games set the same value every frame; that is not worth a write
  } else {
    // A key has one type at a time, so an int replaces a float stored under the same name. That
    // keeps a key from landing in both tables of the file.
    it->second = Value{Type::Int, value, 0.0f};
  }
  MarkChanged();
}

void PrefStore::SetFloat(std::string_view key, float value) {
  if (!IsValidUtf8(key)) {
    Say(log_, "preferences: ignoring a key that is not valid UTF-8");
    return;
  }
  const auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), Value{Type::Float, 0, value});
  } else if (it->second.type == Type::Float && SameBits(it->second.floatValue, value)) {
    return;
  } else {
    it->second = Value{Type::Float, 0, value};
  }
  MarkChanged();
}

void PrefStore::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  // Deleting an absent key leaves the flag alone, so it causes no write.
  if (it == values_.end()) return;
  values_.erase(it);
  MarkChanged();
}

void PrefStore::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  MarkChanged();
}

// Builds a full copy, so the writer can work on it while the game goes on changing the map. The
// map's order gives the sorting by key.
std::vector<PrefStore::Entry> PrefStore::Entries() const {
  std::vector<Entry> entries;
  entries.reserve(values_.size());
  for (const auto& [key, value] : values_) {
    entries.push_back(Entry{key, value.type, value.intValue, value.floatValue});
  }
  return entries;
}

void PrefStore::EndFrame() {
  if (changed_ && writer_) writer_->Submit(Entries());
  // Cleared even if the write later fails. The writer's failing() remembers that case, and Flush
  // looks at it; EndFrame alone tries again only after another change.
  changed_ = false;
  ReportWriterStatus();
}

void PrefStore::Flush() {
  if (!writer_) return;
  // After a failed write the disk is behind memory even without a new change.
  if (changed_ || writer_->failing()) writer_->Submit(Entries());
  changed_ = false;
  // Waiting comes before reporting so that the outcome of this very write is logged now and not on
  // a later call.
  writer_->Wait();
  ReportWriterStatus();
}

void PrefStore::SetBackgroundWriting(bool on) {
  backgroundWriting_ = on;
  // Without a writer only the setting is stored, and the next Open passes it on.
  if (writer_) writer_->SetBackground(on);
}

std::string PrefStore::Serialise(const std::vector<Entry>& entries) {
  return SerialisePrefFile(entries);
}

void PrefStore::MarkChanged() { changed_ = true; }

void PrefStore::ReportWriterStatus() {
  if (!writer_) return;
  for (const PrefFileWriter::Report& report : writer_->TakeReports()) {
    if (report.kind == PrefFileWriter::Report::Kind::Failed) {
      Say(log_, fmt::format("preferences: could not save to {}: {} (keeping the values in "
                            "memory, will retry on the next change)",
                            diskPath_.string(), report.reason));
    } else {
      Say(log_, fmt::format("preferences: saved to {} again", diskPath_.string()));
    }
  }
}

}  // namespace engine
