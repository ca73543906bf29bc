#include "engine/prefs/PrefStore.h"

#include <fmt/format.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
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

fs::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[4096];
  if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr) {
    return found->pw_dir;
  }
  return ".";
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

PrefStore::PrefStore(LogFn log) : log_(std::move(log)) {}

PrefStore::~PrefStore() { Flush(); }

fs::path XdgBaseFolder(const char* variable, const fs::path& underHome) {
  const char* value = std::getenv(variable);
  // The XDG rules say a relative value is to be ignored.
  if (value != nullptr && fs::path(value).is_absolute()) return fs::path(value);
  return HomeFolder() / underHome;
}

fs::path PrefStore::DefaultPath() {
  return XdgBaseFolder("XDG_DATA_HOME", fs::path(".local") / "share") / "drone-game" / "prefs.toml";
}

void PrefStore::Open(const fs::path& file) {
  if (writer_) {
    Flush();
    writer_.reset();
  }
  path_ = file;
  persistent_ = false;
  changed_ = false;
  values_.clear();

  const fs::path folder = file.parent_path();
  std::error_code error;
  if (!folder.empty()) fs::create_directories(folder, error);
  if (error) {
    Say(log_, fmt::format("preferences: could not create the folder {}: {}", folder.string(),
                          error.message()));
  }
  RemoveStalePrefTempFiles(file);

  const PrefReadResult read = ReadPrefFile(file);
  if (read.status == PrefReadResult::Status::Unreadable) {
    Say(log_, fmt::format("preferences: could not read {}: {} (leaving the file untouched; "
                          "changes will not be saved this session)",
                          file.string(), read.reason));
    return;
  }
  if (read.status == PrefReadResult::Status::Loaded) {
    const PrefFileParseResult parsed = ParsePrefFile(read.text, file.string());
    for (const PrefFileProblem& problem : parsed.problems) {
      Say(log_,
          fmt::format("preferences: {} line {}: {}", file.string(), problem.line, problem.message));
    }
    for (const Entry& entry : parsed.entries) {
      values_[entry.key] = Value{entry.type, entry.intValue, entry.floatValue};
    }
    if (!parsed.syntaxOk || !parsed.problems.empty()) {
      // Whatever could not be read stays on disk under another name, for the player to look at.
      std::string reason;
      const std::optional<fs::path> aside = MovePrefFileAside(file, reason);
      const std::string what = parsed.syntaxOk ? "has entries that could not be used"
                                               : fmt::format("is not valid TOML (line {}: {})",
                                                             parsed.errorLine, parsed.error);
      if (!aside) {
        Say(log_, fmt::format("preferences: {} {} and could not be moved aside: {} (leaving the "
                              "file untouched; changes will not be saved this session)",
                              file.string(), what, reason));
        return;
      }
      Say(log_, parsed.syntaxOk
                    ? fmt::format("preferences: {} {}; kept the original as {} and saving the {} "
                                  "valid entries",
                                  file.string(), what, aside->string(), parsed.entries.size())
                    : fmt::format("preferences: {} {}; moved it to {} and starting with empty "
                                  "preferences",
                                  file.string(), what, aside->string()));
      // The valid entries go back under the usual name straight away.
      changed_ = parsed.syntaxOk;
    }
  }
  persistent_ = true;
  writer_ = std::make_unique<PrefFileWriter>(file, backgroundWriting_);
  EndFrame();
}

std::int32_t PrefStore::GetInt(std::string_view key) const {
  const auto it = values_.find(key);
  return it != values_.end() && it->second.type == Type::Int ? it->second.intValue : 0;
}

float PrefStore::GetFloat(std::string_view key) const {
  const auto it = values_.find(key);
  return it != values_.end() && it->second.type == Type::Float ? it->second.floatValue : 0.0f;
}

bool PrefStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefStore::SetInt(std::string_view key, std::int32_t value) {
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
  if (it == values_.end()) return;
  values_.erase(it);
  MarkChanged();
}

void PrefStore::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  MarkChanged();
}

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
  changed_ = false;
  ReportWriterStatus();
}

void PrefStore::Flush() {
  if (!writer_) return;
  // After a failed write the disk is behind memory even without a new change.
  if (changed_ || writer_->failing()) writer_->Submit(Entries());
  changed_ = false;
  writer_->Wait();
  ReportWriterStatus();
}

void PrefStore::SetBackgroundWriting(bool on) {
  backgroundWriting_ = on;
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
                            path_.string(), report.reason));
    } else {
      Say(log_, fmt::format("preferences: saved to {} again", path_.string()));
    }
  }
}

}  // namespace engine
