#include "grouping/row_groups.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "grouping/scan_rate_index.hpp"
#include "support/log_builder.hpp"

namespace statsstats {
namespace {

// Rows run through the rates in index order, each rate's channels from 0; every row keeps its
// records in log order; a rate of a negative count has no rows.
TEST(RowGroups, GroupsEachRowInLogOrderAndCountsTheRest) {
    const StatsRecordList records =
        testing::recordsWith({{"1", "3", "2"},
                              {"1", "3", "0"},
                              {"2", "-4", "0"},  // a negative count: no rows
                              {"1", "3", "3"},   // not below the count
                              {"5", "2", "1"},
                              {"1", "3", "2"},
                              {"1", "3", "-1"},
                              {"5", "9", "1"},  // its rate has 2
                              {"1", "3", "0"}});
    const RowGroups groups(records, buildScanRateIndex(records, testing::kAnyHashKey));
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
    EXPECT_EQ(countRecordsInNoRow(records, buildScanRateIndex(records, testing::kAnyHashKey)), 3u);
}

// Counted over all rates at once, each record against the channel count of its rate's first
// record: the same records RowGroups leaves out, before any row is built.
TEST(RowGroups, CountsTheRecordsInNoRowOfAnyRate) {
    const StatsRecordList records =
        testing::recordsWith({{"1", "3", "2"},
                              {"2", "0", "0"},   // a rate without channels
                              {"1", "9", "3"},   // its rate has 3
                              {"3", "-4", "0"},  // a negative count
                              {"1", "3", "-1"},
                              {"1", "3", "0"},
                              {"3", "-4", "-5"}});
    EXPECT_EQ(countRecordsInNoRow(records, buildScanRateIndex(records, testing::kAnyHashKey)), 5u);
    EXPECT_EQ(countRecordsInNoRow(StatsRecordList(),
                                  buildScanRateIndex(StatsRecordList(), testing::kAnyHashKey)),
              0u);
}

}  // namespace
}  // namespace statsstats
