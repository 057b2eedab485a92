// What a page shows of a log: its facts, and for each row of the summary table the table's own
// values, the courses of its quantities cut down to what a chart shows, its alarms over the data
// files, and what needs a look.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "summary/summary_table.hpp"
#include "view/series_reduction.hpp"

namespace statsstats::view {

// A page shows at most this many rows, the first of the table: a browser opens it, at some 15 KB
// a row. A larger table (a corrupt channel count, mostly) is said to be cut.
inline constexpr std::size_t kMaxRowsShown = 2000;

// How much a chart holds: fewer buckets where a page has many rows, so that its size follows
// the rows it shows and never the data files; and past some hundreds of rows, the first and
// last data file said once above a channel's charts rather than under each.
struct Resolution {
    std::size_t buckets = 0;
    bool filesUnderEachChart = true;
};
Resolution resolutionFor(std::size_t rowsShown);

// The channel's name in its latest data file, and the other names it had (latest first).
struct ChannelNames {
    static constexpr std::size_t kOthersShown = 8;
    std::string_view latest;
    std::vector<std::string_view> others;
    bool moreOthers = false;  // beyond those
};

// One alarm flag of a row over its data files.
struct AlarmTrack {
    std::uint32_t raised = 0;          // the files with the flag at 1
    std::vector<std::uint32_t> marks;  // places of such files, at most one per bucket
};

struct PageRow {
    std::size_t row = 0;  // in the table
    RowSummary summary;
    ChannelNames names;
    std::span<const std::uint32_t> group;  // the row's records, in log order
    std::array<ReducedSeries, kQuantityBlocks.size()> detail;
    std::array<AlarmTrack, kAlarmFlags.size()> alarms;
    std::uint32_t filesWithAlarm = 0;  // files with any flag at 1
    // The row's parts of the page, once rendered (renderPageRow).
    std::string overviewText;
    std::string detailText;
};

// Builds row `row` of `rows`; `values` is a scratch list reused from row to row.
PageRow buildPageRow(const SummaryRows& rows, std::size_t row, const Resolution& resolution,
                     RowValues& values);

// A quantity of a row whose values follow a straight line closely and far: r² at least
// kTrendCorrelation over at least kTrendFiles data files, and the fitted line moving from the
// first file to the last by at least one standard deviation of the values.
inline constexpr double kTrendCorrelation = 0.5;
inline constexpr std::size_t kTrendFiles = 10;
struct Trend {
    std::size_t pageRow = 0;  // in the rows shown
    std::size_t quantity = 0;
    double movedBy = 0.0;  // the fitted line's change, in standard deviations
};

// The rows shown with an alarm raised, most files with an alarm first, then in table order.
std::vector<std::size_t> alarmedRows(const std::vector<PageRow>& rows);
// The trends of the rows shown, the largest change first, then in table and block order.
std::vector<Trend> strongTrends(const std::vector<PageRow>& rows);

}  // namespace statsstats::view
