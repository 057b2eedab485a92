// What a table name can stand for on a POSIX system: symbolic links, devices, pipes, files and
// folders that this user may not write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/file_replacement_fixture.hpp"
#include "support/privileges.hpp"

namespace statsstats {
namespace {

using testing::errorOf;
using testing::readFile;
using testing::TableFile;

// A table kept elsewhere through a symbolic link is replaced there; the link stays.
TEST_F(TableFile, ReplacesALinkedTableWhereTheLinkLeads) {
    namespace fs = std::filesystem;
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // name, target
        bool targetExists;
        std::set<std::string> sharedAfter;  // no temporary file among them
    } cases[] = {
        {"to an existing table", {{"statsstatslog.csv", "shared/table.csv"}}, true, {"table.csv"}},
        {"to a table not yet written",
         {{"statsstatslog.csv", "shared/table.csv"}},
         false,
         {"table.csv"}},
        {"through a second link",
         {{"statsstatslog.csv", "shared/link.csv"}, {"shared/link.csv", "table.csv"}},
         true,
         {"link.csv", "table.csv"}},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir_ / "shared");
        fs::remove(dir_ / "statsstatslog.csv");
        fs::create_directory(dir_ / "shared");
        if (c.targetExists) writeFile("shared/table.csv", "old table\n");
        for (const auto& [name, target] : c.links) fs::create_symlink(target, dir_ / name);

        replaceWith("new table\n");
        EXPECT_TRUE(fs::is_symlink(dir_ / "statsstatslog.csv")) << c.what;
        EXPECT_EQ(readFile(dir_ / "shared/table.csv"), "new table\n") << c.what;
        EXPECT_EQ(filesLeft("shared"), c.sharedAfter) << c.what;
        EXPECT_EQ(filesLeft(), (std::set<std::string>{"shared", "statsstatslog.csv"})) << c.what;
    }
}

// The access a site gave its table is kept. The set-id bits are not: the new table is the
// runner's, and root's run must not leave a set-user-id file that anyone may write.
TEST_F(TableFile, KeepsThePermissionsOfTheOldTable) {
    namespace fs = std::filesystem;
    const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    const fs::perms shared =
        ownerOnly | fs::perms::group_read | fs::perms::group_write | fs::perms::others_read;
    const struct {
        fs::perms old;
        fs::perms kept;
    } cases[] = {
        {ownerOnly, ownerOnly},
        {shared, shared},
        {fs::perms::all | fs::perms::set_uid | fs::perms::set_gid | fs::perms::sticky_bit,
         fs::perms::all},
    };
    for (const auto& c : cases) {
        writeFile("statsstatslog.csv", "old table\n");
        fs::permissions(table(), c.old);
        ASSERT_EQ(fs::status(table()).permissions(), c.old);
        replaceWith("new table\n");
        EXPECT_EQ(readFile(table()), "new table\n");
        EXPECT_EQ(fs::status(table()).permissions(), c.kept);
    }
}

// A device, a pipe or anything else that is not a regular file is written in place, as a plain
// open for writing would write it: it is never replaced by a regular file.
TEST_F(TableFile, WritesIntoADeviceOrAPipeInPlace) {
    namespace fs = std::filesystem;
    // A private null device for root, who could replace the real one; the real one for anyone
    // else, who cannot.
    const std::string device = (dir_ / "null").string();
    if (testing::runsAsRoot()) {
        ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    } else {
        fs::create_symlink("/dev/null", device);
    }
    fs::create_symlink(device, table());
    replaceWith("new table\n");
    EXPECT_TRUE(fs::is_character_file(table()));
    EXPECT_EQ(filesLeft(), (std::set<std::string>{"null", "statsstatslog.csv"}));
    fs::remove(table());
    fs::remove(device);

    // A pipe of that name, or a link to one, hands the table to its reader.
    for (const bool linked : {false, true}) {
        const fs::path pipe = linked ? dir_ / "pipe" : dir_ / "statsstatslog.csv";
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        if (linked) fs::create_symlink("pipe", table());
        std::string received;
        std::thread reader([&] { received = readFile(pipe); });
        replaceWith("new table\n");
        reader.join();
        EXPECT_EQ(received, "new table\n") << linked;
        EXPECT_TRUE(fs::is_fifo(pipe)) << linked;
        fs::remove(table());
        fs::remove(pipe);
    }
    EXPECT_TRUE(filesLeft().empty());
}

