/*
 * Tests for reduceSeries, which thins a float series to at most two points per bucket. Each bucket
 * keeps its least and greatest values in order of place, and ties go to the later place. A series
 * of up to twice the bucket count is kept whole. Infinities are dropped, counted in notFinite and
 * left out of low and high, and the point after a gap starts a new stretch.
 */
#include "view/series_reduction.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "statistics/quantity_stats.hpp"
#include "summary/flag_summary.hpp"

namespace statsstats::view {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// The points as "place:value", a "|" before each that starts a stretch.
std::string pointsOf(const ReducedSeries& series) {
    std::string text;
    for (const SeriesPoint& p : series.points) {
        // A point whose continues is false starts a stretch; {1, kInf, 3, 4} in 2 buckets gives "
        // |0:1 |2:3 3:4".
        text += p.continues ? " " : " |";
        // The value is cast to int, so every case uses whole numbers.
        text += std::to_string(p.at) + ":" + std::to_string(static_cast<int>(p.value));
    }
    return text;
}

TEST(SeriesReduction, KeepsShortSeriesAndEachBucketsExtremes) {
    // For the two buckets of five, places 0–4 {5,9,1,5,5} give 9 at 1 and 1 at 2. Places 5–9
    // {2,2,8,3,2} give 8 at 7 and the last 2, at 9.
    const struct {
        const char* what;
        std::vector<float> values;
        std::size_t buckets;
        std::string points;
    } cases[] = {
        {"no value", {}, 4, ""},
        {"one value", {7}, 4, " |0:7"},
        {"up to twice the buckets, whole", {1, 2, 3, 4}, 2, " |0:1 1:2 2:3 3:4"},
        {"two buckets of five: least and greatest in order of place",
         {5, 9, 1, 5, 5, 2, 2, 8, 3, 2},
         2,
         " |1:9 2:1 7:8 9:2"},
        {"equal values: the later place", {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, 2, " |4:3 9:3"},
        {"uneven buckets cover every place", {0, 0, 0, 9, 0, 0, 0}, 3, " |1:0 2:0 3:9 6:0"},
        {"a gap in a short series", {1, kInf, 3, 4}, 2, " |0:1 |2:3 3:4"},
        {"a gap at the start", {-kInf, 2, 3}, 2, " |1:2 2:3"},
        {"a bucket with a gap stands alone",
         {1, 2, 3, 4, 5, 6, kInf, 8, 9, 10, 11, 12},
         3,
         " |0:1 3:4 |4:5 7:8 |8:9 11:12"},
        {"a bucket of gaps only", {1, 2, 3, kInf, kInf, kInf, 7, 8, 9}, 3, " |0:1 2:3 |6:7 8:9"},
        {"nothing finite", {kInf, -kInf}, 2, ""},
    };
    for (const auto& c : cases) {
        const ReducedSeries series = reduceSeries(c.values, c.buckets);
        EXPECT_EQ(pointsOf(series), c.points) << c.what;
        // count is the input length, infinities included.
        EXPECT_EQ(series.count, c.values.size()) << c.what;
    }
}

TEST(SeriesReduction, CountsWhatIsNotFiniteAndFindsTheFiniteRange) {
    const std::vector<float> values = {4, -kInf, 2, kInf, 9, 3};
    const ReducedSeries series = reduceSeries(values, 1);
    // Both -kInf and kInf count here, while low and high come from the finite values only.
    EXPECT_EQ(series.notFinite, 2u);
    EXPECT_EQ(series.low, 2.0f);
    EXPECT_EQ(series.high, 9.0f);
    EXPECT_TRUE(series.anyFinite());

    const ReducedSeries none = reduceSeries(std::vector<float>{kInf, kInf}, 1);
    EXPECT_FALSE(none.anyFinite());
    EXPECT_TRUE(none.points.empty());
}

// On long random series with ties: never more than two points a bucket, every spike kept, and
// the places the summary table names for the maximum and the minimum always among the points.
TEST(SeriesReduction, KeepsTheTablesExtremesOnLongSeries) {
    std::mt19937 random(25);
    for (int round = 0; round < 200; ++round) {
        // n runs 50–5049 and buckets 1–60, so some rounds are short enough to be kept whole.
        const std::size_t n = 50 + random() % 5000;
        const std::size_t buckets = 1 + random() % 60;
        std::vector<float> values(n);
        // Few distinct values, so that the extremes tie across buckets.
        for (float& v : values) v = static_cast<float>(static_cast<int>(random() % 7) - 3);
        const ReducedSeries series = reduceSeries(values, buckets);
        // When the series is kept whole, n is at most 2 * buckets, so either way the bound is two
        // points per bucket.
        ASSERT_LE(series.points.size(), std::max(n <= 2 * buckets ? n : 0, 2 * buckets));
        const DescriptiveStats stats = computeDescriptiveStats(values);
        // With only seven values the extremes tie in many buckets, so the later-place rule must
        // land on the same place the table reports.
        for (const std::size_t at : {latestWith(stats.maximum, std::span<const float>(values)),
                                     latestWith(stats.minimum, std::span<const float>(values))}) {
            EXPECT_TRUE(std::any_of(series.points.begin(), series.points.end(),
                                    [&](const SeriesPoint& p) { return p.at == at; }))
                << "round " << round << ": place " << at << " of " << n << " in " << buckets;
        }
        // Strictly rising places also mean that a bucket whose least and greatest coincide gives
        // one point, not two.
        for (std::size_t i = 1; i < series.points.size(); ++i) {
            ASSERT_LT(series.points[i - 1].at, series.points[i].at);
        }
        EXPECT_EQ(series.low, stats.minimum);
        EXPECT_EQ(series.high, stats.maximum);
    }
}

}  // namespace
}  // namespace statsstats::view
