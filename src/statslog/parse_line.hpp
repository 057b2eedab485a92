// Splitting one data line of a stats log into its 196 columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "statslog/comma_scan.hpp"
#include "statslog/stats_record.hpp"

namespace statsstats {

// Parses a data line without its line feed (a carriage return ends up in the last column, which
// no record keeps) and returns its number of columns, counting no further than 196: column 196
// takes the rest of the line. Only a whole line fills `record`, lest a short one pass as data.
std::size_t parseStatsLine(std::string_view line, StatsRecord& record);

// The same with the comma scan `scan`, or the portable one where the processor cannot run it.
std::size_t parseStatsLine(std::string_view line, StatsRecord& record, CommaScan scan);

// The line that starts at `first`, in bytes that run on to `last`: its length up to its line
// feed, or kUnfinishedLine where `last` comes first; and its columns, as parseStatsLine counts
// them.
struct NextLine {
    std::size_t length;
    std::size_t columns;
};
inline constexpr std::size_t kUnfinishedLine = SIZE_MAX;

// Parses the line at `first` as parseStatsLine does, finding its end on the way. An unfinished
// line leaves `record` as it was.
using LineParser = NextLine (*)(const char* first, const char* last, StatsRecord& record);

// The parser with the comma scan `scan`, or the portable one where the processor cannot run it.
LineParser lineParser(CommaScan scan);

// The scan the reader uses: the fastest this processor runs (a build for testing may choose one).
CommaScan chosenCommaScan();

}  // namespace statsstats
