#include "view/chart_geometry.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace statsstats::view {

ChartScale::ChartScale(std::size_t count, float low, float high, int width, int height)
    : count_(count), width_(width), height_(height), top_(high), bottom_(low) {
    if (!(high > low)) {
        // Equal values (or none): a band around them, as wide as the value itself.
        const double centre = low;
        const double half = centre == 0.0 ? 1.0 : std::fabs(centre);
        top_ = centre + half;
        bottom_ = centre - half;
    }
}

double ChartScale::x(double at) const {
    if (count_ < 2) return width_ / 2.0;
    return at * width_ / static_cast<double>(count_ - 1);
}

double ChartScale::y(double value) const {
    return (top_ - value) / (top_ - bottom_) * height_;
}

long roundToUnit(double value) {
    return static_cast<long>(value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5));
}

void appendInteger(std::string& out, long value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

namespace {

// A number of a path's data: a space before it, where no minus sign stands between.
void appendPathNumber(std::string& out, long value) {
    if (value >= 0) out += ' ';
    appendInteger(out, value);
}

}  // namespace

void appendSeriesPaths(SeriesPaths& out, const ReducedSeries& series, const ChartScale& scale) {
    long lastX = 0;
    long lastY = 0;
    bool drawn = true;  // whether the stretch so far has a line
    // A stretch's first point is written once the stretch is known to have a line, or as a dot.
    const auto endStretch = [&] {
        if (drawn) return;
        out.dots += 'M';
        appendInteger(out.dots, lastX);
        appendPathNumber(out.dots, lastY);
        out.dots += "h0";
    };
    for (const SeriesPoint& point : series.points) {
        const long x = roundToUnit(scale.x(point.at));
        const long y = roundToUnit(scale.y(point.value));
        if (!point.continues) {
            endStretch();
            drawn = false;
        } else if (x != lastX || y != lastY) {
            if (drawn) {
                appendPathNumber(out.lines, x - lastX);
            } else {
                out.lines += 'M';
                appendInteger(out.lines, lastX);
                appendPathNumber(out.lines, lastY);
                out.lines += 'l';
                appendInteger(out.lines, x - lastX);
            }
            appendPathNumber(out.lines, y - lastY);
            drawn = true;
        }
        lastX = x;
        lastY = y;
    }
    endStretch();
}

std::optional<Segment> trendSegment(const TrendStats& trend, std::size_t count,
                                    const ChartScale& scale) {
    const double a = trend.yIntercept;
    const double b = trend.beta;
    if (count < 2 || !std::isfinite(a) || !std::isfinite(b)) return std::nullopt;
    double from = 0.0;
    double to = static_cast<double>(count - 1);
    if (b == 0.0) {
        if (a < scale.bottom() || a > scale.top()) return std::nullopt;
    } else {
        // Where the line meets the bottom and the top of the chart.
        const double atBottom = (scale.bottom() - a) / b;
        const double atTop = (scale.top() - a) / b;
        from = std::max(from, std::min(atBottom, atTop));
        to = std::min(to, std::max(atBottom, atTop));
        if (!(from <= to)) return std::nullopt;
    }
    const auto clampY = [&](double value) {
        return roundToUnit(std::clamp(scale.y(value), 0.0, static_cast<double>(scale.height())));
    };
    return Segment{roundToUnit(scale.x(from)), clampY(a + b * from), roundToUnit(scale.x(to)),
                   clampY(a + b * to)};
}

}  // namespace statsstats::view
