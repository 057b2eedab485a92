#include "statistics/quantity_stats.hpp"

#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The second pass: the sums of the deviations' powers.
struct SecondPass {
    double squares = 0.0;
    double cubes = 0.0;
    double fourthPowers = 0.0;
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

// The three sums of powers of the deviations from the mean, each in log order.
SecondPass sumDeviations(std::span<const float> values, double mean) {
    SecondPass pass;
    for (const float v : values) {
        const double d = v - mean;  // rounded once, then used as it stands
        pass.squares += d * d;
        pass.cubes += d * (d * d);
        pass.fourthPowers += (d * d) * (d * d);
    }
    return pass;
}

// The order of every sum and the grouping of every product are part of the output.
DescriptiveStats describe(std::size_t n, const FirstPass& first, const SecondPass& second) {
    DescriptiveStats stats;
    stats.maximum = first.maximum;
    stats.minimum = first.minimum;
    stats.mean = first.sum / static_cast<double>(n);
    stats.variance = second.squares / static_cast<double>(n - 1);
    // Correctly rounded everywhere, unlike pow(variance, 0.5), whose last bit can move a printed
    // digit (docs/DESIGN.md, section 4).
    const double s = std::sqrt(stats.variance);
    // The powers of the rounded s, not of the variance.
    stats.skew = second.cubes / ((s * (s * s)) * static_cast<double>(n));
    stats.kurtosis = second.fourthPowers / (((s * s) * (s * s)) * static_cast<double>(n));
    return stats;
}

DescriptiveStats describe(std::span<const float> values, const FirstPass& pass) {
    const double mean = pass.sum / static_cast<double>(values.size());
    return describe(values.size(), pass, sumDeviations(values, mean));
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

// Four quantities side by side, one lane each: a vector of four floats, widened to two vectors of
// two doubles (vectors of four doubles the compiler keeps in memory where the processor has no
// such registers). Arithmetic on these is lane by lane, each lane rounded as the same operation
// on doubles alone would be: every lane's sums are the chains of sumValues and sumDeviations.
using Floats4 = float __attribute__((vector_size(16)));
using Doubles2 = double __attribute__((vector_size(16)));
constexpr std::size_t kLanes = 4;

Floats4 loadFour(const float* p) {
    Floats4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Lanes 0 and 1, and 2 and 3, as doubles: exact.
#if defined(__SSE2__)
Doubles2 firstTwo(Floats4 v) {
    return _mm_cvtps_pd(v);
}
Doubles2 lastTwo(Floats4 v) {
    return _mm_cvtps_pd(_mm_movehl_ps(v, v));
}
#else
Doubles2 firstTwo(Floats4 v) {
    return Doubles2{v[0], v[1]};
}
Doubles2 lastTwo(Floats4 v) {
    return Doubles2{v[2], v[3]};
}
#endif

// The sums of one lane pair, as sumValues takes them, but for the positions' own, which are the
// same for all quantities and taken once, by sumPositions.
struct TwoSums {
    Doubles2 sum{};
    Doubles2 sumOfSquares{};
    Doubles2 sumOfProducts{};
};

struct FirstPasses {
    TwoSums first;
    TwoSums last;
    Floats4 maximum;
    Floats4 minimum;
};

template <bool kPositionsExact>
FirstPasses sumFour(const float* values, std::size_t stride, std::size_t n) {
    // In locals, which the compiler keeps in registers.
    Doubles2 sum0{}, sum1{}, squares0{}, squares1{}, products0{}, products1{};
    Floats4 maximum = loadFour(values);
    Floats4 minimum = maximum;
    double position = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const Floats4 v = loadFour(values + i * stride);
        const Doubles2 y0 = firstTwo(v);
        const Doubles2 y1 = lastTwo(v);
        sum0 += y0;
        sum1 += y1;
        // A lane whose value is above its maximum cannot also be below its minimum: sumValues'
        // `else` changes nothing.
        maximum = v > maximum ? v : maximum;
        minimum = v < minimum ? v : minimum;
        const double x = kPositionsExact ? position : static_cast<float>(i);
        position += 1.0;
        squares0 += y0 * y0;
        squares1 += y1 * y1;
        products0 += y0 * x;
        products1 += y1 * x;
    }
    return {{sum0, squares0, products0}, {sum1, squares1, products1}, maximum, minimum};
}

template <bool kPositionsExact>
void sumPositions(std::size_t n, FirstPass& pass) {
    double position = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = kPositionsExact ? position : static_cast<float>(i);
        position += 1.0;
        pass.sumOfPositions += x;
        pass.sumOfSquaredPositions += x * x;
    }
}

// The sums of sumDeviations for one lane pair.
struct TwoDeviations {
    Doubles2 squares{};
    Doubles2 cubes{};
    Doubles2 fourthPowers{};
};

struct SecondPasses {
    TwoDeviations first;
    TwoDeviations last;
};

SecondPasses sumDeviationsOfFour(const float* values, std::size_t stride, std::size_t n,
                                 Doubles2 mean0, Doubles2 mean1) {
    Doubles2 squares0{}, squares1{}, cubes0{}, cubes1{}, fourth0{}, fourth1{};
    for (std::size_t i = 0; i < n; ++i) {
        const Floats4 v = loadFour(values + i * stride);
        const Doubles2 d0 = firstTwo(v) - mean0;
        const Doubles2 d1 = lastTwo(v) - mean1;
        squares0 += d0 * d0;
        squares1 += d1 * d1;
        cubes0 += d0 * (d0 * d0);
        cubes1 += d1 * (d1 * d1);
        fourth0 += (d0 * d0) * (d0 * d0);
        fourth1 += (d1 * d1) * (d1 * d1);
    }
    return {{squares0, cubes0, fourth0}, {squares1, cubes1, fourth1}};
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

void computeQuantityStats(std::span<const float> sideBySide, std::span<QuantityStats> out) {
    const std::size_t stride = out.size();
    const std::size_t n = stride == 0 ? 0 : sideBySide.size() / stride;
    if (n < 2) {
        for (QuantityStats& stats : out) stats = {};
        return;
    }
    const bool exact = n <= kExactPositions;
    FirstPass positions;
    if (exact) {
        sumPositions<true>(n, positions);
    } else {
        sumPositions<false>(n, positions);
    }
    for (std::size_t q = 0; q < stride; q += kLanes) {
        const float* const values = sideBySide.data() + q;
        const FirstPasses first =
            exact ? sumFour<true>(values, stride, n) : sumFour<false>(values, stride, n);
        const double count = static_cast<double>(n);
        const SecondPasses second =
            sumDeviationsOfFour(values, stride, n, first.first.sum / count, first.last.sum / count);
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            const TwoSums& sums = lane < 2 ? first.first : first.last;
            const TwoDeviations& deviations = lane < 2 ? second.first : second.last;
            FirstPass pass = positions;
            pass.sum = sums.sum[lane % 2];
            pass.maximum = first.maximum[lane];
            pass.minimum = first.minimum[lane];
            pass.sumOfSquares = sums.sumOfSquares[lane % 2];
            pass.sumOfProducts = sums.sumOfProducts[lane % 2];
            const SecondPass powers{deviations.squares[lane % 2], deviations.cubes[lane % 2],
                                    deviations.fourthPowers[lane % 2]};
            out[q + lane] = {describe(n, pass, powers), fitLine(n, pass)};
        }
    }
}

}  // namespace statsstats
