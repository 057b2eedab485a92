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
#include "statistics/quantity_stats.hpp"
#include "statslog/stats_record_list.hpp"
#include "summary/flag_summary.hpp"
#include "summary/strided_values.hpp"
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
                const ScanRateIndex& index, std::string_view output = "table");

    std::size_t size() const { return groups_.rows(); }
    std::size_t recordsOf(std::size_t row) const { return groups_.ofRow(row).size(); }

    std::string_view logPath() const { return logPath_; }
    const StatsRecordList& records() const { return records_; }
    const ScanRateIndex& index() const { return index_; }
    // The row's records, in log order, as places in records().
    std::span<const std::uint32_t> ofRow(std::size_t row) const { return groups_.ofRow(row); }
    // The row's scan rate (its place in index().scanRates) and channel number.
    std::size_t rateOf(std::size_t row) const { return groups_.rateOf(row); }
    std::int32_t channelOf(std::size_t row) const {
        return static_cast<std::int32_t>(row - groups_.firstRowOf(groups_.rateOf(row)));
    }

  private:
    friend class RowWriter;
    std::string_view logPath_;
    const StatsRecordList& records_;
    const ScanRateIndex& index_;
    RowGroups groups_;
};

// A quantity's block of a row: its statistics, and the places in the row's records of the
// latest record holding the maximum and the minimum (kNoRecord: "none").
struct QuantitySummary {
    DescriptiveStats stats;
    TrendStats trend;
    std::size_t maxAt = kNoRecord;
    std::size_t minAt = kNoRecord;
};

// A row's values, before any is written: the table's text is made from them, and so is any
// other view of the row.
struct RowSummary {
    std::array<QuantitySummary, kQuantityBlocks.size()> quantities;
    FlagSummary flags;
};

// The fields of one row's records, each in log order: the quantities side by side, a record's
// twelve after the one before's, as computeQuantityStats sums several at once; one list per
// flag. The lists are reused from row to row: on these machines fresh memory costs more than
// gathering.
class RowValues {
  public:
    void gather(std::span<const std::uint32_t> group, const StatsRecordList& records);

    std::size_t records() const { return flags_[0].size(); }
    StridedValues<float> quantity(std::size_t q) const {
        if (records() == 0) return {};
        return {quantities_.data() + q, records(), kQuantityBlocks.size()};
    }
    std::span<const std::int32_t> flag(std::size_t f) const { return flags_[f]; }

    RowSummary summarise() const;

  private:
    std::vector<float> quantities_;
    std::array<std::vector<std::int32_t>, kAlarmFlags.size()> flags_;
};

// Appends the row `row` of `rows`, summarised as `summary`, with its line feed.
void appendSummaryRow(std::string& out, const SummaryRows& rows, std::size_t row,
                      const RowSummary& summary);

// Writes rows, reusing its lists of values from row to row.
class RowWriter {
  public:
    // Appends rows `first` to `last` (not included), each with its line feed.
    void append(const SummaryRows& rows, std::size_t first, std::size_t last, std::string& out);

  private:
    RowValues values_;
};

// Throws std::runtime_error, naming the log, for a channel count above kMaxChannelCount or more
// rows than kMaxChannelCount plus the records: "...; no `output` written".
void checkTableSize(std::string_view logPath, std::size_t recordCount, const ScanRateIndex& index,
                    std::string_view output = "table");

}  // namespace statsstats
