/*
 * Cuts a series into runs of places and keeps each run's finite minimum and maximum as points in
 * order of place, counting non-finite values and tracking the series' overall least and greatest.
 * A flag carried from run to run marks where the drawn line must break.
 */
#include "view/series_reduction.hpp"

#include <algorithm>
#include <cmath>

namespace statsstats::view {

ReducedSeries reduceSeries(StridedValues<float> values, std::size_t buckets) {
    ReducedSeries series;
    series.count = values.size();
    const std::size_t n = values.size();
    buckets = std::max<std::size_t>(buckets, 1);
    // With n = 10 and 4 buckets, 10 > 8, so the runs are places [0,2), [2,5), [5,7) and [7,10);
    // with n = 8 each place is its own run.
    const bool whole = n <= 2 * buckets;
    const std::size_t runs = whole ? n : buckets;
    series.points.reserve(whole ? n : 2 * buckets);
    bool anyFinite = false;
    bool lineBroken = true;  // the next point starts a stretch
    for (std::size_t b = 0; b < runs; ++b) {
        // Bucket b holds places [b n / B, (b + 1) n / B): no two overlap, none is empty.
        const std::size_t first = whole ? b : b * n / buckets;
        const std::size_t last = whole ? b + 1 : (b + 1) * n / buckets;
        std::size_t lowAt = n;
        std::size_t highAt = n;
        bool gap = false;
        for (std::size_t i = first; i < last; ++i) {
            const float v = values[i];
            if (!std::isfinite(v)) {
                gap = true;
                ++series.notFinite;
                continue;
            }
            // Ties go to the later place.
            if (lowAt == n || v <= values[lowAt]) lowAt = i;
            if (highAt == n || v >= values[highAt]) highAt = i;
        }
        if (lowAt != n) {
            const float low = values[lowAt];
            const float high = values[highAt];
            if (!anyFinite) {
                series.low = low;
                series.high = high;
                anyFinite = true;
            } else {
                series.low = std::min(series.low, low);
                series.high = std::max(series.high, high);
            }
            // A run's first point continues only if the run before ended on a finite stretch and
            // this run holds no non-finite value; its second point always continues the first.
            const bool continues = !lineBroken && !gap;
            const std::size_t one = std::min(lowAt, highAt);
            const std::size_t other = std::max(lowAt, highAt);
            series.points.push_back({static_cast<std::uint32_t>(one), values[one], continues});
            if (other != one) {
                series.points.push_back({static_cast<std::uint32_t>(other), values[other], true});
            }
        }
        // A run holding a non-finite value, or no finite one, breaks the line before the next
        // run's first point, so a gap cuts the line on both sides of its bucket.
        lineBroken = gap || lowAt == n;
    }
    return series;
}

}  // namespace statsstats::view
