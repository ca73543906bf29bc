#pragma once
// How much memory this process holds, for long runs that watch for growth.

#include <optional>
#include <string_view>

namespace engine {

// The "VmRSS:" figure, in KiB, of a /proc/PID/status text; nullopt when it has none.
std::optional<long long> ParseResidentKilobytes(std::string_view statusText);

// This process's resident memory in KiB; nullopt where /proc/self/status cannot be read.
std::optional<long long> ResidentKilobytes();

}  // namespace engine
