// Where a chart draws its values: whole units of a fixed drawing box, the same numbers on every
// platform (plain double arithmetic, rounded to integers, no math function).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "statistics/quantity_stats.hpp"
#include "view/series_reduction.hpp"

namespace statsstats::view {

// x runs from 0 (the row's first data file) to `width` (its last), y from 0 (the greatest value
// drawn) down to `height` (the least).
class ChartScale {
  public:
    // A series of `count` values whose finite ones lie from `low` to `high`. A single value
    // stands in the middle; equal values are drawn across the middle, with room above and below.
    ChartScale(std::size_t count, float low, float high, int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // The value range drawn, top and bottom.
    double top() const { return top_; }
    double bottom() const { return bottom_; }

    double x(double at) const;
    double y(double value) const;

  private:
    std::size_t count_;
    int width_;
    int height_;
    double top_;
    double bottom_;
};

// `value` rounded to the nearest whole number, halves away from zero; the value must lie well
// within the range of a long.
long roundToUnit(double value);

void appendInteger(std::string& out, long value);

// Appends the data of SVG paths through the points: to `lines` each stretch that has a line,
// from a move on, by relative lines; to `dots` each stretch of one point (or of points on one
// unit) as a line of no length, which the dots' round cap, wider than a line, shows as a dot.
struct SeriesPaths {
    std::string lines;
    std::string dots;
};
void appendSeriesPaths(SeriesPaths& out, const ReducedSeries& series, const ChartScale& scale);

struct Segment {
    long x1, y1, x2, y2;
};

// The fitted line over a row's `count` places, as far as it runs within the values drawn; none
// where the fit is not finite, or the line runs above or below the chart throughout.
std::optional<Segment> trendSegment(const TrendStats& trend, std::size_t count,
                                    const ChartScale& scale);

}  // namespace statsstats::view