// A link to a file whose name leaves no room for ".XXXXXXXX.tmp" after it: the temporary file
// is named after the table instead, in that file's folder, and renamed onto it as usual.
TEST_F(TableFile, AShortTemporaryNameWhereTheUsualOneIsTooLong) {
    namespace fs = std::filesystem;
    const std::string longName(246, 'n');
    fs::create_directory(dir_ / "shared");
    writeFile("shared/" + longName, "old table\n");
    fs::create_symlink("shared/" + longName, table());
    struct stat before {};
    ASSERT_EQ(::stat((dir_ / "shared" / longName).c_str(), &before), 0);
    std::set<std::string> whileWriting;
    replaceThrough([&](platform::FileReplacement& file) {
        whileWriting = filesLeft("shared");
        file.write("new table\n");
    });
    ASSERT_EQ(whileWriting.size(), 2u);
    const std::string temporary =
        *whileWriting.begin() == longName ? *whileWriting.rbegin() : *whileWriting.begin();
    EXPECT_TRUE(temporary.starts_with("statsstatslog.csv.") && temporary.ends_with(".tmp"))
        << temporary;
    EXPECT_EQ(readFile(dir_ / "shared" / longName), "new table\n");
    struct stat after {};
    ASSERT_EQ(::stat((dir_ / "shared" / longName).c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "written in place rather than renamed";
    EXPECT_EQ(filesLeft("shared"), (std::set<std::string>{longName}));
}

// /dev/stdout and /dev/fd/N lead to /proc/self/fd/N, whose links hold "pipe:[N]" or the name an
// open file had ("... (deleted)"), not a path: the table goes where the system follows them,
// as a plain open for writing would send it, and never to a file that merely bears that text.
TEST_F(TableFile, FollowsLinksToOpenFilesAsTheSystemDoes) {
    namespace fs = std::filesystem;
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    fs::create_symlink("/proc/self/fd/" + std::to_string(pipeEnds[1]), table());
    replaceWith("new table\n");
    ::close(pipeEnds[1]);
    char received[64] = {};
    EXPECT_EQ(std::string(received,
                          static_cast<std::size_t>(::read(pipeEnds[0], received, sizeof received))),
              "new table\n");
    ::close(pipeEnds[0]);
    fs::remove(table());

    // An open file since deleted, and a bystander that bears its link's text as a name.
    const fs::path gone = dir_ / "gone.csv";
    const int open = ::open(gone.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(open, 0);
    ASSERT_EQ(::write(open, "old table, long\n", 16), 16);
    fs::remove(gone);
    writeFile("gone.csv (deleted)", "a bystander\n");
    fs::create_symlink("/dev/fd/" + std::to_string(open), table());
    const auto content = [open] {
        std::string bytes(64, '\0');
        bytes.resize(static_cast<std::size_t>(::pread(open, bytes.data(), bytes.size(), 0)));
        return bytes;
    };
    replaceWith("new table\n");
    EXPECT_EQ(content(), "new table\n");
    // Written in place, it gets its old bytes back should the writing fail.
    EXPECT_EQ(errorOf([&] {
                  replaceThrough([](platform::FileReplacement& file) {
                      file.write("half a ");
                      throw std::runtime_error("the rows could not be built");
                  });
              }),
              "the rows could not be built");
    EXPECT_EQ(content(), "new table\n");
    ::close(open);
    EXPECT_EQ(readFile(dir_ / "gone.csv (deleted)"), "a bystander\n");
    EXPECT_EQ(filesLeft(), (std::set<std::string>{"gone.csv (deleted)", "statsstatslog.csv"}));
}

TEST_F(TableFile, RefusesALoopOfLinks) {
    namespace fs = std::filesystem;
    fs::create_symlink("loop.csv", table());
    fs::create_symlink("statsstatslog.csv", dir_ / "loop.csv");
    EXPECT_EQ(errorOf([&] { replaceWith("new table\n"); }),
              "cannot write summary table '" + table() +
                  "': cannot look it up: Too many levels of symbolic links");
    EXPECT_TRUE(fs::is_symlink(table()));
    EXPECT_EQ(filesLeft(), (std::set<std::string>{"loop.csv", "statsstatslog.csv"}));
}

// Permissions that root's privileges override, tried as an ordinary user.
TEST_F(TableFile, HonoursWhatThisUserMayWrite) {
    namespace fs = std::filesystem;
    testing::asOrdinaryUser(dir_, [&] {
        // A read-only table is not this user's to replace.
        writeFile("statsstatslog.csv", "old table\n");
        fs::permissions(table(), fs::perms::owner_read | fs::perms::group_read);
        EXPECT_EQ(errorOf([&] { replaceWith("new table\n"); }),
                  "cannot write summary table '" + table() +
                      "': cannot open it for writing: Permission denied");
        EXPECT_EQ(readFile(table()), "old table\n");

        // A writable table in a folder this user may not write is written in place...
        fs::permissions(table(), fs::perms::owner_read | fs::perms::owner_write);
        fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
        struct stat before {};
        ::stat(table().c_str(), &before);
        replaceWith("new table\n");
        EXPECT_EQ(readFile(table()), "new table\n");
        struct stat after {};
        ::stat(table().c_str(), &after);
        EXPECT_EQ(after.st_ino, before.st_ino);

        // ... and should that fail, its old bytes are put back...
        EXPECT_EQ(errorOf([&] {
                      replaceThrough([](platform::FileReplacement& file) {
                          file.write("half a ");
                          throw std::runtime_error("the rows could not be built");
                      });
                  }),
                  "the rows could not be built");
        EXPECT_EQ(readFile(table()), "new table\n");
        EXPECT_EQ(filesLeft(), kOnlyTheTable);

        // ... or, where the table can no longer be opened to put them back, the failure says
        // that the table now holds the half-written bytes.
        EXPECT_EQ(errorOf([&] {
                      replaceThrough([&](platform::FileReplacement& file) {
                          file.write("half a ");
                          fs::permissions(table(), fs::perms::owner_read);
                          throw std::runtime_error("the rows could not be built");
                      });
                  }),
                  "the rows could not be built; and its old content could not be put back: "
                  "Permission denied");
        EXPECT_EQ(readFile(table()), "half a le\n");
        EXPECT_EQ(filesLeft(), kOnlyTheTable);
    });
}

}  // namespace
}  // namespace statsstats
