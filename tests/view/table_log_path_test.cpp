#include "view/table_log_path.hpp"

#include <gtest/gtest.h>

#include <string>

#include "summary/summary_table.hpp"

namespace statsstats::view {
namespace {

std::string outcome(const TableLogPath& found) {
    if (const auto* path = std::get_if<LogPathFound>(&found)) return "path " + path->path;
    if (const auto* missing = std::get_if<LogPathMissing>(&found)) return "no: " + missing->reason;
    return "more";
}

// The first column of the first row, as the tool writes it: plain, or quoted where the path
// would break the row. LF or CR LF line ends; a start of the table that ends too soon asks for
// more, unless it is all there is.
TEST(TableLogPath, TakesTheFirstColumnOfTheFirstRow) {
    const std::string header = summaryHeader();
    const std::string headerCrlf = header.substr(0, header.size() - 1) + "\r\n";
    const struct {
        const char* what;
        std::string start;
        bool whole;
        std::string outcome;
    } cases[] = {
        {"plain", header + "logs/run 5.csv,20,51200,0,Strain\n", true, "path logs/run 5.csv"},
        {"Windows line ends", headerCrlf + "C:\\logs\\a.csv,20,51200\r\n", true,
         "path C:\\logs\\a.csv"},
        {"quoted for a comma", header + "\"run,1.csv\",20\n", true, "path run,1.csv"},
        {"quoted for a leading quote", header + "\"\"\"x\"\".csv\",20\n", true, "path \"x\".csv"},
        {"a quote further in stands", header + "a\"b.csv,20\n", true, "path a\"b.csv"},
        {"a line feed in quotes", header + "\"a\nb.csv\",20\n", true, "path a\nb.csv"},
        {"the header alone", header, true, "no: it has no rows"},
        {"a blank first row", header + "\n", true, "no: it has no rows"},
        {"an empty path", header + ",20,51200\n", true, "no: its first row names no log"},
        {"another file", "filename,channelcount\nx,1\n", true,
         "no: it does not start with the summary table's header"},
        {"empty", "", true, "no: it is empty"},
        {"the header not yet whole", header.substr(0, 100), false, "more"},
        {"the path not yet whole", header + "logs/ru", false, "more"},
        {"a quote that may be doubled", header + "\"a\"", false, "more"},
        {"the path ends with the file", header + "logs/ru", true,
         "no: its first row ends in its first column"},
        {"an unclosed quote", header + "\"logs", true,
         "no: its first row ends inside a quoted path"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(logPathOfTable(c.start, c.whole)), c.outcome) << c.what;
}

}  // namespace
}  // namespace statsstats::view
