#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/log_builder.hpp"
#include "support/privileges.hpp"
#include "support/temp_run.hpp"

#if defined(_WIN32)
#include <windows.h>

#include "platform/wide_text.hpp"
#endif

namespace statsstats {
namespace {

using testing::dataLine;
using testing::headerLine;
using testing::kIsWindows;

std::string logWithMeans(std::initializer_list<const char*> means) {
    std::string log = headerLine();
    int file = 0;
    for (const char* mean : means) {
        log += dataLine({{"filename", "f" + std::to_string(file++) + ".dat"},
                         {"mean", mean},
                         {"channelcount", "1"},
                         {"scanrate", "51200"}});
    }
    return log;
}

// Replaces the clock readings, which differ from run to run, by '#', after checking that they
// are consistent with one another.
std::string withoutTimes(const std::string& report) {
    static const std::string kTimeLabels[] = {"starttime:\t", "endtime:\t", "elapsed seconds:\t",
                                              "elapsed minutes:\t"};
    std::map<std::string, std::string> times;
    std::string out;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        for (const std::string& label : kTimeLabels) {
            if (line.rfind(label, 0) == 0) {
                times[label] = line.substr(label.size());
                line = label + "#";
            }
        }
        out += line + "\n";
    }
    if (times.count("endtime:\t") != 0) {
        const long long start = std::stoll(times["starttime:\t"]);
        const long long end = std::stoll(times["endtime:\t"]);
        EXPECT_EQ(std::stoll(times["elapsed seconds:\t"]), end - start);
        EXPECT_LE(start, end);
    }
    return out;
}

class Driver : public testing::TempRun {};

TEST_F(Driver, PrintsTheReportThenRunsThePostAnalysis) {
    writeFile("my log.csv", logWithMeans({"1.5", "0.1", "1234567"}));
    const auto r = run({"my log.csv", "extra", "arguments"});
    EXPECT_EQ(r.status, 0) << "the batch file's failure must not matter";
    EXPECT_EQ(withoutTimes(r.out),
              "ruvoversion:\t200701101232\n"
              "starttime:\t#\n"
              "filename:\tmy log.csv\n"
              "reading stats log: done\n"
              "stats lines:\t3\n"
              "first mean:\t1.5\n"
              "second mean:\t0.1\n"
              "next last mean:\t0.1\n"
              "last mean:\t1.23457e+006\n"
              "endtime:\t#\n"
              "elapsed seconds:\t#\n"
              "elapsed minutes:\t#\n"
              "post-analysis ran\n");
    EXPECT_EQ(r.err, "");
    // The table is in place before the post-analysis runs: a header and one row.
    const std::string table = testing::readText(dir_ / "statsstatslog.csv");
    EXPECT_TRUE(table.starts_with("intputfile,numfiles,scanrate,channel,channelname,"));
    EXPECT_NE(table.find("\nmy log.csv,3,51200,0,channelname,"), std::string::npos);
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 2);
}

TEST_F(Driver, TwoRecordsAreSampledTwice) {
    writeFile("log.csv", logWithMeans({"-2", "1e-5"}));
    const auto r = run({"log.csv"});
    EXPECT_NE(r.out.find("first mean:\t-2\nsecond mean:\t1e-005\n"
                         "next last mean:\t-2\nlast mean:\t1e-005\n"),
              std::string::npos)
        << r.out;
}

// Whatever the batch file does, or if there is none, the run's outcome is the same. Its status
// is not the run's, not even the -1 that std::system also returns when it cannot start cmd.exe.
TEST_F(Driver, TheBatchFileDoesNotChangeTheOutcome) {
    writeFile("log.csv", logWithMeans({"1", "2"}));
    const struct {
        const char* what;
        const char* batch;  // the stand-in's content, or null for none on PATH
    } cases[] = {
        {"missing", nullptr},
        {"failing", kIsWindows ? "@echo off\r\nexit /b 3\r\n" : "#!/bin/sh\nexit 3\n"},
        {"exiting with -1", kIsWindows ? "@echo off\r\nexit /b -1\r\n" : "#!/bin/sh\nexit 255\n"},
    };
    for (const auto& c : cases) {
        if (c.batch != nullptr) writeFile("bin/ruvo-postanalysis.bat", c.batch);
        const auto r = run({"log.csv"}, c.batch != nullptr ? RunOptions{} : withoutHook());
        EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
        EXPECT_EQ(r.err.find("statsstats:"), std::string::npos) << c.what << ": " << r.err;
        EXPECT_NE(r.out.find("elapsed minutes:\t"), std::string::npos) << c.what;
    }
}

