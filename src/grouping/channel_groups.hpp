// The records of one scan rate grouped by channel: the rows of the summary table.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "grouping/scan_rate_index.hpp"

namespace statsstats {

// Record numbers by scan rate, each rate's in log order; built once for the whole log.
class RecordsByRate {
  public:
    explicit RecordsByRate(const ScanRateIndex& index);
    std::span<const std::uint32_t> ofRate(std::size_t rate) const {
        return std::span(records_).subspan(starts_[rate], starts_[rate + 1] - starts_[rate]);
    }

  private:
    std::vector<std::uint32_t> records_;
    std::vector<std::size_t> starts_;
};

// The records of one scan rate grouped by channel, each group in log order: a counting sort,
// reused from rate to rate so that only the largest rate's channels are ever held.
class ChannelGroups {
  public:
    // Records whose channel is negative or not below `channelCount` are only counted.
    void build(std::span<const std::uint32_t> recordsOfRate, const StatsRecordList& records,
               std::int32_t channelCount);

    std::span<const std::uint32_t> ofChannel(std::int32_t channel) const {
        const auto c = static_cast<std::size_t>(channel);
        return std::span(records_).subspan(starts_[c], starts_[c + 1] - starts_[c]);
    }
    std::size_t ungrouped() const { return ungrouped_; }

  private:
    std::vector<std::uint32_t> records_;
    std::vector<std::size_t> starts_;
    std::vector<std::uint32_t> groupOf_;  // for each record of the rate: its channel, or kNoGroup
    std::size_t ungrouped_ = 0;
    static constexpr std::uint32_t kNoGroup = UINT32_MAX;
};

// How many records belong to no row: their channel is negative or not below the channel count
// of their rate (ChannelGroups::ungrouped(), summed over the rates). One pass, known before
// the table is built, so that a run can say it whatever becomes of the table.
std::size_t countRecordsInNoRow(const StatsRecordList& records, const ScanRateIndex& index);

}  // namespace statsstats
