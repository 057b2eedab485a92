/*
 * Tests the driver steps that read a stats log and write the summary table, each against files in
 * the temporary directory that the TempDir fixture provides. The fixture turns bare names into
 * paths under that directory and reads a log with a warning sink bound to the same path, so a
 * failed read can be checked by its message alone. The read-error test expects the platform's own
 * error text, chosen by `_WIN32`.
 */
#include "driver/steps.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>

#include "driver/console.hpp"
#include "support/error_of.hpp"
#include "support/log_builder.hpp"
#include "support/summary_text.hpp"
#include "support/temp_dir.hpp"

#if defined(_WIN32)
#include "platform/wide_text.hpp"
#endif

namespace statsstats {
namespace {

using testing::dataLine;
using testing::headerLine;
using testing::readFile;

class Steps : public testing::TempDir {
  protected:
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    static StatsRecordList read(const std::string& path) {
        // The sink lives only for this call, so any warnings it receives are not examined by these
        // tests.
        ShortLineWarnings none(path);
        return readStatsLog(path, none);
    }

    static std::string readError(const std::string& path) {
        // The records are thrown away; only the text of the failure is compared.
        return testing::errorOf([&] { read(path); });
    }
};

TEST_F(Steps, ReadsALogFile) {
    writeFile("log.csv", headerLine() + dataLine({{"filename", "a"}, {"mean", "1.5"}}) +
                             dataLine({{"filename", "b"}, {"mean", "2"}}));
    const StatsRecordList records = read(path("log.csv"));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].filename(), "b");
    // 1.5 is exact in float, so an exact comparison is sound.
    EXPECT_EQ(records[0].mean, 1.5f);
}

TEST_F(Steps, NamesTheLogAndTheReasonWhenItCannotBeRead) {
#if defined(_WIN32)
    const std::string noSuchFile = platform::errorText(ERROR_FILE_NOT_FOUND);
    const std::string folder = "it is a folder, not a file";
#else
    const std::string noSuchFile = "No such file or directory";
    const std::string folder = "Is a directory";
#endif
    EXPECT_EQ(readError(path("missing.csv")),
              "cannot open stats log '" + path("missing.csv") + "': " + noSuchFile);
    // The directory itself exists, so opening gets past the first check and the read fails
    // instead, hence "cannot read" rather than "cannot open".
    EXPECT_EQ(readError(dir_.string()), "cannot read stats log '" + dir_.string() + "': " + folder);
}

// The header, then every row in order, built on every core and handed to the replacement in
// batches: the table that one writer of all the rows gives.
TEST_F(Steps, WritesTheHeaderAndEveryRow) {
    // Existing content proves the table is replaced outright, not appended to.
    writeFile("statsstatslog.csv", "old table\n");
    const StatsRecordList records =
        testing::recordsOf({dataLine({{"channelcount", "700"}, {"mean", "1"}}),
                            dataLine({{"channelcount", "3"}, {"scanrate", "2"}, {"mean", "2"}}),
                            dataLine({{"channelcount", "700"}, {"channel", "699"}})});
    const ScanRateIndex index = buildScanRateIndex(records, testing::kAnyHashKey);
    platform::RunState state;
    platform::RunState::TableWriting writing(state);
    writeSummaryTable(SummaryRows("log.csv", records, index),
                      {path("statsstatslog.csv"), "summary table", "the old table"}, writing);
    EXPECT_EQ(writing.finish(), 0);
    EXPECT_EQ(testing::readText(dir_ / "statsstatslog.csv"),
              testing::summaryText("log.csv", records, index));
    // Only the table remains, so no temporary file is left beside it.
    EXPECT_EQ(filesLeft(), (std::set<std::string>{"statsstatslog.csv"}));
}

}  // namespace
}  // namespace statsstats
