// The summary table: one row per scan rate and channel, the statistics of twelve quantities over
// the data files in log order, the files that hold their extremes, and the alarm flags.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "grouping/row_groups.hpp"
#include "grouping/scan_rate_index.hpp"
#include "statslog/stats_record_list.hpp"
#include "summary/table_layout.hpp"

namespace statsstats {

// A larger channel count is a corrupt log, whose saturated 2147483647 would fill the disk with
// empty rows; nor may a log's rows number more than this plus its records.
inline constexpr std::int32_t kMaxChannelCount = 1'000'000;

// The header line, with its line feed.
std::string summaryHeader();

// A table's rows, ready to be written: the records grouped by row once. Any range of rows can
// then be appended to a text, by several RowWriters at once.
class SummaryRows {
  public:
    // Checks the table's size first, as checkTableSize does. `logPath` fills the first column.
    SummaryRows(std::string_view logPath, const StatsRecordList& records,
                const ScanRateIndex& index);

    std::size_t size() const { return groups_.rows(); }
    std::size_t recordsOf(std::size_t row) const { return groups_.ofRow(row).size(); }

  private:
    friend class RowWriter;
    std::string_view logPath_;
    const StatsRecordList& records_;
    const ScanRateIndex& index_;
    RowGroups groups_;
};

// Writes rows, reusing its lists of values from row to row: on these machines fresh memory
// costs more than gathering the values.
class RowWriter {
  public:
    // Appends rows `first` to `last` (not included), each with its line feed.
    void append(const SummaryRows& rows, std::size_t first, std::size_t last, std::string& out);

  private:
    void appendRow(const SummaryRows& rows, std::size_t rate, std::int32_t channel,
                   std::span<const std::uint32_t> group, std::string& out);
    // The quantities side by side, as computeQuantityStats takes several at once.
    std::vector<float> quantities_;
    std::array<std::vector<std::int32_t>, kAlarmFlags.size()> flags_;
};

// Throws std::runtime_error, naming the log, for a channel count above kMaxChannelCount or more
// rows than kMaxChannelCount plus the records.
void checkTableSize(std::string_view logPath, std::size_t recordCount, const ScanRateIndex& index);

}  // namespace statsstats
