// Splitting one data line of a stats log into its 196 columns.
#pragma once

#include <cstddef>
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

}  // namespace statsstats
