// Splitting one data line of a stats log into its 196 columns.
#pragma once

#include <cstddef>
#include <string_view>

#include "statslog/comma_scan.hpp"
#include "statslog/stats_record.hpp"

namespace statsstats {

// Parses one data line, given without its line feed (a carriage return before it may stay: it
// ends up in the last column, which no record keeps). Columns 1 to 195 each end at a comma;
// column 196 takes the rest of the line, commas included.
//
// Returns the number of columns the line has, counting no further than 196. Only when that is
// 196 is `record` filled: every kept column into its field (the others are counted, not
// converted). A shorter line leaves it untouched, so that the leftovers of another line can
// never pass as data.
std::size_t parseStatsLine(std::string_view line, StatsRecord& record);

// The same with the comma scan `scan`, or the portable one where the processor cannot run it.
std::size_t parseStatsLine(std::string_view line, StatsRecord& record, CommaScan scan);

}  // namespace statsstats
