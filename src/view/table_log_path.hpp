// The log a summary table was made from: the first column of its first row.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace statsstats::view {

struct LogPathFound {
    std::string path;
};
// The bytes read so far end before the path does.
struct LogPathNeedsMore {};
// What is wrong with the table, for a message: "it has no rows".
struct LogPathMissing {
    std::string reason;
};
using TableLogPath = std::variant<LogPathFound, LogPathNeedsMore, LogPathMissing>;

// Reads the path from the start of a table, `start`, which is all of it when `whole`. The header
// line must be the summary table's; the path is written as it stands, or quoted with inner
// quotes doubled where it would break the row (a comma, a line break, a leading quote).
TableLogPath logPathOfTable(std::string_view start, bool whole);

}  // namespace statsstats::view
