// Reading a log on every core.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "statslog/read_stats_log.hpp"
#include "statslog/stats_record_list.hpp"

namespace statsstats {

// Below this a part costs more to start than it saves.
inline constexpr std::uint64_t kMinPartBytes = std::uint64_t{4} << 20;

// A log that can be read from any place: a regular file.
struct RandomAccessLog {
    std::uint64_t size;
    // Fills the start of `into` from `offset` on; 0 at the end. Called by several threads at once.
    std::function<std::size_t(std::uint64_t offset, std::span<char> into)> readAt;
};

// Reads `log` in `parts` parts at once: the file is cut at line feeds, each part read with
// positioned reads into a reader and records of its own, and the records joined in log order.
// The short lines go to `shortLines` once all parts are read, in log order, with their line
// numbers in the log, as many one by one as it takes. Returns none, having reported nothing, where
// the log is too small to be worth cutting, or where a part failed (or the log shrank meanwhile):
// one reader then reads it again and reports as it always has. Fewer parts are made where each
// would be under `minPartBytes`.
std::optional<StatsRecordList> readInParts(const RandomAccessLog& log, std::size_t parts,
                                           ShortLineSink& shortLines,
                                           std::uint64_t minPartBytes = kMinPartBytes);

}  // namespace statsstats
