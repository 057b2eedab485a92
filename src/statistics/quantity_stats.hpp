// The statistics of one quantity's values as a summary row shows them, in a fixed order of
// operations: the same bits on every machine (docs/DESIGN.md, section 4).
#pragma once

#include <span>

namespace statsstats {

struct DescriptiveStats {
    double mean = 0.0;
    float maximum = 0.0f;  // always one of the values (or 0), so that its file can be found
    float minimum = 0.0f;
    double variance = 0.0;  // divisor n - 1
    double skew = 0.0;      // third moment over n s^3
    double kurtosis = 0.0;  // fourth moment over n s^4; 3 is not subtracted
};

struct TrendStats {
    // The least-squares straight line of the values over their positions 0, 1, 2, ...
    double yIntercept = 0.0;
    double beta = 0.0;         // the slope, per position
    double correlation = 0.0;  // r * r
};

struct QuantityStats {
    DescriptiveStats descriptive;
    TrendStats trend;
};

// Both at once, in two passes over the values instead of the four that define them: the same
// bits. Fewer than two values give zeros throughout; equal values give 0/0, a not-a-number, for
// skew and kurtosis, and mostly for the correlation.
QuantityStats computeQuantityStats(std::span<const float> values);

// Each half of it alone: the same code, so the same bits.
DescriptiveStats computeDescriptiveStats(std::span<const float> values);
TrendStats computeTrendStats(std::span<const float> values);

// computeQuantityStats for several quantities with as many values each, out.size() of them, a
// multiple of four: `sideBySide` holds their values record by record, value j of quantity q at
// j * out.size() + q. Four quantities at a time are summed side by side in vector registers,
// each still in its own chains of additions: the same bits as one at a time.
void computeQuantityStats(std::span<const float> sideBySide, std::span<QuantityStats> out);

}  // namespace statsstats
