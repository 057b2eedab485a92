// The distinct scan rates of a log, each with its channel count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "statslog/stats_record_list.hpp"

namespace statsstats {

// A log beyond what the index or the table's rows can number: 2^32 records or rows. what() says
// which.
struct LogTooLarge : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ScanRateIndex {
    // In order of first appearance, compared as floats exactly: 0 and -0 are one rate.
    std::vector<float> scanRates;
    // For each rate, the channel count of the first record with that rate.
    std::vector<std::int32_t> channelCounts;
    // For each record, the position of its rate in scanRates.
    std::vector<std::uint32_t> rateOfRecord;
};

// Hashes a scan rate's bits mixed with a key drawn afresh for each run: a log's author could
// otherwise choose rates that share a bucket (equal modulo the bucket count) and make the index
// quadratic.
class RateHash {
  public:
    explicit RateHash(std::uint64_t key) : key_(key) {}
    std::size_t operator()(std::uint32_t bits) const {
        // MurmurHash3's 64-bit finalizer: every input bit changes about half the output bits.
        std::uint64_t h = bits ^ key_;
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        h *= 0xc4ceb9fe1a85ec53ull;
        h ^= h >> 33;
        return static_cast<std::size_t>(h);
    }

  private:
    std::uint64_t key_;
};

// One pass over the records, with a hash keyed by `hashKey`: linear in the log where the key is
// one the log's author cannot know (the driver draws it from the system). Throws LogTooLarge
// for more records than the index can number.
ScanRateIndex buildScanRateIndex(const StatsRecordList& records, std::uint64_t hashKey);

}  // namespace statsstats
