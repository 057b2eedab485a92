/*
 * Checks that the table's start agrees with the fixed header prefix, then reads the first row's
 * first field: plain up to a comma or line break, or quoted with doubled quotes. When `whole` is
 * false, input that stops too early gives LogPathNeedsMore rather than LogPathMissing, so the
 * caller can read more and try again.
 */
#include "view/table_log_path.hpp"

namespace statsstats::view {

TableLogPath logPathOfTable(std::string_view start, bool whole) {
    constexpr std::string_view kHeaderStart = "intputfile,numfiles,scanrate,channel,";
    if (start.empty() && whole) return LogPathMissing{"it is empty"};
    const std::string_view known = start.substr(0, kHeaderStart.size());
    // A start shorter than the header is checked only as far as it goes, so "intput" passes rather
    // than failing a short read.
    if (!kHeaderStart.starts_with(known)) {
        return LogPathMissing{"it does not start with the summary table's header"};
    }
    const std::size_t headerEnd = start.find('\n');
    if (known.size() < kHeaderStart.size() || headerEnd == std::string_view::npos) {
        if (whole) return LogPathMissing{"it has no rows"};
        return LogPathNeedsMore{};
    }
    const std::string_view row = start.substr(headerEnd + 1);
    // An empty line after the header means no rows; an empty rest of input means no rows only when
    // nothing more can come.
    if (row.empty() || row[0] == '\n' || row[0] == '\r') {
        if (whole || !row.empty()) return LogPathMissing{"it has no rows"};
        return LogPathNeedsMore{};
    }
    std::string path;
    if (row[0] != '"') {
        const std::size_t end = row.find_first_of(",\r\n");
        if (end == std::string_view::npos) {
            if (whole) return LogPathMissing{"its first row ends in its first column"};
            return LogPathNeedsMore{};
        }
        path = row.substr(0, end);
    } else {
        for (std::size_t at = 1;; ++at) {
            if (at == row.size()) {
                if (whole) return LogPathMissing{"its first row ends inside a quoted path"};
                return LogPathNeedsMore{};
            }
            if (row[at] != '"') {
                path += row[at];
                continue;
            }
            // A quote ends the path, unless another follows: then it is one of the path's.
            if (at + 1 == row.size() && !whole) return LogPathNeedsMore{};
            if (at + 1 < row.size() && row[at + 1] == '"') {
                path += '"';
                ++at;
                continue;
            }
            break;
        }
    }
    // An empty plain field or a bare "" gives no path.
    if (path.empty()) return LogPathMissing{"its first row names no log"};
    return LogPathFound{path};
}

}  // namespace statsstats::view
