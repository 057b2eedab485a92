/*
 * Two counting sorts: RecordsByRate sorts the whole log's record numbers by scan rate once, and
 * ChannelGroups::build re-sorts one rate's span by channel into buffers it keeps between calls.
 * Each counts, turns the counts into starts by prefix sums, then places the records.
 */
#include "grouping/channel_groups.hpp"

namespace statsstats {

RecordsByRate::RecordsByRate(const ScanRateIndex& index)
    : records_(index.rateOfRecord.size()), starts_(index.scanRates.size() + 1, 0) {
    // Counted one slot ahead, so the prefix sum below leaves starts_[k] as the first position of
    // rate k.
    for (const std::uint32_t rate : index.rateOfRecord) ++starts_[rate + 1];
    for (std::size_t k = 1; k < starts_.size(); ++k) starts_[k] += starts_[k - 1];
    // Example: rates {0,1,0} count to {0,2,1}, sum to {0,2,3}, and place records as {0,2,1}, so
    // rate 0 holds records 0 and 2 and rate 1 holds record 1.
    std::vector<std::size_t> next(starts_.begin(), starts_.end() - 1);
    for (std::size_t i = 0; i < index.rateOfRecord.size(); ++i) {
        records_[next[index.rateOfRecord[i]]++] = static_cast<std::uint32_t>(i);
    }
}

void ChannelGroups::build(std::span<const std::uint32_t> recordsOfRate,
                          const StatsRecordList& records, std::int32_t channelCount) {
    // A count of zero or less gives no groups, and every record is counted as ungrouped.
    const std::size_t channels = channelCount > 0 ? static_cast<std::size_t>(channelCount) : 0;
    starts_.assign(channels + 1, 0);
    ungrouped_ = 0;
    // Each record's channel read once: the records lie far apart in memory, the groups together.
    groupOf_.resize(recordsOfRate.size());
    for (std::size_t j = 0; j < recordsOfRate.size(); ++j) {
        const std::int32_t channel = records[recordsOfRate[j]].channel;
        if (channel >= 0 && static_cast<std::size_t>(channel) < channels) {
            groupOf_[j] = static_cast<std::uint32_t>(channel);
            ++starts_[static_cast<std::size_t>(channel) + 1];
        } else {
            groupOf_[j] = kNoGroup;
            ++ungrouped_;
        }
    }
    for (std::size_t c = 1; c < starts_.size(); ++c) starts_[c] += starts_[c - 1];
    // Only grouped records get a slot; ungrouped ones are counted and nothing more.
    records_.resize(starts_.back());
    // Filling in log order keeps each group in log order.
    std::vector<std::size_t> next(starts_.begin(), starts_.end() - 1);
    // The second pass reads groupOf_, not the records again, and skips kNoGroup entries.
    for (std::size_t j = 0; j < recordsOfRate.size(); ++j) {
        if (groupOf_[j] != kNoGroup) records_[next[groupOf_[j]]++] = recordsOfRate[j];
    }
}

std::size_t countRecordsInNoRow(const StatsRecordList& records, const ScanRateIndex& index) {
    std::size_t inNoRow = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::int32_t channel = records[i].channel;
        // The bound is the channel count of the record's own rate, found through rateOfRecord.
        if (channel < 0 || channel >= index.channelCounts[index.rateOfRecord[i]]) ++inNoRow;
    }
    return inNoRow;
}

}  // namespace statsstats
