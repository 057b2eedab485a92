// How texts and counts are written into the summary table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace statsstats {

// Appends `text` as it stands, unless a comma, carriage return, line feed or a leading double
// quote would shift the row's later columns for a CSV reader: then quoted, inner quotes doubled.
void appendTableText(std::string& out, std::string_view text);

void appendUnsigned(std::string& out, std::uint64_t value);

}  // namespace statsstats
