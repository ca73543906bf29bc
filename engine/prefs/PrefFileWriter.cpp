/*
 * Runs file writes through a one-slot queue: Submit fills the slot and wakes Run, which empties it
 * and calls Write with the mutex released. The queue, flags and reports are shared under that
 * mutex, while background_ and worker_ are used by the calling side alone. The thread starts on
 * the first background Submit and ends in StopWorker.
 */
#include "engine/prefs/PrefFileWriter.h"

#include <system_error>
#include <utility>

#include "engine/prefs/PrefDisk.h"
#include "engine/prefs/PrefFile.h"

namespace engine {

PrefFileWriter::PrefFileWriter(std::filesystem::path file, bool background)
    : file_(std::move(file)), background_(background) {}

PrefFileWriter::~PrefFileWriter() { StopWorker(); }

void PrefFileWriter::SetBackground(bool on) {
  if (!on) StopWorker();
  background_ = on;
}

void PrefFileWriter::Submit(std::vector<PrefStore::Entry> snapshot) {
  if (background_ && !worker_.joinable()) {
    try {
      // Held while the thread is created, so Run cannot look at the queue before this block ends.
      // stop_ is cleared because an earlier StopWorker leaves it set.
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = false;
      worker_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      background_ = false;  // no threads here: write on the caller's thread
    }
  }
  if (!background_) {
    Write(snapshot);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queued_ = std::move(snapshot);
  }
  wake_.notify_one();
}

void PrefFileWriter::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return !queued_ && !busy_; });
}

bool PrefFileWriter::failing() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return failing_;
}

std::vector<PrefFileWriter::Report> PrefFileWriter::TakeReports() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(reports_, {});
}

void PrefFileWriter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return queued_ || stop_; });
    if (!queued_) return;  // stopping, and nothing left to write
    std::vector<PrefStore::Entry> snapshot = std::move(*queued_);
    // Moving out leaves the optional engaged, so without the reset the loop would write again from
    // a moved-from vector. busy_ is set under the same lock, so Wait never sees a gap between the
    // two.
    queued_.reset();
    busy_ = true;
    lock.unlock();
    Write(snapshot);
    lock.lock();
    busy_ = false;
    idle_.notify_all();
  }
}

void PrefFileWriter::Write(const std::vector<PrefStore::Entry>& snapshot) {
  std::string reason;
  const bool ok = WritePrefFileAtomically(file_, SerialisePrefFile(snapshot), reason);
  std::lock_guard<std::mutex> lock(mutex_);
  // Compares with the previous outcome: fail, fail, success gives one Failed and one Recovered.
  if (!ok && !failing_) reports_.push_back(Report{Report::Kind::Failed, std::move(reason)});
  if (ok && failing_) reports_.push_back(Report{Report::Kind::Recovered, {}});
  failing_ = !ok;
}

void PrefFileWriter::StopWorker() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  worker_.join();  // the worker writes what is queued before it leaves
}

}  // namespace engine
