/*
 * Numbers every rate and channel pair as one row and sorts all record numbers into rows in one
 * counting sort: prefix sums of the channel counts give each rate's first row, a count per row
 * gives each row's start, and a second pass places records in log order.
 */
#include "grouping/row_groups.hpp"

namespace statsstats {

RowGroups::RowGroups(const StatsRecordList& records, const ScanRateIndex& index)
    : firstRowOfRate_(index.channelCounts.size() + 1, 0) {
    // Channel counts {3,0,2} give firstRowOfRate_ {0,3,3,5}: a zero or negative count adds no
    // rows, and the last entry is the row total.
    for (std::size_t k = 0; k < index.channelCounts.size(); ++k) {
        const std::int32_t count = index.channelCounts[k];
        firstRowOfRate_[k + 1] =
            firstRowOfRate_[k] + static_cast<std::size_t>(count > 0 ? count : 0);
    }
    constexpr std::uint32_t kNoRow = UINT32_MAX;
    // Every row number must stay below kNoRow, which marks a record in no row.
    if (firstRowOfRate_.back() >= kNoRow) throw LogTooLarge("2^32 rows or more");
    starts_.assign(firstRowOfRate_.back() + 1, 0);
    // Each record's row read from the record once: the records lie far apart in memory, the
    // rows side by side.
    std::vector<std::uint32_t> rowOf(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::uint32_t rate = index.rateOfRecord[i];
        const std::int32_t channel = records[i].channel;
        if (channel >= 0 && channel < index.channelCounts[rate]) {
            // The row is the rate's first row plus the channel, counted one slot ahead for the
            // prefix sum.
            rowOf[i] = static_cast<std::uint32_t>(firstRowOfRate_[rate] +
                                                  static_cast<std::size_t>(channel));
            ++starts_[rowOf[i] + 1];
        } else {
            rowOf[i] = kNoRow;
        }
    }
    for (std::size_t r = 1; r < starts_.size(); ++r) starts_[r] += starts_[r - 1];
    records_.resize(starts_.back());
    // Filling in log order keeps each row in log order.
    std::vector<std::size_t> next(starts_.begin(), starts_.end() - 1);
    for (std::size_t i = 0; i < rowOf.size(); ++i) {
        if (rowOf[i] != kNoRow) records_[next[rowOf[i]]++] = static_cast<std::uint32_t>(i);
    }
}

std::size_t countRecordsInNoRow(const StatsRecordList& records, const ScanRateIndex& index) {
    std::size_t inNoRow = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Uses the constructor's row test, so it counts the records the constructor marks kNoRow.
        const std::int32_t channel = records[i].channel;
        if (channel < 0 || channel >= index.channelCounts[index.rateOfRecord[i]]) ++inNoRow;
    }
    return inNoRow;
}

}  // namespace statsstats
