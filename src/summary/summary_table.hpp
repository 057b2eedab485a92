// The summary table: one row per scan rate and channel, with the statistics of twelve
// quantities over the data files in log order, the files that hold their extremes, and the
// alarm flags.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "grouping/scan_rate_index.hpp"
#include "statslog/stats_record_list.hpp"

namespace statsstats {

inline constexpr const char* kSummaryTableName = "statsstatslog.csv";

// A larger channel count is a corrupt log, not a data-acquisition system: a saturated count of
// 2147483647 would otherwise fill the disk with empty rows. A log's rows, all its rates taken
// together, may number at most this many more than its records.
inline constexpr std::int32_t kMaxChannelCount = 1'000'000;

struct SummaryCounts {
    std::size_t rows = 0;
    // Records whose channel number is negative or not below their rate's channel count.
    std::size_t recordsInNoRow = 0;
};

// Receives the table in pieces.
using TableSink = std::function<void(std::string_view)>;

// The table reaches its sink in pieces of about this many bytes: few enough writes that each
// costs nothing beside the formatting, small enough that a table of any size needs little
// memory.
inline constexpr std::size_t kSummaryPieceBytes = std::size_t{1} << 20;

// Builds the table (header and rows, in the order of the scan-rate index and then of channel
// numbers) and hands it to `sink` in pieces: each holds whole rows (the first also the header),
// and all but the last are at least `pieceBytes` long. `logPath` fills the first column and
// names the log in messages. Checks the table's size first, as checkTableSize does, before
// anything reaches the sink.
SummaryCounts buildSummaryTable(std::string_view logPath, const StatsRecordList& records,
                                const ScanRateIndex& index, const TableSink& sink,
                                std::size_t pieceBytes = kSummaryPieceBytes);

// Throws std::runtime_error, naming the log, when a channel count exceeds kMaxChannelCount or
// the rows would number more than kMaxChannelCount plus the number of records: such a log is
// corrupt, and its table would fill the disk with empty rows.
void checkTableSize(std::string_view logPath, std::size_t recordCount, const ScanRateIndex& index);

}  // namespace statsstats