// Each short line is named, up to twenty of them; beyond, only their total is given.
TEST_F(Driver, WarnsAboutShortLinesAndGoesOn) {
    const std::string data = logWithMeans({"1", "2", "3"}).substr(headerLine().size());
    const std::string first = data.substr(0, data.find('\n') + 1);
    const std::string warning = "statsstats: warning: 'log.csv' line ";
    const std::string skipped = " has 3 columns, expected 196; line skipped\n";
    std::string twenty;
    for (int line = 3; line < 23; ++line) twenty += warning + std::to_string(line) + skipped;
    const struct {
        int shortLines;
        std::string err;
    } cases[] = {
        {1, warning + "3" + skipped},
        {20, twenty},
        {25, twenty + "statsstats: warning: 'log.csv' has 25 lines with fewer than 196 columns, "
                      "all skipped; only the first 20 are shown above\n"},
    };
    for (const auto& c : cases) {
        std::string log = headerLine() + first;
        for (int i = 0; i < c.shortLines; ++i) log += "f9.dat,1,0\n";
        writeFile("log.csv", log + data.substr(first.size()));
        const auto r = run({"log.csv"});
        EXPECT_EQ(r.status, 0) << c.shortLines;
        EXPECT_EQ(r.err, c.err) << c.shortLines;
        EXPECT_NE(r.out.find("stats lines:\t3\n"), std::string::npos) << c.shortLines;
    }
}

// Short lines are reported once the reading line is complete: in a file that holds both the
// report and the messages, none lands between its halves.
TEST_F(Driver, WarnsOnceTheReadingLineIsComplete) {
    writeFile("log.csv", logWithMeans({"1"}) + "f9.dat,1,0\n" +
                             logWithMeans({"2"}).substr(headerLine().size()));
    const auto r = run({"log.csv"}, withErrorsInOutput());
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("reading stats log: done\nstatsstats: warning: 'log.csv' line 3 has 3 "
                         "columns, expected 196; line skipped\nstats lines:\t2\n"),
              std::string::npos)
        << r.out;
}

