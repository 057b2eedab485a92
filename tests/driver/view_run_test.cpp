// statsstats-view run as a user runs it: the page written, the log taken from the table, and
// what it says when something is missing or in the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "summary/summary_table.hpp"
#include "support/log_builder.hpp"
#include "support/temp_run.hpp"

#if defined(_WIN32)
#include <windows.h>

#include "platform/wide_text.hpp"
#include "support/held_open.hpp"
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/pipe_wait.hpp"
#endif

namespace statsstats {
namespace {

using testing::dataLine;
using testing::headerLine;
using testing::kIsWindows;
using testing::readFile;

#if defined(_WIN32)
const std::string kNoSuchFile = platform::errorText(ERROR_FILE_NOT_FOUND);
#else
const std::string kNoSuchFile = "No such file or directory";
#endif
const std::string kCommand = kIsWindows ? "statsstats-view.exe" : "statsstats-view";

// Two rates of two channels over three files.
std::string smallLog(const std::string& extra = "") {
    std::string log = headerLine();
    for (int file = 0; file < 3; ++file) {
        for (const char* rate : {"51200", "2048"}) {
            for (const char* channel : {"0", "1"}) {
                log += dataLine({{"filename", "f" + std::to_string(file) + ".dat"},
                                 {"channelcount", "2"},
                                 {"scanrate", rate},
                                 {"channel", channel},
                                 {"mean", std::to_string(file * 2 + 1)}});
            }
        }
    }
    return log + extra;
}

class ViewRun : public testing::TempRun {
  protected:
    testing::RunOutcome view(const std::vector<std::string>& args) {
        RunOptions options;
        options.binary = STATSSTATS_VIEW_BINARY;
        return run(args, options);
    }

    std::string page() const { return readFile(dir_ / "statsstatslog.html"); }

    // The page with the time it was made taken out: the one part that differs from run to run.
    std::string pageWithoutTime() const {
        std::string text = page();
        const std::size_t at = text.find("<time datetime=\"");
        if (at != std::string::npos) text.erase(at, text.find("</time>", at) - at);
        return text;
    }

