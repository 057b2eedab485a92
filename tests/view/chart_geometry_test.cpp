/*
 * Checks the geometry behind the page's charts. ChartScale maps a file's position and a value into
 * a box. appendSeriesPaths writes a reduced series as path text. trendSegment clips a fitted line
 * to the box. Each case compares exact numbers or text, so any change in spacing or rounding shows
 * here.
 */
#include "view/chart_geometry.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace statsstats::view {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(ChartGeometry, PutsTheFirstFileLeftTheLastRightAndTheRangeTopToBottom) {
    // With 11 files over width 480, each file steps 480 / 10 = 48, so x(5) is 240. The range
    // -5..15 spans 20 over height 150, so y(5) is (15 - 5) / 20 * 150 = 75, with higher values
    // nearer the top.
    const ChartScale scale(11, -5.0f, 15.0f, 480, 150);
    EXPECT_EQ(scale.x(0), 0.0);
    EXPECT_EQ(scale.x(10), 480.0);
    EXPECT_EQ(scale.x(5), 240.0);
    EXPECT_EQ(scale.y(15.0), 0.0);
    EXPECT_EQ(scale.y(-5.0), 150.0);
    EXPECT_EQ(scale.y(5.0), 75.0);

    // One file in the middle; equal values across the middle, whatever their size.
    EXPECT_EQ(ChartScale(1, 3.0f, 3.0f, 480, 150).x(0), 240.0);
    // With low equal to high the span is zero, yet each value, from near the largest float to a
    // tiny one, still lands at the middle height.
    for (const float value : {0.0f, -2.5f, 3.4e38f, 1e-38f}) {
        EXPECT_EQ(ChartScale(9, value, value, 480, 150).y(value), 75.0) << value;
    }
}

TEST(ChartGeometry, RoundsHalvesAwayFromZero) {
    const struct {
        double in;
        long out;
    } cases[] = {{0.5, 1}, {1.49, 1}, {-0.5, -1}, {-1.5, -2}, {2.5, 3}, {-0.2, 0}, {149.99, 150}};
    // -0.2 going to 0 and 149.99 going to 150 show rounding to nearest, with only exact halves
    // pushed away from zero.
    for (const auto& c : cases) EXPECT_EQ(roundToUnit(c.in), c.out) << c.in;
}

// Builds a ReducedSeries from its points, the file count the scale spreads over, and the value
// range.
ReducedSeries seriesOf(std::vector<SeriesPoint> points, std::size_t count, float low, float high) {
    ReducedSeries series;
    series.points = std::move(points);
    series.count = count;
    series.low = low;
    series.high = high;
    return series;
}

// Relative lines after a move, no space before a minus sign; a stretch of one point, or of points
// on one unit, a dot apart from the lines.
TEST(ChartGeometry, WritesCompactPathData) {
    // In "a line", count 3 gives x steps of 240, and range 0..10 puts 0 at y 150, 10 at 0 and 5 at
    // 75, so after M0 150 the relative steps are 240,-150 and 240,75. In every case a point whose
    // third field is false starts a new stretch. In the last case x(1) is 480 / 99,999, which
    // rounds to 0, so both points share one unit and become a dot.
    const struct {
        const char* what;
        ReducedSeries series;
        std::string lines;
        std::string dots;
    } cases[] = {
        {"a line", seriesOf({{0, 0, false}, {1, 10, true}, {2, 5, true}}, 3, 0, 10),
         "M0 150l240-150 240 75", ""},
        {"a single point", seriesOf({{0, 4, false}}, 1, 4, 4), "", "M240 75h0"},
        {"two stretches, the second a point",
         seriesOf({{0, 0, false}, {1, 10, true}, {3, 5, false}}, 5, 0, 10), "M0 150l120-150",
         "M360 75h0"},
        {"a point between two stretches",
         seriesOf({{0, 0, false}, {1, 10, true}, {2, 5, false}, {3, 0, false}, {4, 10, true}}, 5, 0,
                  10),
         "M0 150l120-150M360 150l120-150", "M240 75h0"},
        {"points on one unit", seriesOf({{0, 0, false}, {1, 0, true}}, 100000, 0, 1), "",
         "M0 150h0"},
    };
    for (const auto& c : cases) {
        SeriesPaths paths;
        appendSeriesPaths(paths, c.series,
                          ChartScale(c.series.count, c.series.low, c.series.high, 480, 150));
        EXPECT_EQ(paths.lines, c.lines) << c.what;
        EXPECT_EQ(paths.dots, c.dots) << c.what;
    }
}

// Prints a segment as "x1,y1 x2,y2", or "none" when trendSegment gives nothing, so each case
// compares one string.
std::string segmentText(const std::optional<Segment>& s) {
    if (!s) return "none";
    return std::to_string(s->x1) + "," + std::to_string(s->y1) + " " + std::to_string(s->x2) + "," +
           std::to_string(s->y2);
}

// The fitted line over the chart, cut where it leaves the values drawn.
TEST(ChartGeometry, DrawsTheTrendWithinTheChart) {
    // Over 11 files and values 0..10 in a 100 by 100 box, each file steps 10 across and each unit
    // of value 10 down.
    const ChartScale scale(11, 0.0f, 10.0f, 100, 100);
    const struct {
        const char* what;
        TrendStats trend;
        std::size_t count;
        std::string segment;
    } cases[] = {
        {"rising corner to corner", {0.0, 1.0, 1.0}, 11, "0,100 100,0"},
        {"flat", {5.0, 0.0, 0.0}, 11, "0,50 100,50"},
        {"flat above", {12.0, 0.0, 0.0}, 11, "none"},
        {"steep, cut at the top and bottom", {-10.0, 4.0, 0.9}, 11, "25,100 50,0"},
        {"falling, cut at the bottom", {10.0, -2.0, 0.9}, 11, "0,0 50,100"},
        {"not a number", {kNaN, 1.0, kNaN}, 11, "none"},
        {"an infinite slope", {0.0, std::numeric_limits<double>::infinity(), 1.0}, 11, "none"},
        {"one file", {0.0, 0.0, 0.0}, 1, "none"},
    };
    // The traces read the trend's first field as the value at file 0 and its second as the change
    // per file. For -10 + 4 per file, the line meets 0 at file 2.5 (x 25, bottom) and 10 at file 5
    // (x 50, top), and is cut there.
    for (const auto& c : cases) {
        EXPECT_EQ(segmentText(trendSegment(c.trend, c.count, scale)), c.segment) << c.what;
    }
}

}  // namespace
}  // namespace statsstats::view
