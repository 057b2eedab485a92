#include "driver/parallel_rows.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/log_builder.hpp"
#include "support/summary_text.hpp"

namespace statsstats {
namespace {

// A log of `rates` scan rates of up to five channels each, some without records, some records in
// no row, and rows of very different sizes, so that batches split the table unevenly.
StatsRecordList manyRows(std::mt19937_64& random, int rates, int lines) {
    StatsRecordList records;
    for (int i = 0; i < lines; ++i) {
        const int rate = static_cast<int>(random() % static_cast<unsigned>(rates));
        const bool busy = rate % 7 == 0;  // some rates take most of the records
        testing::appendRecord(
            records,
            testing::dataLine({{"filename", "f" + std::to_string(i)},
                               {"scanrate", std::to_string(busy ? 7 : 100 + rate)},
                               {"channelcount", std::to_string((busy ? 7 : 100 + rate) % 6)},
                               {"channel", std::to_string(static_cast<int>(random() % 7) - 1)},
                               {"mean", std::to_string(random() % 1000) + ".5"},
                               {"redlineflag", random() % 5 == 0 ? "1" : "0"}}));
    }
    return records;
}

// Built on any number of threads, in any number of rounds, the table is the one built row by row,
// handed over in pieces of whole rows (so that the file may take each as it comes).
TEST(ParallelRows, MakeTheTableOfOneWriter) {
    std::mt19937_64 random(22);
    for (const auto& [rates, lines] : {std::pair{1, 0}, std::pair{1, 1}, std::pair{3, 40},
                                       std::pair{90, 700}, std::pair{900, 3000}}) {
        const StatsRecordList records = manyRows(random, rates, lines);
        const ScanRateIndex index = buildScanRateIndex(records, testing::kAnyHashKey);
        const std::string expected = testing::summaryText("log.csv", records, index);
        const SummaryRows rows("log.csv", records, index);
        for (const std::size_t threads : {1, 2, 3, 5, 8}) {
            std::string table = summaryHeader();
            bool wholeRows = true;
            writeRowsInParallel(rows, threads, [&](std::string_view piece) {
                wholeRows = wholeRows && (piece.empty() || piece.back() == '\n');
                table += piece;
            });
            EXPECT_EQ(table, expected)
                << rates << " rates, " << lines << " lines, " << threads << " threads";
            EXPECT_TRUE(wholeRows) << rates << " rates, " << threads << " threads";
        }
    }
}

}  // namespace
}  // namespace statsstats
