// The real binary against what only POSIX systems do to it: logs that are not files, file
// permissions, system limits, pipes that close, shell scripts as post-analysis, signals. It must
// end with a clear message and the documented status, and leave no half-written table behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/log_builder.hpp"
#include "support/pipe_wait.hpp"
#include "support/privileges.hpp"
#include "support/temp_run.hpp"

namespace statsstats {
namespace {

using testing::headerLine;
using testing::lines;
using testing::readFile;
using testing::waitsForAPipe;

class Hardening : public testing::TempRun {};

TEST_F(Hardening, LogsThatAreNotFiles) {
    // A pipe is read like a file (process substitution hands over a pipe).
    const std::string fifo = (dir_ / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    writeFile("log.csv", headerLine() + lines(2, {{"channelcount", "1"}}));
    std::thread writer([&] {
        std::system(("cat '" + (dir_ / "log.csv").string() + "' > '" + fifo + "'").c_str());
    });
    const auto piped = run({"fifo"});
    writer.join();
    EXPECT_EQ(piped.status, 0) << piped.err;
    std::filesystem::remove(dir_ / "hook-ran");

    const struct {
        const char* what;
        std::string path;
        std::string error;
    } cases[] = {
        {"missing", "missing.csv",
         "statsstats: cannot open stats log 'missing.csv': No such file or directory\n"},
        {"a directory", "bin", "statsstats: cannot read stats log 'bin': Is a directory\n"},
        {"a device that never ends", "/dev/zero",
         "statsstats: cannot read stats log '/dev/zero': it is a device or socket, not a file "
         "or pipe\n"},
        {"a name too long for the system", std::string(300, 'n') + ".csv",
         "statsstats: cannot open stats log '" + std::string(300, 'n') +
             ".csv': File name too long\n"},
    };
    for (const auto& c : cases) {
        const auto r = run({c.path});
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(r.err, c.error) << c.what;
        EXPECT_FALSE(hookRan()) << c.what;
    }
}

// A working directory in which nothing can be created: the run fails cleanly.
TEST_F(Hardening, NowhereToWriteTheTable) {
    writeFile("log.csv", headerLine() + lines(2, {{"channelcount", "1"}}));
    std::filesystem::create_directory(dir_ / "gone");
    const auto r = run({"../log.csv"}, withSetup("cd gone && rmdir ../gone &&"));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(
        r.err.starts_with("statsstats: cannot write summary table 'statsstatslog.csv': "
                          "cannot create its temporary file"))
        << r.err;
    EXPECT_FALSE(hookRan());
}

// An ordinary user for the cases that root's privileges would hide: as root, the run is started
// as nobody, in a directory nobody may write to.
std::string asOrdinaryUser(const std::filesystem::path& dir) {
    if (!testing::runsAsRoot()) return "";
    std::filesystem::permissions(dir, std::filesystem::perms::all);
    return "setpriv --reuid=65534 --regid=65534 --clear-groups";
}

// Whether `text` is `pattern`, where a '*' in the pattern stands for any text.
bool matches(const std::string& text, const std::string& pattern) {
    const std::size_t star = pattern.find('*');
    if (star == std::string::npos) return text == pattern;
    return text.size() >= pattern.size() - 1 && text.starts_with(pattern.substr(0, star)) &&
           text.ends_with(pattern.substr(star + 1));
}

bool builtWithAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

bool builtWithThreadSanitizer() {
#if defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
    return true;
#endif
#endif
    return false;
}

TEST_F(Hardening, UnreadableLog) {
    writeFile("log.csv", headerLine() + lines(2, {}));
    std::filesystem::permissions(dir_ / "log.csv", std::filesystem::perms::none);
    RunOptions options;
    // Permissions do not stop root from reading.
    options.wrapper = asOrdinaryUser(dir_);
    if (builtWithAddressSanitizer()) options.setup = "ASAN_OPTIONS=detect_leaks=0";
    const auto r = run({"log.csv"}, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "statsstats: cannot open stats log 'log.csv': Permission denied\n");
    EXPECT_FALSE(hookRan());
}

// Whatever the system refuses the run (a reader that stopped, a file size limit, no process to
// spare, no memory), the run ends by itself with status 1 and says what failed on which file;
// the report keeps its closing lines (or ends its half-written one); the table is written or
// the old one kept whole; no temporary file remains; the post-analysis runs only on success.
TEST_F(Hardening, SystemLimitsAndBrokenOutputEndTheRunCleanly) {
    const std::string log = headerLine() + lines(2, {{"channelcount", "1"}});
    // Standard output a pipe whose reader is gone before the run starts.
    int brokenPipe[2];
    ASSERT_EQ(::pipe(brokenPipe), 0);
    ::close(brokenPipe[0]);
    // A file of messages already at or beyond what `ulimit -f 20` allows (20 blocks of 512 bytes in
    // dash, of 1,024 in bash).
    const std::string errors = captured(".errors").string();
    writeFile(errors, std::string(20 << 10, 'e'));  // not in the run's directory
    const int fullErrors = ::open(errors.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fullErrors, 0);
    const struct {
        const char* what;
        std::string log;
        RunOptions options;
        std::string err;      // exact, or the part before a '*' and the part after it
        std::string outPart;  // in the report
        bool newTable;        // else the old one must remain
    } cases[] = {
        {"a full device as standard output", log, withStdout("/dev/full"),
         "statsstats: cannot write the console report to standard output: No space left on "
         "device\n",
         "", true},
        {"a reader of the report that stopped", log,
         [&] {
             RunOptions o;
             o.stdoutFd = brokenPipe[1];
             return o;
         }(),
         "statsstats: cannot write the console report to standard output: Broken pipe\n", "", true},
        // The message cannot be read, but writing it must not end the run by SIGPIPE either.
        {"a reader of the report and the messages that stopped", log,
         [&] {
             RunOptions o;
             o.stdoutFd = brokenPipe[1];
             o.stderrFd = brokenPipe[1];
             return o;
         }(),
         "", "", true},
        {"a file size limit", headerLine() + lines(2, {{"channelcount", "100"}}),
         withSetup("ulimit -f 20;"),
         "statsstats: cannot write summary table 'statsstatslog.csv': cannot write "
         "'statsstatslog.csv.*.tmp': File too large\n",
         "elapsed minutes:\t", false},
        // Nor by SIGXFSZ, when the messages go to a file already at the limit.
        {"a file size limit that the messages meet too",
         headerLine() + lines(2, {{"channelcount", "100"}}),
         [&] {
             RunOptions o = withSetup("ulimit -f 20;");
             o.stderrFd = fullErrors;
             return o;
         }(),
         "", "elapsed minutes:\t", false},
        {"no memory for the table's rows", headerLine() + lines(2, {{"channelcount", "1000000"}}),
         withSetup("ulimit -v 17000;"),
         "statsstats: cannot write summary table 'statsstatslog.csv': out of memory\n",
         "elapsed minutes:\t", false},
        {"no process to spare for the post-analysis", log,
         [&] {
             RunOptions o;
             o.wrapper = "prlimit --nproc=1:1 " + asOrdinaryUser(dir_);
             // The leak check at exit needs a process of its own.
             if (builtWithAddressSanitizer()) o.setup = "ASAN_OPTIONS=detect_leaks=0";
             return o;
         }(),
         "statsstats: cannot run the post-analysis 'ruvo-postanalysis.bat': cannot start "
         "/bin/sh: Resource temporarily unavailable\n",
         "elapsed minutes:\t", true},
        {"no memory for a long line", log + std::string(100 << 20, '7') + "\n",
         withSetup("ulimit -v 80000;"),
         "statsstats: cannot read stats log 'log.csv': out of memory\n", "reading stats log: \n",
         false},
    };
    for (const auto& c : cases) {
        if (builtWithAddressSanitizer() && c.options.setup.find("ulimit -v") != std::string::npos) {
            continue;  // the sanitizer reserves more address space than any such limit
        }
        writeFile("log.csv", c.log);
        writeFile("statsstatslog.csv", "old table\n");
        std::filesystem::permissions(
            dir_ / "statsstatslog.csv",
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::others_read | std::filesystem::perms::others_write);
        std::filesystem::remove(dir_ / "hook-ran");
        const auto r = run({"log.csv"}, c.options);
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_TRUE(matches(r.err, c.err)) << c.what << ": " << r.err;
        if (!c.outPart.empty()) {
            EXPECT_NE(r.out.find(c.outPart), std::string::npos) << c.what;
        }
        EXPECT_EQ(readFile(dir_ / "statsstatslog.csv") == "old table\n", !c.newTable) << c.what;
        EXPECT_EQ(filesLeft(), (std::set<std::string>{"bin", "log.csv", "statsstatslog.csv"}))
            << c.what;
        EXPECT_FALSE(hookRan()) << c.what;
    }
    ::close(brokenPipe[1]);
    ::close(fullErrors);
    std::filesystem::remove(errors);
}

// Reading on every core needs no more memory than one reader: under a limit on address space
// that one reader lives with (the log through a pipe), the same log as a file, read on every
// core, lives with it too. The threads' stacks are small and given back when each ends, where
// the C library would keep 8 MiB of each; a read in parts that runs out of memory leaves nothing
// behind for the one reader that then reads the log again.
TEST_F(Hardening, EveryCoreLivesWithTheMemoryOfOneReader) {
    if (builtWithAddressSanitizer() || builtWithThreadSanitizer()) {
        GTEST_SKIP() << "the sanitizers reserve more address space than any such limit";
    }
    // Large enough to be read in parts on two cores.
    std::string log = headerLine();
    while (log.size() < (12 << 20)) log += lines(1000, {{"channelcount", "16"}});
    writeFile("log.csv", log);
    const auto runUnder = [&](std::size_t kilobytes, bool throughAPipe) {
        RunOptions options = withSetup("ulimit -v " + std::to_string(kilobytes) + ";");
        if (!throughAPipe) return run({"log.csv"}, options);
        options.wrapper = "sh -c 'cat log.csv | \"$0\" \"$@\"'";
        return run({"/dev/stdin"}, options);
    };
    // The least limit one reader lives with, to a quarter of a megabyte.
    std::size_t fails = 1024;
    std::size_t lives = 1 << 20;
    ASSERT_EQ(runUnder(lives, true).status, 0);
    while (lives - fails > 256) {
        const std::size_t middle = (fails + lives) / 2;
        (runUnder(middle, true).status == 0 ? lives : fails) = middle;
    }
    const auto onEveryCore = runUnder(lives, false);
    EXPECT_EQ(onEveryCore.status, 0) << "under ulimit -v " << lives << ": " << onEveryCore.err;
}

// Where the table may and may not be written, tried as an ordinary user: a read-only table is
// not replaced; a writable table in a folder the user may not write, or in a shared folder
// whose sticky bit keeps others' files from being renamed over, is written in place, and
// should that fail, the bytes it overwrote are put back, even under a file size limit smaller
// than the old table; one whose bytes could not be read first is left alone.
TEST_F(Hardening, TablesThisUserMayNotReplace) {
    namespace fs = std::filesystem;
    const std::string log = headerLine() + lines(2, {{"channelcount", "100"}});
    const std::string bigOldTable = std::string(40000, 'o') + "\n";
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::others_read;
    const fs::perms writable = readOnly | fs::perms::owner_write | fs::perms::others_write;
    const fs::perms lockedFolder =
        fs::perms::all &
        ~(fs::perms::group_write | fs::perms::others_write | fs::perms::owner_write);
    const fs::perms sharedFolder = fs::perms::all | fs::perms::sticky_bit;
    const std::string tooLarge =
        "statsstats: cannot write summary table 'statsstatslog.csv': cannot write it: File too "
        "large\n";
    const struct {
        const char* what;
        fs::perms table;
        fs::perms folder;
        std::string oldTable;
        std::string setup;
        int status;
        std::string err;
        bool newTable;
    } cases[] = {
        {"a read-only table", readOnly, fs::perms::all, "old table\n", "", 1,
         "statsstats: cannot write summary table 'statsstatslog.csv': cannot open it for "
         "writing: Permission denied\n",
         false},
        {"a writable table in a locked folder", writable, lockedFolder, "old table\n", "", 0, "",
         true},
        {"another's table in a shared folder", writable, sharedFolder, "old table\n", "", 0, "",
         true},
        {"too little room to write it in place", writable, lockedFolder, "old table\n",
         "ulimit -f 20;", 1, tooLarge, false},
        {"a limit below the old table's size", writable, lockedFolder, bigOldTable, "ulimit -f 20;",
         1, tooLarge, false},
        // Its old bytes could not be put back: not written at all.
        {"a table this user may write but not read, in a locked folder",
         fs::perms::owner_write | fs::perms::others_write, lockedFolder, "old table\n", "", 1,
         "statsstats: cannot write summary table 'statsstatslog.csv': cannot read it to keep its "
         "old content: Permission denied\n",
         false},
    };
    for (const auto& c : cases) {
        fs::permissions(dir_, fs::perms::all);
        writeFile("log.csv", log);
        writeFile("statsstatslog.csv", c.oldTable);
        fs::permissions(dir_ / "statsstatslog.csv", c.table);
        RunOptions options = withSetup(c.setup);
        options.wrapper = asOrdinaryUser(dir_);
        fs::permissions(dir_, c.folder);
        const auto r = run({"log.csv"}, options);
        fs::permissions(dir_, fs::perms::all);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
        // Readable by the test even where it runs as the user who may not read it.
        fs::permissions(dir_ / "statsstatslog.csv", fs::perms::owner_read, fs::perm_options::add);
        const std::string table = readFile(dir_ / "statsstatslog.csv");
        EXPECT_EQ(table.starts_with("intputfile,"), c.newTable) << c.what;
        if (!c.newTable) {
            EXPECT_EQ(table, c.oldTable) << c.what;
        }
        EXPECT_EQ(r.out.find(kHookOutput) != std::string::npos, c.status == 0) << c.what;
        fs::remove(dir_ / "hook-ran");
        EXPECT_EQ(filesLeft(), (std::set<std::string>{"bin", "log.csv", "statsstatslog.csv"}))
            << c.what;
    }
}

// /dev/stdout and /dev/fd/N lead through /proc/self/fd, whose links name a pipe ("pipe:[N]") or
// an open file as it was once named ("... (deleted)"): the table goes where the system sends
// a plain writer, into the pipe or the open file, and the run goes on to the batch file.
TEST_F(Hardening, TablesLinkedToStandardOutputOrAnOpenFile) {
    namespace fs = std::filesystem;
    writeFile("log.csv", headerLine() + lines(2, {{"channelcount", "1"}}));

    // Standard output a pipe: the report, then the table, then the rest of the report.
    fs::create_symlink("/dev/stdout", dir_ / "statsstatslog.csv");
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    ::fcntl(pipeEnds[0], F_SETFD, FD_CLOEXEC);
    std::string piped;
    std::thread reader([&] {
        char block[4096];
        for (ssize_t got; (got = ::read(pipeEnds[0], block, sizeof block)) > 0;) {
            piped.append(block, static_cast<std::size_t>(got));
        }
    });
    RunOptions options;
    options.stdoutFd = pipeEnds[1];
    const auto r = run({"log.csv"}, options);
    ::close(pipeEnds[1]);
    reader.join();
    ::close(pipeEnds[0]);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::size_t table = piped.find("last mean:\t0\nintputfile,");
    const std::size_t end = piped.find("\nendtime:\t");
    EXPECT_TRUE(table != std::string::npos && end != std::string::npos && table < end) << piped;
    EXPECT_TRUE(piped.ends_with(kHookOutput)) << piped;
    EXPECT_TRUE(fs::is_symlink(dir_ / "statsstatslog.csv"));
    fs::remove(dir_ / "statsstatslog.csv");

    // An open file since deleted, beside a file that bears the name its link shows.
    const int open = ::open((dir_ / "gone.csv").c_str(), O_RDWR | O_CREAT, 0644);  // inherited
    ASSERT_GE(open, 0);
    ASSERT_EQ(::write(open, "old table\n", 10), 10);
    fs::remove(dir_ / "gone.csv");
    writeFile("gone.csv (deleted)", "a bystander\n");
    fs::create_symlink("/dev/fd/" + std::to_string(open), dir_ / "statsstatslog.csv");
    const auto toFile = run({"log.csv"});
    std::string written(1 << 16, '\0');
    written.resize(static_cast<std::size_t>(::pread(open, written.data(), written.size(), 0)));
    ::close(open);
    EXPECT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_TRUE(written.starts_with("intputfile,")) << written.substr(0, 100);
    EXPECT_EQ(readFile(dir_ / "gone.csv (deleted)"), "a bystander\n");
    EXPECT_TRUE(hookRan());
    EXPECT_EQ(filesLeft(), (std::set<std::string>{"bin", "gone.csv (deleted)", "hook-ran",
                                                  "log.csv", "statsstatslog.csv"}));
}

// Whether this process may make mount namespaces of its own: root, with `unshare` at hand.
std::string whyNoMountNamespace() {
    if (::geteuid() != 0) return "bind mounts and small file systems need root";
    if (std::system("unshare -m true >/dev/null 2>&1") != 0) {
        return "no mount namespace to be had (unshare -m fails)";
    }
    return "";
}

// A table where containers and full disks put it. A writable table bind-mounted over its name,
// in a writable or a read-only folder, cannot be renamed onto: written in place, its old bytes
// put back should that fail. A full disk, or one without inodes left, fails the run with the
// old table kept: writing in place there would risk more than it saves.
TEST_F(Hardening, TablesOnMountsAndFullDisks) {
    namespace fs = std::filesystem;
    if (const std::string why = whyNoMountNamespace(); !why.empty()) GTEST_SKIP() << why;
    const std::string log = (dir_ / "log.csv").string();
    writeFile("log.csv", headerLine() + lines(2, {{"channelcount", "100"}}));
    fs::create_directory(dir_ / "disk");
    // Outside the run's directory, so that the bind mount's source stays out of its folder.
    const std::string source = captured(".source").string();
    const std::string mountTable =
        "mount --bind " + testing::shellQuote(source) + " statsstatslog.csv";
    const std::string readOnlyFolder =
        "d=$PWD; mount --bind \"$d\" \"$d\" && mount -o remount,bind,ro \"$d\" && cd \"$d\"";
    const std::string fillDisk =
        "mkdir filler && (head -c 2m /dev/zero >filler/zeros || true) 2>/dev/null";
    const std::string fillInodes =
        "mkdir filler && i=0 && while touch filler/$i 2>/dev/null; do i=$((i + 1)); done";
    const std::string onSmallDisk =
        "mount -t tmpfs -o size=256k,nr_inodes=64 tmpfs disk && cd disk && "
        "printf 'old table\\n' >statsstatslog.csv";
    const std::string bigOldTable = std::string(40000, 'o') + "\n";
    const struct {
        const char* what;
        std::string mounts;  // run in the run's directory, in the namespace
        std::string limits;
        std::string oldTable;  // for a mounted table, its source's
        int status;
        std::string err;  // exact, or the parts before and after a '*'
        std::set<std::string> filesLeft;
    } cases[] = {
        {"a table mounted over its name",
         mountTable,
         "",
         "old table\n",
         0,
         "",
         {"bin", "disk", "hook-ran", "log.csv", "statsstatslog.csv"}},
        {"a table mounted over its name in a read-only folder",
         readOnlyFolder + " && " + mountTable,
         "",
         "old table\n",
         0,
         "",
         {"bin", "disk", "log.csv", "statsstatslog.csv"}},
        {"a mounted table under a file size limit below its size",
         mountTable,
         "ulimit -f 20;",
         bigOldTable,
         1,
         "statsstats: cannot write summary table 'statsstatslog.csv': cannot write it: File too "
         "large\n",
         {"bin", "disk", "log.csv", "statsstatslog.csv"}},
        {"a full disk",
         onSmallDisk + " && " + fillDisk,
         "",
         "old table\n",
         1,
         "statsstats: cannot write summary table 'statsstatslog.csv': cannot write "
         "'statsstatslog.csv.*.tmp': No space left on device\n",
         {"filler", "statsstatslog.csv"}},
        {"no inodes left",
         onSmallDisk + " && " + fillInodes,
         "",
         "old table\n",
         1,
         "statsstats: cannot write summary table 'statsstatslog.csv': cannot create its temporary "
         "file 'statsstatslog.csv.*.tmp': No space left on device\n",
         {"filler", "statsstatslog.csv"}},
    };
    const std::string tableAfter = captured(".table").string();
    const std::string filesAfter = captured(".files").string();
    for (const auto& c : cases) {
        writeFile("statsstatslog.csv", "old table\n");
        testing::writeFile(source, c.oldTable);
        fs::remove(dir_ / "hook-ran");
        // What stands at the table and beside it is read inside the namespace, whose mounts go
        // with it.
        const std::string script = c.mounts + " && (" + c.limits +
                                   " exec \"$0\" \"$@\"); status=$?; cat statsstatslog.csv >" +
                                   testing::shellQuote(tableAfter) + "; ls -A >" +
                                   testing::shellQuote(filesAfter) + "; exit $status";
        RunOptions options;
        options.wrapper = "unshare -m sh -c " + testing::shellQuote(script);
        const auto r = run({log}, options);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_TRUE(matches(r.err, c.err)) << c.what << ": " << r.err;
        const std::string table = readFile(tableAfter);
        if (c.status == 0) {
            EXPECT_TRUE(table.starts_with("intputfile,")) << c.what;
            EXPECT_EQ(readFile(source), table) << c.what << ": not written into the mounted file";
        } else {
            EXPECT_EQ(table, c.oldTable) << c.what;
        }
        EXPECT_EQ(r.out.find(kHookOutput) != std::string::npos, c.status == 0) << c.what;
        std::set<std::string> left;
        std::ifstream listing(filesAfter);
        for (std::string name; std::getline(listing, name);) left.insert(name);
        EXPECT_EQ(left, c.filesLeft) << c.what;
    }
    for (const std::string& file : {source, tableAfter, filesAfter}) fs::remove(file);
}

// No buffer of the product lives on the stack: a run needs little of it, whether it renames a
// new table into place or writes one in place, reading the old table first (here larger than
// the stack allows).
TEST_F(Hardening, RunsWithALittleStack) {
    namespace fs = std::filesystem;
    writeFile("log.csv", headerLine() + lines(2, {{"channelcount", "100"}}));
    const fs::perms lockedFolder =
        fs::perms::all &
        ~(fs::perms::group_write | fs::perms::others_write | fs::perms::owner_write);
    const struct {
        const char* what;
        fs::perms folder;
    } cases[] = {{"renamed into place", fs::perms::all}, {"written in place", lockedFolder}};
    for (const auto& c : cases) {
        writeFile("statsstatslog.csv", std::string(100000, 'o') + "\n");
        fs::permissions(dir_ / "statsstatslog.csv", fs::perms::all);
        RunOptions options = withSetup("ulimit -s 64;");
        options.wrapper = asOrdinaryUser(dir_);
        fs::permissions(dir_, c.folder);
        const auto r = run({"log.csv"}, options);
        fs::permissions(dir_, fs::perms::all);
        EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
        EXPECT_TRUE(readFile(dir_ / "statsstatslog.csv").starts_with("intputfile,")) << c.what;
        EXPECT_NE(r.out.find(kHookOutput), std::string::npos) << c.what;
        fs::remove(dir_ / "hook-ran");
    }
}

// After a power loss just after the rename, a file system that does not flush on rename could
// show an empty table: neither the old nor the new. The new table is on disk before its rename,
// and the rename on disk after it: a trace of the run's system calls shows the order.
TEST_F(Hardening, TheTableReachesTheDiskBeforeItsRename) {
    if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
    writeFile("log.csv", headerLine() + lines(2, {{"channelcount", "1"}}));
    writeFile("statsstatslog.csv", "old table\n");
    RunOptions options;
    const std::string trace = captured(".trace").string();
    options.wrapper = "strace -o " + testing::shellQuote(trace) +
                      " -e trace=openat,fsync,fdatasync,rename,renameat,renameat2";
    // The leak check at exit does not work under a tracer.
    if (builtWithAddressSanitizer()) options.setup = "ASAN_OPTIONS=detect_leaks=0";
    const auto r = run({"log.csv"}, options);
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream calls(trace);
    std::filesystem::remove(trace);
    // The descriptors of the temporary table and of the folder, and the order of the calls.
    std::string temporaryFd, folderFd;
    std::vector<std::string> order;
    for (std::string call; std::getline(calls, call);) {
        const std::size_t result = call.rfind(" = ");
        if (result == std::string::npos) continue;
        const std::string value = call.substr(result + 3);
        if (call.starts_with("openat(") && call.find(".tmp\"") != std::string::npos) {
            temporaryFd = value;
        } else if (call.starts_with("openat(") && call.find("O_DIRECTORY") != std::string::npos) {
            folderFd = value;
        } else if (call.starts_with("fsync(" + temporaryFd + ")") && !temporaryFd.empty()) {
            order.push_back("table flushed");
        } else if (call.starts_with("rename") &&
                   call.find("\"statsstatslog.csv\")") != std::string::npos) {
            order.push_back("renamed");
            temporaryFd.clear();  // closed: its number may come again
        } else if (call.starts_with("fsync(" + folderFd + ")") && !folderFd.empty()) {
            order.push_back("folder flushed");
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"table flushed", "renamed", "folder flushed"}));
}

// Written in place, the table is cut to its length before it is flushed to disk: should the flush
// fail then, or a signal come during it, the whole old table must come back, its old length and
// the bytes past the new table's end included.
TEST_F(Hardening, AFailedFlushAfterTheCutKeepsTheOldTable) {
    namespace fs = std::filesystem;
    if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
    writeFile("log.csv", headerLine() + lines(2, {{"channelcount", "1"}}));
    const std::string oldTable = std::string(40000, 'o') + "\n";  // longer than the new table
    const fs::perms lockedFolder =
        fs::perms::all &
        ~(fs::perms::group_write | fs::perms::others_write | fs::perms::owner_write);
    const struct {
        const char* what;
        const char* inject;
        int status;  // strace shows an end by a signal as 128 and its number
    } cases[] = {
        {"the flush fails", "fsync:error=EIO:when=1", 1},
        {"the flush finds the disk full", "fsync:error=ENOSPC:when=1", 1},
        {"a signal comes during the flush", "fsync:signal=TERM:when=1", 128 + SIGTERM},
    };
    for (const auto& c : cases) {
        writeFile("statsstatslog.csv", oldTable);
        fs::permissions(dir_ / "statsstatslog.csv", fs::perms::all);
        RunOptions options;
        // The folder is locked: the table can only be written in place.
        options.wrapper = std::string("strace -f -qq -o /dev/null -e inject=") + c.inject + " " +
                          asOrdinaryUser(dir_);
        if (builtWithAddressSanitizer()) options.setup = "ASAN_OPTIONS=detect_leaks=0";
        fs::permissions(dir_, lockedFolder);
        const auto r = run({"log.csv"}, options);
        fs::permissions(dir_, fs::perms::all);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
        const std::string table = readFile(dir_ / "statsstatslog.csv");
        EXPECT_TRUE(table == oldTable)
            << c.what << ": " << table.size() << " bytes of " << oldTable.size() << " left";
        EXPECT_FALSE(hookRan()) << c.what;
    }
}

TEST_F(Hardening, DifficultPostAnalysis) {
    writeFile("log.csv", headerLine() + lines(2, {{"channelcount", "1"}}));
    const struct {
        const char* what;
        std::string script;
        std::string stdinText;
        std::size_t minimumOutput;
        std::string outputEnd;
    } cases[] = {
        {"printing a lot", "head -c 5000000 /dev/zero | tr '\\0' x\n", "", 5000000, ""},
        {"reading stdin", "cat\n", "typed by an operator\n", 0, "typed by an operator\n"},
        {"failing", "exit 7\n", "", 0, ""},
        // The run ignores these two while it writes; the batch file must get them as the run
        // was given them: a writer into a closed pipe ends by SIGPIPE (141), one beyond a file
        // size limit by SIGXFSZ (153).
        {"with the run's own signal handling",
         "(yes; echo $? >yes-status) | head -n1 >/dev/null\n"
         "(ulimit -f 1; head -c 5000 /dev/zero >big; echo $? >big-status)\n"
         "echo \"$(cat yes-status) $(cat big-status)\"\n",
         "", 0, "141 153\n"},
    };
    for (const auto& c : cases) {
        writeFile("bin/ruvo-postanalysis.bat", "#!/bin/sh\n" + c.script);
        writeFile("input", c.stdinText);
        const auto r = run({"log.csv"}, withStdin((dir_ / "input").string()));
        EXPECT_EQ(r.status, 0) << c.what;
        EXPECT_GE(r.out.size(), c.minimumOutput) << c.what;
        EXPECT_NE(r.out.find("elapsed minutes:\t"), std::string::npos) << c.what;
        EXPECT_TRUE(r.out.ends_with(c.outputEnd))
            << c.what << ": "
            << r.out.substr(r.out.size() - std::min<std::size_t>(r.out.size(), 40));
    }
}

// Starts statsstats on log.csv in `dir` with its output discarded, optionally with SIGINT
// ignored as a shell does for a background job, and returns its process id.
pid_t startInBackground(const std::filesystem::path& dir, bool ignoreInterrupt) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    if (ignoreInterrupt) ::signal(SIGINT, SIG_IGN);
    if (::chdir(dir.c_str()) != 0) _exit(100);
    const int sink = ::open("/dev/null", O_WRONLY);
    ::dup2(sink, 1);
    ::dup2(sink, 2);
    ::execl(STATSSTATS_BINARY, STATSSTATS_BINARY, "log.csv", static_cast<char*>(nullptr));
    _exit(101);
}

// Waits until the table's temporary file exists, that is, until the table is being written.
bool waitForTheTableWrite(const std::filesystem::path& dir) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.path().extension() == ".tmp") return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Starts a run on log.csv in `dir`, sends it `signal` once it is writing the table, and waits
// for it to end.
void signalDuringTheTableWrite(const std::filesystem::path& dir, int signal, bool ignoreInterrupt,
                               int& status) {
    const pid_t child = startInBackground(dir, ignoreInterrupt);
    ASSERT_GE(child, 0);
    ASSERT_TRUE(waitForTheTableWrite(dir)) << "the table write never started";
    ::kill(child, signal);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
}

