// The real binary against hostile logs and odd paths, on every platform: it must end by itself
// with a clear message and the documented status, and write a table only when it succeeds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/log_builder.hpp"
#include "support/temp_run.hpp"

namespace statsstats {
namespace {

using testing::dataLine;
using testing::headerLine;
using testing::lines;

class HostileInput : public testing::TempRun {};

// Whatever the log holds, the run ends by itself with status 0 or 1, says on stderr what went
// wrong, and replaces the old table only when it succeeds.
TEST_F(HostileInput, HostileLogs) {
    const std::string twoGood = lines(2, {{"channelcount", "2"}});
    std::string garbage;
    // At i = 0 the byte is (0 + 0) % 256 = 0, so this garbage opens with a NUL and trips the
    // not-text check on the first line.
    for (int i = 0; i < 200000; ++i) garbage += static_cast<char>((i * 7919 + i / 13) % 256);
    // Only the first record, with channel count 1, lands in a row; the other 99,999 declare a
    // count of 0, which gives the expected "99999 of 100000" warning.
    std::string distinctRates = headerLine();
    for (int i = 0; i < 100000; ++i) {
        distinctRates += dataLine(
            {{"scanrate", std::to_string(1000 + i)}, {"channelcount", i == 0 ? "1" : "0"}});
    }
    std::string utf16 = "\xFF\xFE";
    // Pairing each byte with a following zero gives little-endian UTF-16 of ASCII text; dropping
    // the byte order mark, or shifting one NUL in front, yields the unmarked and big-endian
    // variants below.
    for (const char c : headerLine() + twoGood) utf16 += std::string{c, '\0'};
    // Shared by all three unmarked cases, since each puts a NUL on the first line.
    const std::string notText =
        "cannot read stats log 'log.csv': its first line holds a NUL byte: it looks like UTF-16 "
        "text saved without a byte order mark, or is not text at all; save it as UTF-8 or ANSI "
        "text and run again\n";
    const struct {
        const char* what;
        std::string log;
        int status;
        std::string errorPart;  // must appear on stderr ("" for none at all)
    } cases[] = {
        {"empty", "", 1, "has 0 data lines"},
        {"only a header", headerLine(), 1, "has 0 data lines"},
        {"binary garbage starting with a NUL byte", garbage, 1, notText},
        {"binary garbage with NUL bytes after the first line", "header\n" + garbage, 1,
         "has 0 data lines"},
        {"a single 100 MB line without a line feed", std::string(100 << 20, 'x'), 1,
         "has 0 data lines"},
        {"a 100 MB data line without a line feed",
         headerLine() + twoGood + std::string(100 << 20, '7'), 0, "line 4 has 1 columns"},
        {"only commas",
         headerLine() + std::string(2000, ',') + "\n" + std::string(195, ',') + "\n" +
             std::string(195, ','),
         0, "3 of 3 records of 'log.csv' are in no row"},
        {"lines of 10,000 columns",
         headerLine() + lines(3, {{"channelcount", "1"}, {"col196", std::string(10000, ',')}}), 0,
         ""},
        {"text columns of a megabyte",
         headerLine() + lines(2, {{"filename", std::string(1 << 20, 'f')},
                                  {"channelname", std::string(1 << 20, 'c')},
                                  {"channelcount", "1"}}),
         0, ""},
        {"CRLF line ends",
         headerLine() + "\r\n" + dataLine({{"channelcount", "1"}}) + "\r\n" +
             dataLine({{"channelcount", "1"}}),
         0, ""},
        {"lone CR line ends",
         headerLine().substr(0, headerLine().size() - 1) + "\r" + dataLine({}).substr(1) + "\r", 1,
         "has 0 data lines"},
        {"100,000 distinct scan rates", distinctRates, 0,
         "99999 of 100000 records of 'log.csv' are in no row"},
        {"saved as UTF-16", utf16, 1,
         "cannot read stats log 'log.csv': it is UTF-16 text (it starts with a UTF-16 byte order "
         "mark); save it as UTF-8 or ANSI text and run again\n"},
        {"saved as UTF-16 without a byte order mark", utf16.substr(2), 1, notText},
        {"saved as big-endian UTF-16 without a byte order mark", '\0' + utf16.substr(2), 1,
         notText},
    };
    // Each case starts from the same old table, so a case that fails cannot inherit a table
    // written by an earlier one.
    for (const auto& c : cases) {
        writeFile("statsstatslog.csv", "old table\n");
        writeFile("log.csv", c.log);
        const auto r = run({"log.csv"});
        EXPECT_EQ(r.status, c.status) << c.what;
        if (c.errorPart.empty()) {
            EXPECT_EQ(r.err, "") << c.what;
        } else {
            // Only the first 200 bytes of stderr go into a failure message, since the garbage and
            // 100 MB cases could otherwise flood the test output.
            EXPECT_TRUE(r.err.starts_with("statsstats: "))
                << c.what << ": " << r.err.substr(0, 200);
            EXPECT_NE(r.err.find(c.errorPart), std::string::npos)
                << c.what << ": " << r.err.substr(0, 200);
        }
        // The old table must survive exactly when the run fails; a successful run must have
        // replaced it.
        EXPECT_EQ(testing::readFile(dir_ / "statsstatslog.csv") == "old table\n", c.status != 0)
            << c.what;
        // The post-analysis hook runs only on status 0.
        EXPECT_EQ(hookRan(), c.status == 0) << c.what;
        // Clears the hook's marker so the next case's check starts from no run.
        std::filesystem::remove(dir_ / "hook-ran");
    }
}

// The path is printed as received and written into the table's first column, quoted only
// where a comma would otherwise split it.
TEST_F(HostileInput, OddPaths) {
    // The expected column is the path as a CSV field: a comma forces quoting and doubles any
    // quotes inside, while quotes alone leave it bare.
    const struct {
        const char* what;
        std::string name;
        std::string column;
    } cases[] = {
        {"blanks", "my stats log.csv", "my stats log.csv"},
        {"a comma", "site,2.csv", "\"site,2.csv\""},
        {"a leading dash", "-log.csv", "-log.csv"},
#if !defined(_WIN32)  // names Windows does not allow
        {"quotes", "the \"best\" log.csv", "the \"best\" log.csv"},
        {"a comma and quotes", "a,\"b\".csv", "\"a,\"\"b\"\".csv\""},
        {"bytes that are not UTF-8", "log\xff\xfe.csv", "log\xff\xfe.csv"},
#endif
    };
    for (const auto& c : cases) {
        writeFile(c.name, headerLine() + lines(2, {{"channelcount", "1"}}));
        const auto r = run({c.name});
        EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
        // Standard output echoes the path raw, even where the table quotes it.
        EXPECT_NE(r.out.find("filename:\t" + c.name + "\n"), std::string::npos) << c.what;
        const std::string table = testing::readText(dir_ / "statsstatslog.csv");
        // The field must start a row and be followed by the two data lines written just above.
        EXPECT_NE(table.find("\n" + c.column + ",2,0,0,"), std::string::npos) << c.what;
        // Removes this case's log so each case uses only its own file.
        std::filesystem::remove(dir_ / c.name);
    }
}

}  // namespace
}  // namespace statsstats
