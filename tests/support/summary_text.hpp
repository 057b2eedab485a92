// A whole summary table as text, its rows written one after another: what the tests and the
// fuzz target compare the tool's tables with.
#pragma once

#include <string>
#include <string_view>

#include "summary/summary_table.hpp"

namespace statsstats::testing {

inline std::string summaryText(std::string_view logPath, const StatsRecordList& records,
                               const ScanRateIndex& index) {
    const SummaryRows rows(logPath, records, index);
    std::string table = summaryHeader();
    RowWriter writer;
    writer.append(rows, 0, rows.size(), table);
    return table;
}

}  // namespace statsstats::testing
