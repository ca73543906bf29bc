#pragma once
// The engine's log: diagnostic lines for developers (the player never sees them). The headless
// runner prints each line as "log TEXT"; a windowed run writes them to a file and shows
// only warnings and errors on the terminal (engine/app/LogFile.h).

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/core.h>

namespace engine {

class Log {
 public:
  using Sink = std::function<void(std::string_view line)>;

  // Lines go to standard error until a sink is set.
  void SetSink(Sink sink) { sink_ = std::move(sink); }
  void Write(std::string_view line) const;
  template <class... Args>
  void Format(fmt::format_string<Args...> format, Args&&... args) const {
    Write(fmt::format(format, std::forward<Args>(args)...));
  }
  // Problems in content or in the platform: the same stream, marked so they stand out.
  void Warning(std::string_view line) const;
  void Error(std::string_view line) const;
  // Whether a line is a warning or an error (as Warning and Error write them).
  static bool IsProblem(std::string_view line);

 private:
  Sink sink_;
};

}  // namespace engine
