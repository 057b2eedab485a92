#include "statistics/quantity_stats.hpp"

#include <cmath>
#include <cstddef>

namespace statsstats {
namespace {

// The first pass: the sum (for mean and trend alike), the extremes and the trend's sums.
struct FirstPass {
    double sum = 0.0;
    float maximum = 0.0f;
    float minimum = 0.0f;
    double sumOfPositions = 0.0;
    double sumOfSquaredPositions = 0.0;
    double sumOfSquares = 0.0;
    double sumOfProducts = 0.0;
};

// Positions are floats, exact up to here: below it, counting them in a double spares a conversion.
inline constexpr std::size_t kExactPositions = std::size_t{1} << 24;

// Each sum one chain of additions in log order from zero; together, about the cost of one.
template <bool kPositionsExact>
FirstPass sumValues(std::span<const float> values) {
    FirstPass pass;
    pass.maximum = values[0];
    pass.minimum = values[0];
    double position = 0.0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const float v = values[i];
        pass.sum += v;  // Sy
        // Strict comparisons: a tie keeps the earlier value.
        if (v > pass.maximum) {
            pass.maximum = v;
        } else if (v < pass.minimum) {
            pass.minimum = v;
        }
        const double x = kPositionsExact ? position : static_cast<float>(i);
        position += 1.0;
        const double y = v;
        // Each term is exact: a position, or a product of two floats.
        pass.sumOfPositions += x;             // Sx
        pass.sumOfSquaredPositions += x * x;  // Sxx
        pass.sumOfSquares += y * y;           // Syy
        pass.sumOfProducts += y * x;          // Sxy
    }
    return pass;
}

FirstPass sumValues(std::span<const float> values) {
    return values.size() <= kExactPositions ? sumValues<true>(values) : sumValues<false>(values);
}

// The order of every sum and the grouping of every product are part of the output.
DescriptiveStats describe(std::span<const float> values, const FirstPass& pass) {
    DescriptiveStats stats;
    const std::size_t n = values.size();
    stats.maximum = pass.maximum;
    stats.minimum = pass.minimum;
    stats.mean = pass.sum / static_cast<double>(n);

    // The second pass: three sums of powers of the deviations, each in log order.
    for (const float v : values) {
        const double d = v - stats.mean;  // rounded once, then used as it stands
        stats.variance += d * d;
        stats.skew += d * (d * d);
        stats.kurtosis += (d * d) * (d * d);
    }
    stats.variance /= static_cast<double>(n - 1);
    // Correctly rounded everywhere, unlike pow(variance, 0.5), whose last bit can move a printed
    // digit (docs/DESIGN.md, section 4).
    const double s = std::sqrt(stats.variance);
    // The powers of the rounded s, not of the variance.
    stats.skew /= (s * (s * s)) * static_cast<double>(n);
    stats.kurtosis /= ((s * s) * (s * s)) * static_cast<double>(n);
    return stats;
}

TrendStats fitLine(std::size_t count, const FirstPass& pass) {
    TrendStats trend;
    const double n = static_cast<double>(count);
    const double sx = pass.sumOfPositions;
    const double sxx = pass.sumOfSquaredPositions;
    const double sy = pass.sum;
    const double syy = pass.sumOfSquares;
    const double sxy = pass.sumOfProducts;
    // The formulas on the raw sums; the slope's N and D serve the correlation too.
    const double slopeNumerator = n * sxy - sx * sy;         // N = n Sxy - Sx Sy
    const double denominator = n * sxx - sx * sx;            // D = n Sxx - Sx Sx
    trend.yIntercept = (sy * sxx - sxy * sx) / denominator;  // (Sy Sxx - Sxy Sx) / D
    trend.beta = slopeNumerator / denominator;
    // r = N / sqrt(D (n Syy - Sy Sy)), and the correlation the rounded r squared.
    const double r = slopeNumerator / std::sqrt(denominator * (n * syy - sy * sy));
    trend.correlation = r * r;
    return trend;
}

}  // namespace

QuantityStats computeQuantityStats(std::span<const float> values) {
    if (values.size() < 2) return {};
    const FirstPass pass = sumValues(values);
    return {describe(values, pass), fitLine(values.size(), pass)};
}

DescriptiveStats computeDescriptiveStats(std::span<const float> values) {
    return computeQuantityStats(values).descriptive;
}

TrendStats computeTrendStats(std::span<const float> values) {
    return computeQuantityStats(values).trend;
}

}  // namespace statsstats
