// The summary table: one row per scan rate and channel, the statistics of twelve quantities over
// the data files in log order, the files that hold their extremes, and the alarm flags.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "grouping/scan_rate_index.hpp"
#include "statslog/stats_record_list.hpp"

namespace statsstats {

inline constexpr const char* kSummaryTableName = "statsstatslog.csv";

// A larger channel count is a corrupt log, whose saturated 2147483647 would fill the disk with
// empty rows; nor may a log's rows number more than this plus its records.
inline constexpr std::int32_t kMaxChannelCount = 1'000'000;

struct SummaryCounts {
    std::size_t rows = 0;
    // Records whose channel number is negative or not below their rate's channel count.
    std::size_t recordsInNoRow = 0;
};

// Receives the table in pieces.
using TableSink = std::function<void(std::string_view)>;

// Few enough writes to cost nothing beside the formatting, small enough to need little memory.
inline constexpr std::size_t kSummaryPieceBytes = std::size_t{1} << 20;

// Checks the table's size, then hands the header and rows to `sink` in pieces of whole rows, all
// but the last at least `pieceBytes` long. `logPath` fills the first column.
SummaryCounts buildSummaryTable(std::string_view logPath, const StatsRecordList& records,
                                const ScanRateIndex& index, const TableSink& sink,
                                std::size_t pieceBytes = kSummaryPieceBytes);

// Throws std::runtime_error, naming the log, for a channel count above kMaxChannelCount or more
// rows than kMaxChannelCount plus the records.
void checkTableSize(std::string_view logPath, std::size_t recordCount, const ScanRateIndex& index);

}  // namespace statsstats