// --help and -h (and on Windows /?, -?, /h, /help, -help in any case) print the usage text,
// --version (and /version on Windows) the tool's version, both on standard output, exit 0 and
// touch nothing. Only as the first argument: a log of such a name is reached through its folder,
// and an option after the log is ignored like any argument. Elsewhere Windows' forms are logs.
TEST_F(Driver, AnswersHelpAndVersion) {
    const std::string usage =
        kIsWindows ? "usage: statsstats.exe STATSLOG\n" : "usage: statsstats STATSLOG\n";
    const std::string version = std::string("statsstats ") + STATSSTATS_VERSION + "\n";
    const struct {
        std::vector<std::string> args;
        bool asks;        // on this platform
        std::string out;  // its start, for the help text
    } cases[] = {
        {{"--help"}, true, usage},           {{"-h", "log.csv"}, true, usage},
        {{"/?"}, kIsWindows, usage},         {{"-?"}, kIsWindows, usage},
        {{"/h"}, kIsWindows, usage},         {{"/Help"}, kIsWindows, usage},
        {{"-help"}, kIsWindows, usage},      {{"--version"}, true, version},
        {{"/version"}, kIsWindows, version},
    };
    writeFile("statsstatslog.csv", "old table\n");
    for (const auto& c : cases) {
        const auto r = run(c.args);
        if (!c.asks) {
            EXPECT_EQ(r.status, 1) << c.args[0];
            EXPECT_TRUE(r.err.starts_with("statsstats: cannot open stats log '" + c.args[0]))
                << r.err;
            continue;
        }
        EXPECT_EQ(r.status, 0) << c.args[0];
        EXPECT_TRUE(r.out.starts_with(c.out)) << c.args[0] << ": " << r.out;
        if (c.out == version) {
            EXPECT_EQ(r.out, version);
        } else {
            EXPECT_NE(r.out.find("--version"), std::string::npos) << r.out;
        }
        EXPECT_EQ(r.err, "") << c.args[0];
        EXPECT_EQ(testing::readFile(dir_ / "statsstatslog.csv"), "old table\n") << c.args[0];
        EXPECT_FALSE(hookRan()) << c.args[0];
    }

    // Nowhere to print them is a failure like any other.
    if (!kIsWindows) {
        const auto full = run({"--version"}, withStdout("/dev/full"));
        EXPECT_EQ(full.status, 1);
        EXPECT_EQ(full.err,
                  "statsstats: cannot write to standard output: No space left on device\n");
    }

    const std::string here = kIsWindows ? ".\\" : "./";
    writeFile("--help", logWithMeans({"1", "2"}));
    const auto r = run({here + "--help", "--version"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("filename:\t" + here + "--help\n"), std::string::npos) << r.out;
    EXPECT_NE(testing::readFile(dir_ / "statsstatslog.csv"), "old table\n");
    EXPECT_TRUE(hookRan());
}

// The system's words for a file that is not there, as Windows gives them in the user's language.
#if defined(_WIN32)
const std::string kNoSuchFile = platform::errorText(ERROR_FILE_NOT_FOUND);
#else
const std::string kNoSuchFile = "No such file or directory";
#endif

TEST_F(Driver, FailsCleanlyWithoutUsableInput) {
    const std::string head = "ruvoversion:\t200701101232\nstarttime:\t#\nfilename:\t";
    const std::string oneRecord = logWithMeans({"1"});
    const struct {
        const char* what;
        const char* log;  // written as log.csv unless null
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {"no argument",
         nullptr,
         {},
         2,
         "",
         kIsWindows ? "usage: statsstats.exe STATSLOG\n"
                      "       statsstats.exe /? | --help | -h | --version\n"
                    : "usage: statsstats STATSLOG\n"
                      "       statsstats --help | -h | --version\n"},
        {"missing log",
         nullptr,
         {"missing.csv"},
         1,
         head + "missing.csv\nreading stats log: \n",
         "statsstats: cannot open stats log 'missing.csv': " + kNoSuchFile + "\n"},
        {"empty log",
         "",
         {"log.csv"},
         1,
         head + "log.csv\nreading stats log: done\nstats lines:\t0\n",
         "statsstats: 'log.csv' has 0 data lines; at least 2 are needed\n"},
        {"one record",
         oneRecord.c_str(),
         {"log.csv"},
         1,
         head + "log.csv\nreading stats log: done\nstats lines:\t1\n",
         "statsstats: 'log.csv' has 1 data line; at least 2 are needed\n"},
    };
    for (const auto& c : cases) {
        if (c.log != nullptr) writeFile("log.csv", c.log);
        const auto r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(withoutTimes(r.out), c.out) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
        EXPECT_FALSE(hookRan()) << c.what;
    }
}

#if defined(_WIN32)
// Another program's hold on a file: a handle of this process, which the run does not inherit.
class HeldOpen {
  public:
    HeldOpen(const std::filesystem::path& path, DWORD sharing)
        : handle_(CreateFileW(path.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {
        EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << path;
    }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    ~HeldOpen() { CloseHandle(handle_); }

  private:
    HANDLE handle_;
};
#endif

// What stands in the way is named in the user's terms, on each platform its own: a folder, a
// file another program holds open (waited for, then refused), wildcards that nothing expands.
// The old table stays, and the batch file is not run.
TEST_F(Driver, SaysWhatIsInTheWayInTheUsersTerms) {
    enum class Hold { none, log, table };
    const std::string table = "statsstats: cannot write summary table 'statsstatslog.csv': ";
    const struct {
        const char* what;
        std::string log;
        bool tableIsFolder;
        Hold hold;
        std::string posix;  // "" where the case is Windows' alone
        std::string windows;
    } cases[] = {
        {"the log is a folder", "bin", false, Hold::none,
         "statsstats: cannot read stats log 'bin': Is a directory\n",
         "statsstats: cannot read stats log 'bin': it is a folder, not a file\n"},
        {"the table is a folder", "log.csv", true, Hold::none,
         table + "cannot open it for writing: Is a directory\n",
         table + "cannot open it for writing: it is a folder\n"},
        {"a wildcard", "*.csv", false, Hold::none,
         "statsstats: cannot open stats log '*.csv': No such file or directory\n",
         "statsstats: cannot open stats log '*.csv': wildcards (* and ?) are not expanded: name "
         "one log\n"},
        {"a question mark", "lo?.csv", false, Hold::none, "",
         "statsstats: cannot open stats log 'lo?.csv': wildcards (* and ?) are not expanded: "
         "name one log\n"},
        {"the table open in a spreadsheet", "log.csv", false, Hold::table, "",
         table +
             "another program has it open, so the old table is kept; close that program and run "
             "again\n"},
        {"the log open without sharing", "log.csv", false, Hold::log, "",
         "statsstats: cannot open stats log 'log.csv': another program has it open and keeps "
         "others from reading it; close that program and run again\n"},
    };
    for (const auto& c : cases) {
        const std::string& expected = kIsWindows ? c.windows : c.posix;
        if (expected.empty()) continue;
        writeFile("log.csv", logWithMeans({"1", "2"}));
        std::filesystem::remove_all(dir_ / "statsstatslog.csv");
        if (c.tableIsFolder) {
            std::filesystem::create_directory(dir_ / "statsstatslog.csv");
        } else {
            writeFile("statsstatslog.csv", "old table\n");
        }
        testing::RunOutcome r;
        {
#if defined(_WIN32)
            // A spreadsheet shares reading; a program that writes a file may share nothing.
            std::optional<HeldOpen> hold;
            if (c.hold == Hold::table) hold.emplace(dir_ / "statsstatslog.csv", FILE_SHARE_READ);
            if (c.hold == Hold::log) hold.emplace(dir_ / "log.csv", 0);
#endif
            r = run({c.log});
        }
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(r.err, expected) << c.what;
        if (!c.tableIsFolder) {
            EXPECT_EQ(testing::readFile(dir_ / "statsstatslog.csv"), "old table\n") << c.what;
        }
        EXPECT_EQ(filesLeft(), (std::set<std::string>{"bin", "log.csv", "statsstatslog.csv"}))
            << c.what;
        EXPECT_FALSE(hookRan()) << c.what;
    }
}

// Records in no row are counted and reported whatever becomes of the table: written, refused
// as corrupt, or not writable.
TEST_F(Driver, CountsRecordsThatAreInNoRow) {
    const std::string warning =
        "statsstats: warning: 2 of 3 records of 'log.csv' are in no row of the table: their "
        "channel number is negative or not below the channel count of their scan rate\n";
    const struct {
        const char* what;
        const char* channelCount;
        bool tableIsDirectory;
        int status;
        std::string errorAfter;  // the start of what follows the warning
    } cases[] = {
        {"the table written", "2", false, 0, ""},
        {"a channel count refused", "2000000", false, 1,
         "statsstats: 'log.csv': scan rate 0 has a channel count of 2000000"},
        {"the table not writable", "2", true, 1,
         "statsstats: cannot write summary table 'statsstatslog.csv': "},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(dir_ / "statsstatslog.csv");
        if (c.tableIsDirectory) std::filesystem::create_directory(dir_ / "statsstatslog.csv");
        // The first record's count is its rate's: the second record's larger one does not count.
        writeFile("log.csv",
                  headerLine() + dataLine({{"channelcount", c.channelCount}, {"channel", "1"}}) +
                      dataLine({{"channelcount", "2000001"}, {"channel", "-1"}}) +
                      dataLine({{"channelcount", c.channelCount}, {"channel", "2000000"}}));
        const auto r = run({"log.csv"});
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_TRUE(r.err.starts_with(warning + c.errorAfter)) << c.what << ": " << r.err;
        if (c.errorAfter.empty()) {
            EXPECT_EQ(r.err, warning) << c.what;
        }
    }
}

// Whatever keeps the table from being written, the run says so, keeps what was there, leaves no
// temporary file, does not run the post-analysis, and still reports its times.
TEST_F(Driver, FailsCleanlyWhenTheTableCannotBeWritten) {
    const std::string twoRecords = logWithMeans({"1", "2"});
    const struct {
        const char* what;
        std::string log;
        bool tableIsDirectory;
        std::string error;
    } cases[] = {
        // The system's reason differs: "Is a directory", "Access is denied."
        {"a directory in the way", twoRecords, true, "cannot open it for writing: "},
        {"a corrupt channel count",
         headerLine() + dataLine({{"channelcount", "2147483647"}}) +
             dataLine({{"channelcount", "2147483647"}}),
         false, ""},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(dir_ / "statsstatslog.csv");
        if (c.tableIsDirectory) {
            std::filesystem::create_directory(dir_ / "statsstatslog.csv");
        } else {
            writeFile("statsstatslog.csv", "old table\n");
        }
        writeFile("log.csv", c.log);
        const auto r = run({"log.csv"});
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_NE(r.out.find("elapsed minutes:\t"), std::string::npos) << c.what;
        EXPECT_TRUE(r.err.starts_with("statsstats: ")) << c.what << ": " << r.err;
        if (!c.error.empty()) {
            EXPECT_TRUE(r.err.starts_with(
                "statsstats: cannot write summary table 'statsstatslog.csv': " + c.error))
                << c.what << ": " << r.err;
        } else {
            EXPECT_EQ(r.err,
                      "statsstats: 'log.csv': scan rate 0 has a channel count of 2147483647, more "
                      "than 1000000: the log looks corrupt; no table written\n");
        }
        if (c.tableIsDirectory) {
            EXPECT_TRUE(std::filesystem::is_directory(dir_ / "statsstatslog.csv")) << c.what;
        } else {
            EXPECT_EQ(testing::readFile(dir_ / "statsstatslog.csv"), "old table\n") << c.what;
        }
        EXPECT_EQ(filesLeft(), (std::set<std::string>{"bin", "log.csv", "statsstatslog.csv"}))
            << c.what;
        EXPECT_FALSE(hookRan()) << c.what;
    }
}

// Run after run in one folder, each run's table replaces the last one's, whole.
TEST_F(Driver, RepeatedRunsReplaceTheTable) {
    for (const char* mean : {"1", "22", "333"}) {
        writeFile("log.csv", logWithMeans({mean, mean}));
        const auto r = run({"log.csv"});
        EXPECT_EQ(r.status, 0) << mean << ": " << r.err;
        const std::string table = testing::readText(dir_ / "statsstatslog.csv");
        EXPECT_NE(table.find("\nlog.csv,2,51200,0,channelname," + std::string(mean) + ","),
                  std::string::npos)
            << mean;
        EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 2) << mean;
        std::filesystem::remove(dir_ / "hook-ran");
    }
    EXPECT_EQ(filesLeft(), (std::set<std::string>{"bin", "log.csv", "statsstatslog.csv"}));

    // A read-only table is not replaced (root may write it, as a plain open would); on Windows
    // the message says how to make it writable again.
    if (testing::runsAsRoot()) return;
    namespace fs = std::filesystem;
    const std::string before = testing::readFile(dir_ / "statsstatslog.csv");
    fs::permissions(dir_ / "statsstatslog.csv",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const auto r = run({"log.csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "statsstats: cannot write summary table 'statsstatslog.csv': cannot open it for "
              "writing: " +
                  std::string(kIsWindows ? "it is read-only; clear its Read-only attribute (for "
                                           "instance, attrib -r statsstatslog.csv) and run again"
                                         : "Permission denied") +
                  "\n");
    EXPECT_EQ(testing::readFile(dir_ / "statsstatslog.csv"), before);
    EXPECT_FALSE(hookRan());
    fs::permissions(dir_ / "statsstatslog.csv", fs::perms::owner_write, fs::perm_options::add);
}

// A log whose path lies outside any single-byte code page is read, echoed and written into the
// table as UTF-8.
TEST_F(Driver, ReadsALogWithAnyCharactersInItsPath) {
    const std::string folder = "Messdaten-\xC3\x9C";          // Messdaten-Ü
    const std::string name = "\xE6\x97\xA5\xE6\x9C\xAC.csv";  // 日本.csv
    std::filesystem::create_directory(dir_ / std::filesystem::u8path(folder));
    testing::writeFile(dir_ / std::filesystem::u8path(folder + "/" + name),
                       logWithMeans({"1", "2"}));
    const auto r = run({folder + "/" + name});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("filename:\t" + folder + "/" + name + "\n"), std::string::npos) << r.out;
    EXPECT_NE(
        testing::readText(dir_ / "statsstatslog.csv").find("\n" + folder + "/" + name + ",2,"),
        std::string::npos);
}

}  // namespace
}  // namespace statsstats
