#include "grouping/scan_rate_index.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "grouping/row_groups.hpp"
#include "support/log_builder.hpp"

namespace statsstats {
namespace {

// Records with the given scan rate, channel count and channel, as parsed from a log.
StatsRecordList recordsWith(std::initializer_list<std::array<const char*, 3>> rows) {
    StatsRecordList records;
    for (const auto& [rate, count, channel] : rows) {
        testing::appendRecord(
            records,
            testing::dataLine({{"scanrate", rate}, {"channelcount", count}, {"channel", channel}}));
    }
    return records;
}

TEST(ScanRateIndex, ListsRatesInOrderOfFirstAppearanceWithTheFirstCount) {
    const StatsRecordList records = recordsWith({{"51200", "16", "0"},
                                                 {"2048", "4", "0"},
                                                 {"51200.0", "99", "1"},  // same float
                                                 {"1000", "8", "0"},
                                                 {"2048", "5", "1"}});
    const ScanRateIndex index = buildScanRateIndex(records);
    EXPECT_EQ(index.scanRates, (std::vector<float>{51200, 2048, 1000}));
    EXPECT_EQ(index.channelCounts, (std::vector<std::int32_t>{16, 4, 8}));
    EXPECT_EQ(index.rateOfRecord, (std::vector<std::uint32_t>{0, 1, 0, 2, 1}));
}

TEST(ScanRateIndex, ComparesRatesExactlyAsFloats) {
    // 0 and -0 are one rate (kept as first written); one unit in the last place apart are two.
    const StatsRecordList records = recordsWith(
        {{"-0", "1", "0"}, {"0", "1", "0"}, {"1000", "1", "0"}, {"1000.00006", "1", "0"}});
    const ScanRateIndex index = buildScanRateIndex(records);
    ASSERT_EQ(index.scanRates.size(), 3u);
    EXPECT_TRUE(std::signbit(index.scanRates[0]));
    EXPECT_EQ(index.scanRates[2], std::nextafter(1000.0f, 2000.0f));
    EXPECT_TRUE(buildScanRateIndex(StatsRecordList()).scanRates.empty());
}

// Rates whose bits differ by multiples of the index's bucket count would share a bucket under a
// hash of the raw bits, and every lookup would then walk them all. Mixed, they spread.
TEST(ScanRateIndex, CraftedRatesDoNotShareBuckets) {
    constexpr std::uint32_t kRates = 10000;
    // The bucket count a hash table of that many rates settles on.
    std::unordered_map<std::uint32_t, std::uint32_t> sized;
    for (std::uint32_t i = 0; i < kRates; ++i) sized.emplace(i, i);
    const auto buckets = static_cast<std::uint32_t>(sized.bucket_count());

    std::unordered_map<std::uint32_t, std::uint32_t, RateHash> index;
    for (std::uint32_t i = 0; i < kRates; ++i) index.emplace(i * buckets, i);
    ASSERT_EQ(index.bucket_count(), buckets);
    std::size_t fullest = 0;
    for (std::size_t b = 0; b < index.bucket_count(); ++b) {
        fullest = std::max(fullest, index.bucket_size(b));
    }
    // Spread at random, 10,000 keys over some 10,000 buckets leave none with more than a
    // handful; all in one bucket would be 10,000.
    EXPECT_LE(fullest, 12u);
}

// Rows run through the rates in index order, each rate's channels from 0; every row keeps its
// records in log order; a rate of a negative count has no rows.
TEST(RowGroups, GroupsEachRowInLogOrderAndCountsTheRest) {
    const StatsRecordList records = recordsWith({{"1", "3", "2"},
                                                 {"1", "3", "0"},
                                                 {"2", "-4", "0"},  // a negative count: no rows
                                                 {"1", "3", "3"},   // not below the count
                                                 {"5", "2", "1"},
                                                 {"1", "3", "2"},
                                                 {"1", "3", "-1"},
                                                 {"5", "9", "1"},  // its rate has 2
                                                 {"1", "3", "0"}});
    const RowGroups groups(records, buildScanRateIndex(records));
    const auto list = [](std::span<const std::uint32_t> group) {
        return std::vector<std::uint32_t>(group.begin(), group.end());
    };
    ASSERT_EQ(groups.rows(), 5u);
    EXPECT_EQ(groups.firstRowOf(0), 0u);
    EXPECT_EQ(groups.firstRowOf(1), 3u);
    EXPECT_EQ(groups.firstRowOf(2), 3u);
    for (const auto& [row, rate] :
         {std::pair{0, 0}, std::pair{2, 0}, std::pair{3, 2}, std::pair{4, 2}}) {
        EXPECT_EQ(groups.rateOf(static_cast<std::size_t>(row)), static_cast<std::size_t>(rate))
            << "row " << row;
    }
    EXPECT_EQ(list(groups.ofRow(0)), (std::vector<std::uint32_t>{1, 8}));
    EXPECT_EQ(list(groups.ofRow(1)), (std::vector<std::uint32_t>{}));
    EXPECT_EQ(list(groups.ofRow(2)), (std::vector<std::uint32_t>{0, 5}));
    EXPECT_EQ(list(groups.ofRow(3)), (std::vector<std::uint32_t>{}));
    EXPECT_EQ(list(groups.ofRow(4)), (std::vector<std::uint32_t>{4, 7}));
    EXPECT_EQ(countRecordsInNoRow(records, buildScanRateIndex(records)), 3u);
}

// Counted over all rates at once, each record against the channel count of its rate's first
// record: the same records RowGroups leaves out, before any row is built.
TEST(RowGroups, CountsTheRecordsInNoRowOfAnyRate) {
    const StatsRecordList records = recordsWith({{"1", "3", "2"},
                                                 {"2", "0", "0"},   // a rate without channels
                                                 {"1", "9", "3"},   // its rate has 3
                                                 {"3", "-4", "0"},  // a negative count
                                                 {"1", "3", "-1"},
                                                 {"1", "3", "0"},
                                                 {"3", "-4", "-5"}});
    EXPECT_EQ(countRecordsInNoRow(records, buildScanRateIndex(records)), 5u);
    EXPECT_EQ(countRecordsInNoRow(StatsRecordList(), buildScanRateIndex(StatsRecordList())), 0u);
}

}  // namespace
}  // namespace statsstats
