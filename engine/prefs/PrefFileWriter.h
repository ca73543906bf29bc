#pragma once
// Writes snapshots of the preference store to its file, on a worker thread by default so the
// frame never waits on the disk. Only the newest snapshot matters: one that arrives while the
// worker is busy replaces any snapshot still waiting.
//
// The writer never logs (the game's log is not for the worker thread); it keeps reports that the
// store collects and logs on the main thread.

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/PrefStore.h"

namespace engine {

class PrefFileWriter {
 public:
  struct Report {
    enum class Kind { Failed, Recovered };
    Kind kind = Kind::Failed;
    std::string reason;  // for Failed, e.g. "No space left on device"
  };

  PrefFileWriter(std::filesystem::path file, bool background);
  ~PrefFileWriter();  // finishes what is queued, then stops the worker
  PrefFileWriter(const PrefFileWriter&) = delete;
  PrefFileWriter& operator=(const PrefFileWriter&) = delete;

  // Off: `Submit` writes before it returns, on the caller's thread.
  void SetBackground(bool on);
  void Submit(std::vector<PrefStore::Entry> snapshot);
  // Returns once nothing is queued or being written.
  void Wait();
  // True while the most recent write failed (what is in memory is not on disk).
  bool failing() const;
  // A failure is reported once per spell of failures; the first success after one is reported
  // as a recovery.
  std::vector<Report> TakeReports();

 private:
  void Run();
  void Write(const std::vector<PrefStore::Entry>& snapshot);
  void StopWorker();

  const std::filesystem::path file_;
  bool background_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;  // something queued, or stop
  std::condition_variable idle_;  // a write finished
  std::optional<std::vector<PrefStore::Entry>> queued_;
  bool busy_ = false;
  bool stop_ = false;
  bool failing_ = false;
  std::vector<Report> reports_;
  std::thread worker_;
};

}  // namespace engine
