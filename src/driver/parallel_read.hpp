// Reading a log on every core.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "driver/console.hpp"
#include "platform/log_file.hpp"
#include "statslog/stats_record_list.hpp"

namespace statsstats {

// Below this a part costs more to start than it saves.
inline constexpr std::uint64_t kMinPartBytes = std::uint64_t{4} << 20;

// Reads `log` in `parts` parts at once: the file is cut at line feeds, each part read with
// positioned reads into a reader and records of its own, and the records joined in log order.
// The short lines go to `warnings` once all parts are read, in log order, with their line
// numbers in the log. Returns none, having reported nothing, where the log is no regular file or
// too small to be worth cutting, or where a part failed: one reader then reads it again and
// reports as it always has. Fewer parts are made where each would be under `minPartBytes`.
std::optional<StatsRecordList> readInParts(const platform::LogFile& log, std::size_t parts,
                                           ShortLineWarnings& warnings,
                                           std::uint64_t minPartBytes = kMinPartBytes);

}  // namespace statsstats
