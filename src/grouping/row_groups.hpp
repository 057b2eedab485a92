// The records of each row of the summary table: one row per scan rate and channel.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "grouping/scan_rate_index.hpp"

namespace statsstats {

// Rows are numbered through all rates in index order: channel c of rate k is row
// firstRowOf(k) + c, for c from 0 to the rate's channel count less one. Each row's records are
// in log order. Built by one counting sort of all records: linear in the records and rows.
class RowGroups {
  public:
    // Throws LogTooLarge for 2^32 rows or more (the table's size is checked before).
    RowGroups(const StatsRecordList& records, const ScanRateIndex& index);

    std::size_t rows() const { return starts_.size() - 1; }
    std::size_t firstRowOf(std::size_t rate) const { return firstRowOfRate_[rate]; }
    // The rate whose channels `row` is one of.
    std::size_t rateOf(std::size_t row) const {
        return static_cast<std::size_t>(
                   std::upper_bound(firstRowOfRate_.begin(), firstRowOfRate_.end(), row) -
                   firstRowOfRate_.begin()) -
               1;
    }
    std::span<const std::uint32_t> ofRow(std::size_t row) const {
        return std::span(records_).subspan(starts_[row], starts_[row + 1] - starts_[row]);
    }

  private:
    std::vector<std::size_t> firstRowOfRate_;  // one more than the rates: the end
    std::vector<std::size_t> starts_;          // one more than the rows
    std::vector<std::uint32_t> records_;
};

// The records in no row: their channel is negative or not below their rate's channel count.
// Known before the table's size is checked, so that a run can say it whatever becomes of the
// table.
std::size_t countRecordsInNoRow(const StatsRecordList& records, const ScanRateIndex& index);

}  // namespace statsstats
