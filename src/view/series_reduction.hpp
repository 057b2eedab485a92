// A quantity's course over a row's data files, cut down to what a chart can show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "summary/strided_values.hpp"

namespace statsstats::view {

// A value of the series at its place (the data file's position in the row, from 0). A point
// that does not continue the line before it starts a new stretch: the value before it, or one
// in its bucket, is not finite.
struct SeriesPoint {
    std::uint32_t at = 0;
    float value = 0.0f;
    bool continues = false;
};

struct ReducedSeries {
    std::vector<SeriesPoint> points;  // in order of place, every one finite
    std::size_t count = 0;            // values in the series
    std::size_t notFinite = 0;        // of which infinite or not a number
    // The least and greatest finite value, both 0 when there is none.
    float low = 0.0f;
    float high = 0.0f;

    bool anyFinite() const { return notFinite < count; }
};

// A series of up to 2 * `buckets` values is kept whole. A longer one is cut into `buckets`
// runs of places, as even as whole places allow, and each run keeps its least and its greatest
// finite value, the latest of equal ones, in order of place: every spike stays, and so does the
// latest place of the series' maximum and minimum, the one the summary table names. A value
// that is not finite is left out and breaks the line (in a long series, around its bucket).
ReducedSeries reduceSeries(StridedValues<float> values, std::size_t buckets);
inline ReducedSeries reduceSeries(std::span<const float> values, std::size_t buckets) {
    return reduceSeries(StridedValues<float>(values), buckets);
}

}  // namespace statsstats::view
