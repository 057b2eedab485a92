#include "grouping/scan_rate_index.hpp"

#include <bit>
#include <unordered_map>

namespace statsstats {

ScanRateIndex buildScanRateIndex(const StatsRecordList& records, std::uint64_t hashKey) {
    if (records.size() > UINT32_MAX) throw LogTooLarge("more than 2^32 records");
    ScanRateIndex index;
    index.rateOfRecord.reserve(records.size());
    // Keyed by the rate's bits, -0 folded onto 0: float equality, as the reader yields no NaN.
    std::unordered_map<std::uint32_t, std::uint32_t, RateHash> positionOfRate(0, RateHash(hashKey));
    // A data file's channels come one after another at one rate: most records need no lookup.
    std::uint32_t previousKey = 0;
    std::uint32_t previousPosition = UINT32_MAX;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const StatsRecord& record = records[i];
        const float rate = record.scanrate == 0.0f ? 0.0f : record.scanrate;
        const auto key = std::bit_cast<std::uint32_t>(rate);
        if (key != previousKey || previousPosition == UINT32_MAX) {
            const auto [it, isNew] =
                positionOfRate.try_emplace(key, static_cast<std::uint32_t>(index.scanRates.size()));
            if (isNew) {
                index.scanRates.push_back(record.scanrate);
                index.channelCounts.push_back(record.channelcount);
            }
            previousKey = key;
            previousPosition = it->second;
        }
        index.rateOfRecord.push_back(previousPosition);
    }
    return index;
}

}  // namespace statsstats
