#include "grouping/scan_rate_index.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "support/log_builder.hpp"

namespace statsstats {
namespace {

TEST(ScanRateIndex, ListsRatesInOrderOfFirstAppearanceWithTheFirstCount) {
    const StatsRecordList records = testing::recordsWith({{"51200", "16", "0"},
                                                          {"2048", "4", "0"},
                                                          {"51200.0", "99", "1"},  // same float
                                                          {"1000", "8", "0"},
                                                          {"2048", "5", "1"}});
    const ScanRateIndex index = buildScanRateIndex(records, testing::kAnyHashKey);
    EXPECT_EQ(index.scanRates, (std::vector<float>{51200, 2048, 1000}));
    EXPECT_EQ(index.channelCounts, (std::vector<std::int32_t>{16, 4, 8}));
    EXPECT_EQ(index.rateOfRecord, (std::vector<std::uint32_t>{0, 1, 0, 2, 1}));
}

TEST(ScanRateIndex, ComparesRatesExactlyAsFloats) {
    // 0 and -0 are one rate (kept as first written); one unit in the last place apart are two.
    const StatsRecordList records = testing::recordsWith(
        {{"-0", "1", "0"}, {"0", "1", "0"}, {"1000", "1", "0"}, {"1000.00006", "1", "0"}});
    const ScanRateIndex index = buildScanRateIndex(records, testing::kAnyHashKey);
    ASSERT_EQ(index.scanRates.size(), 3u);
    EXPECT_TRUE(std::signbit(index.scanRates[0]));
    EXPECT_EQ(index.scanRates[2], std::nextafter(1000.0f, 2000.0f));
    EXPECT_TRUE(buildScanRateIndex(StatsRecordList(), testing::kAnyHashKey).scanRates.empty());
}

// Rates whose bits differ by multiples of the index's bucket count would share a bucket under a
// hash of the raw bits, and every lookup would then walk them all. Mixed, they spread, under
// any key.
TEST(ScanRateIndex, CraftedRatesDoNotShareBuckets) {
    constexpr std::uint32_t kRates = 10000;
    // The bucket count a hash table of that many rates settles on.
    std::unordered_map<std::uint32_t, std::uint32_t> sized;
    for (std::uint32_t i = 0; i < kRates; ++i) sized.emplace(i, i);
    const auto buckets = static_cast<std::uint32_t>(sized.bucket_count());

    for (const std::uint64_t key : {std::uint64_t{0}, testing::kAnyHashKey, ~std::uint64_t{0}}) {
        std::unordered_map<std::uint32_t, std::uint32_t, RateHash> index(0, RateHash(key));
        for (std::uint32_t i = 0; i < kRates; ++i) index.emplace(i * buckets, i);
        ASSERT_EQ(index.bucket_count(), buckets);
        std::size_t fullest = 0;
        for (std::size_t b = 0; b < index.bucket_count(); ++b) {
            fullest = std::max(fullest, index.bucket_size(b));
        }
        // Spread at random, 10,000 keys over some 10,000 buckets leave none with more than a
        // handful; all in one bucket would be 10,000.
        EXPECT_LE(fullest, 12u) << "key " << key;
    }
}

}  // namespace
}  // namespace statsstats