// SIGINT or SIGTERM while the table is written: the process ends by that signal, the previous
// table is intact and no temporary file is left.
TEST_F(Hardening, InterruptedWhileWritingTheTable) {
    // One record claiming 400,000 channels makes a table of some 250 MB, which takes long
    // enough to write that the signal arrives during it.
    writeFile("log.csv", headerLine() + lines(2, {{"channelcount", "400000"}}));
    for (const int signal : {SIGINT, SIGTERM}) {
        writeFile("statsstatslog.csv", "old table\n");
        int status = 0;
        ASSERT_NO_FATAL_FAILURE(signalDuringTheTableWrite(dir_, signal, false, status));
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
        EXPECT_EQ(readFile(dir_ / "statsstatslog.csv"), "old table\n");
        EXPECT_EQ(filesLeft(), (std::set<std::string>{"bin", "log.csv", "statsstatslog.csv"}));
        EXPECT_FALSE(hookRan());
    }
}

// A table that is a FIFO waits for its reader to open it, or to read; a signal ends that wait
// and the run by that signal, as it would end any writer's.
TEST_F(Hardening, AnInterruptionEndsAWaitForAPipe) {
    namespace fs = std::filesystem;
    // A table of some 250 MB: more than any pipe holds.
    writeFile("log.csv", headerLine() + lines(2, {{"channelcount", "400000"}}));
    for (const bool readerOpens : {false, true}) {
        fs::remove(dir_ / "statsstatslog.csv");
        ASSERT_EQ(::mkfifo((dir_ / "statsstatslog.csv").c_str(), 0600), 0);
        // A reader that opens the FIFO and never reads from it.
        const int reader =
            readerOpens ? ::open((dir_ / "statsstatslog.csv").c_str(), O_RDONLY | O_NONBLOCK) : -1;
        const pid_t child = startInBackground(dir_, false);
        ASSERT_GE(child, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!waitsForAPipe(child) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::kill(child, SIGTERM);
        int status = 0;
        pid_t ended = 0;
        const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (ended == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "the signal did not end the wait (reader opens: " << readerOpens
                          << ")";
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
                << "status " << status << " (reader opens: " << readerOpens << ")";
        }
        if (reader >= 0) ::close(reader);
        EXPECT_TRUE(fs::is_fifo(dir_ / "statsstatslog.csv"));
        EXPECT_EQ(filesLeft(), (std::set<std::string>{"bin", "log.csv", "statsstatslog.csv"}));
        EXPECT_FALSE(hookRan());
    }
}

// A run started with SIGINT ignored (a background job, nohup) keeps ignoring it: the table is
// finished and the run ends as usual.
TEST_F(Hardening, IgnoredInterruptStaysIgnored) {
    writeFile("log.csv", headerLine() + lines(2, {{"channelcount", "400000"}}));
    int status = 0;
    ASSERT_NO_FATAL_FAILURE(signalDuringTheTableWrite(dir_, SIGINT, true, status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    // Success means the table was completed and put in place.
    EXPECT_EQ(filesLeft(), (std::set<std::string>{"bin", "log.csv", "statsstatslog.csv"}));
}

}  // namespace
}  // namespace statsstats