    std::string wrote(const std::string& what) const {
#if defined(_WIN32)
        const std::string where =
            testing::nativePath((dir_ / "statsstatslog.html").string()).string();
#else
        const std::string where = (dir_ / "statsstatslog.html").string();
#endif
        return "wrote " + where + ": " + what + "\n";
    }
};

// The page of the log it is given, in the working directory, said in one line; the batch file
// is the tool's, not the view's, and nothing is left beside the page.
TEST_F(ViewRun, DrawsTheLogItIsGiven) {
    writeFile("my log.csv", smallLog());
    const auto r = view({"my log.csv", "ignored"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, wrote("4 rows, 3 data files"));
    EXPECT_TRUE(page().starts_with("<!DOCTYPE html>\n<html lang=\"en\">"));
    EXPECT_TRUE(page().ends_with("</html>\n"));
    EXPECT_EQ(page().find('\r'), std::string::npos) << "the same bytes on every platform";
    EXPECT_NE(page().find("data-col=\"intputfile\">my log.csv<"), std::string::npos);
    EXPECT_FALSE(hookRan());
    EXPECT_EQ(filesLeft(), (std::set<std::string>{"bin", "my log.csv", "statsstatslog.html"}));
}

// Without an argument, the log that statsstatslog.csv names, however the table spells it: the
// page is the one the log's own name gives.
TEST_F(ViewRun, DrawsTheLogTheTableNames) {
    const struct {
        const char* log;
        std::string column;  // as the table writes it
    } cases[] = {{"run 7.csv", "run 7.csv"}, {"a,b.csv", "\"a,b.csv\""}};
    for (const auto& c : cases) {
        writeFile(c.log, smallLog());
        ASSERT_EQ(view({c.log}).status, 0);
        const std::string named = pageWithoutTime();
        writeFile("statsstatslog.csv", summaryHeader() + c.column + ",3,51200,0,x\n");
        const auto r = view({});
        EXPECT_EQ(r.status, 0) << c.log << ": " << r.err;
        EXPECT_EQ(r.out, wrote("4 rows, 3 data files")) << c.log;
        EXPECT_EQ(pageWithoutTime(), named) << c.log;
    }
}

// What is missing is named, and how to name a log instead.
TEST_F(ViewRun, SaysWhichLogItCannotFind) {
    const std::string fromTable =
        "statsstats-view: cannot take the log from summary table 'statsstatslog.csv': ";
    const std::string nameIt = "; name the log: " + kCommand + " STATSLOG\n";
    const struct {
        const char* what;
        const char* table;  // statsstatslog.csv ("folder": a folder of that name), or none
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {"no table", nullptr, {}, fromTable + kNoSuchFile + nameIt},
        {"a table without rows", "header", {}, fromTable + "it has no rows" + nameIt},
        {"an empty table", "", {}, fromTable + "it is empty" + nameIt},
        {"a table that is a folder",
         "folder",
         {},
         fromTable + (kIsWindows ? "it is a folder, not a file" : "Is a directory") + nameIt},
        {"another file",
         "name,size\nx,1\n",
         {},
         fromTable + "it does not start with the summary table's header" + nameIt},
        {"the log the table names is gone",
         "gone.csv",
         {},
         "statsstats-view: cannot open stats log 'gone.csv', which statsstatslog.csv names: " +
             kNoSuchFile + nameIt},
        {"a log that is not there",
         nullptr,
         {"missing.csv"},
         "statsstats-view: cannot open stats log 'missing.csv': " + kNoSuchFile + "\n"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(dir_ / "statsstatslog.csv");
        if (c.table != nullptr && std::string_view(c.table) == "folder") {
            std::filesystem::create_directory(dir_ / "statsstatslog.csv");
        } else if (c.table != nullptr) {
            const std::string table = c.table;
            writeFile("statsstatslog.csv", table == "header" ? summaryHeader()
                                           : table == "gone.csv"
                                               ? summaryHeader() + "gone.csv,3,1,0,x\n"
                                               : table);
        }
        const auto r = view(c.args);
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
        EXPECT_FALSE(std::filesystem::exists(dir_ / "statsstatslog.html")) << c.what;
        std::filesystem::remove(dir_ / "statsstatslog.csv");
    }
}

// The log's problems are said as the tool says them, in the view's name.
TEST_F(ViewRun, SaysWhatTheReaderFinds) {
    const std::string oneLine =
        headerLine() + dataLine({{"channelcount", "1"}, {"scanrate", "100"}});
    const struct {
        const char* what;
        std::string log;
        int status;
        std::string err;
    } cases[] = {
        {"one data line", oneLine, 1,
         "statsstats-view: 'log.csv' has 1 data line; at least 2 are needed\n"},
        {"a short line", smallLog("f9.dat,1,0\n"), 0,
         "statsstats-view: warning: 'log.csv' line 14 has 3 columns, expected 196; line "
         "skipped\n"},
        {"records in no row",
         smallLog(dataLine({{"channelcount", "2"}, {"channel", "5"}, {"scanrate", "51200"}})), 0,
         "statsstats-view: warning: 1 of 13 records of 'log.csv' are in no row of the table: "
         "their channel number is negative or not below the channel count of their scan rate\n"},
        {"a corrupt channel count",
         headerLine() + testing::lines(2, {{"channelcount", "2147483647"}, {"scanrate", "100"}}), 1,
         "statsstats-view: 'log.csv': scan rate 100 has a channel count of 2147483647, more than "
         "1000000: the log looks corrupt; no page written\n"},
    };
    for (const auto& c : cases) {
        writeFile("log.csv", c.log);
        const auto r = view({"log.csv"});
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
    }
}

// The page is replaced like the table, never half-written, and refused in the same cases, in
// the page's own words: the old page is kept.
TEST_F(ViewRun, KeepsTheOldPageWhenItCannotBeReplaced) {
    writeFile("log.csv", smallLog());
    const std::string cannot = "statsstats-view: cannot write the page 'statsstatslog.html': ";

    std::filesystem::create_directory(dir_ / "statsstatslog.html");
    auto r = view({"log.csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, cannot + "cannot open it for writing: " +
                         (kIsWindows ? "it is a folder" : "Is a directory") + "\n");
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "statsstatslog.html"));
    std::filesystem::remove(dir_ / "statsstatslog.html");

#if defined(_WIN32)
    writeFile("statsstatslog.html", "old page\n");
    {
        const testing::HeldOpen spreadsheet(dir_ / "statsstatslog.html", FILE_SHARE_READ);
        r = view({"log.csv"});
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, cannot +
                         "another program has it open, so the old page is kept; close that "
                         "program and run again\n");
    EXPECT_EQ(page(), "old page\n");
#endif
    for (const auto& name : filesLeft()) EXPECT_FALSE(name.ends_with(".tmp")) << name;
}

#if !defined(_WIN32)
// A page that is a FIFO waits for its reader, as the table does; a signal ends the wait and the
// run by that signal, and the FIFO stays.
TEST_F(ViewRun, AnInterruptionEndsTheRunByItsSignal) {
    namespace fs = std::filesystem;
    writeFile("log.csv", smallLog());
    ASSERT_EQ(::mkfifo((dir_ / "statsstatslog.html").c_str(), 0600), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(dir_.c_str()) != 0) _exit(100);
        const int sink = ::open("/dev/null", O_WRONLY);
        ::dup2(sink, 1);
        ::dup2(sink, 2);
        ::execl(STATSSTATS_VIEW_BINARY, STATSSTATS_VIEW_BINARY, "log.csv",
                static_cast<char*>(nullptr));
        _exit(101);
    }
    ASSERT_GE(child, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!testing::waitsForAPipe(child) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(child, SIGINT);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
    EXPECT_TRUE(fs::is_fifo(dir_ / "statsstatslog.html"));
    EXPECT_EQ(filesLeft(), (std::set<std::string>{"bin", "log.csv", "statsstatslog.html"}));
}
#endif

}  // namespace
}  // namespace statsstats
