/*
 * Builds the page data of each shown row from the summary table, and picks out what the Needs a
 * look section lists. buildPageRow fills the reused RowValues scratch with the row's records
 * first; the summary, the reduced quantity series and the alarm tracks are then all read from that
 * scratch, so gather must come first. resolutionFor sets the bucket count that both the series
 * reduction and the alarm marks use. alarmedRows and strongTrends read the finished rows and
 * return positions within the list of shown rows.
 */
#include "view/page_model.hpp"

#include <algorithm>
#include <cmath>

namespace statsstats::view {
namespace {

// An empty group yields an empty latest name and no others.
ChannelNames namesOf(std::span<const std::uint32_t> group, const StatsRecordList& records) {
    ChannelNames names;
    if (group.empty()) return names;
    names.latest = records[group.back()].channelname();
    // Walks the group from its last record backwards, so others comes out latest first. A name
    // equal to the latest, or one already listed, is skipped. Once kOthersShown names are held,
    // the next new name only sets moreOthers and ends the walk.
    for (std::size_t j = group.size(); j-- > 0;) {
        const std::string_view name = records[group[j]].channelname();
        if (name == names.latest ||
            std::find(names.others.begin(), names.others.end(), name) != names.others.end()) {
            continue;
        }
        if (names.others.size() == ChannelNames::kOthersShown) {
            names.moreOthers = true;
            break;
        }
        names.others.push_back(name);
    }
    return names;
}

// The places of the raised flags, the latest of each bucket as the series keep theirs.
AlarmTrack trackOf(std::span<const std::int32_t> flag, std::size_t buckets) {
    AlarmTrack track;
    const std::size_t n = flag.size();
    // SIZE_MAX stands for no bucket yet, so the first raised flag always pushes a mark.
    std::size_t bucket = SIZE_MAX;
    for (std::size_t i = 0; i < n; ++i) {
        if (flag[i] != 1) continue;
        ++track.raised;
        // With at most twice as many files as buckets, each file is its own bucket. Otherwise the
        // place is scaled: 1000 files and 240 buckets put file 500 in bucket 120.
        const std::size_t b = n <= 2 * buckets ? i : i * buckets / n;
        if (b == bucket) {
            // A later raised flag in the same bucket replaces the mark, so each bucket keeps its
            // latest file, as the comment above says.
            track.marks.back() = static_cast<std::uint32_t>(i);
        } else {
            track.marks.push_back(static_cast<std::uint32_t>(i));
            bucket = b;
        }
    }
    return track;
}

}  // namespace

Resolution resolutionFor(std::size_t rowsShown) {
    // 64 rows of a busy site at the finest, two buckets to a unit of the chart; 2,000 rows at
    // the coarsest that still shows a course.
    constexpr std::size_t kPoints = 64 * 240;
    constexpr std::size_t kRowsWithFilesUnderEachChart = 500;
    const std::size_t rows = std::max<std::size_t>(rowsShown, 1);
    // Example: 100 rows give 15360 / 100 = 153 buckets, 2000 rows give 7, which is raised to 8,
    // and a single row gives 15360, which is capped at 240. A rowsShown of 0 counts as 1, so the
    // division never sees zero.
    return {std::clamp<std::size_t>(kPoints / rows, 8, 240), rows <= kRowsWithFilesUnderEachChart};
}

PageRow buildPageRow(const SummaryRows& rows, std::size_t row, const Resolution& resolution,
                     RowValues& values) {
    PageRow page;
    page.row = row;
    page.group = rows.ofRow(row);
    // Every later call here reads what gather left in values, so this call must come first.
    values.gather(page.group, rows.records());
    page.summary = values.summarise();
    page.names = namesOf(page.group, rows.records());
    for (std::size_t q = 0; q < kQuantityBlocks.size(); ++q) {
        page.detail[q] = reduceSeries(values.quantity(q), resolution.buckets);
    }
    for (std::size_t f = 0; f < kAlarmFlags.size(); ++f) {
        page.alarms[f] = trackOf(values.flag(f), resolution.buckets);
    }
    for (std::size_t j = 0; j < page.group.size(); ++j) {
        bool any = false;
        // A file counts once, however many of its flags are at 1.
        for (std::size_t f = 0; f < kAlarmFlags.size(); ++f) any = any || values.flag(f)[j] == 1;
        page.filesWithAlarm += any ? 1 : 0;
    }
    return page;
}

std::vector<std::size_t> alarmedRows(const std::vector<PageRow>& rows) {
    std::vector<std::size_t> alarmed;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].filesWithAlarm > 0) alarmed.push_back(r);
    }
    // stable_sort keeps table order among rows with the same count of alarmed files.
    std::stable_sort(alarmed.begin(), alarmed.end(), [&](std::size_t a, std::size_t b) {
        return rows[a].filesWithAlarm > rows[b].filesWithAlarm;
    });
    return alarmed;
}

std::vector<Trend> strongTrends(const std::vector<PageRow>& rows) {
    std::vector<Trend> trends;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::size_t n = rows[r].group.size();
        // A row with fewer than kTrendFiles files is skipped before any of its quantities is
        // looked at.
        if (n < kTrendFiles) continue;
        for (std::size_t q = 0; q < kQuantityBlocks.size(); ++q) {
            const QuantitySummary& quantity = rows[r].summary.quantities[q];
            const double deviation = std::sqrt(quantity.stats.variance);
            // moved is the fitted line's change over the n - 1 steps from the first file to the
            // last. A slope of 0.2 over 11 files gives 2.0; with a standard deviation of 1.5 that
            // passes, and movedBy is about 1.33.
            const double moved = std::fabs(quantity.trend.beta) * static_cast<double>(n - 1);
            // Not-a-number fails every comparison, and so every test here.
            if (!(quantity.trend.correlation >= kTrendCorrelation) || !(deviation > 0.0) ||
                !std::isfinite(moved) || !(moved >= deviation)) {
                continue;
            }
            trends.push_back({r, q, moved / deviation});
        }
    }
    // Equal moves keep the order of the loops: table order first, then block order.
    std::stable_sort(trends.begin(), trends.end(),
                     [](const Trend& a, const Trend& b) { return a.movedBy > b.movedBy; });
    return trends;
}

}  // namespace statsstats::view
