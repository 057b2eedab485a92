// What Windows does to a table beyond what POSIX systems do: files that other programs hold
// open.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/table_file_fixture.hpp"

namespace statsstats {
namespace {

using testing::errorOf;
using testing::readFile;
using testing::readText;
using testing::TableFile;

// A viewer that keeps the table open, sharing reading and writing but not its deletion, makes
// Windows refuse the rename. Writing the table in place under it would not be one step: a run
// killed half-way would lose the old table. The refusal is a failure, the old table kept.
TEST_F(TableFile, ATableHeldOpenByAnotherProgramIsKept) {
    writeFile("statsstatslog.csv", "old table\n");
    const HANDLE viewer = CreateFileW((dir_ / "statsstatslog.csv").wstring().c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(viewer, INVALID_HANDLE_VALUE);
    const std::string message = errorOf([&] { replaceWith("new table\n"); });
    CloseHandle(viewer);
    EXPECT_TRUE(
        message.starts_with("cannot write summary table '" + table() + "': cannot rename '"))
        << message;
    EXPECT_EQ(readFile(table()), "old table\n");
    EXPECT_EQ(filesLeft(), kOnlyTheTable);

    // Once the viewer has let go, the table is replaced.
    replaceWith("new table\n");
    EXPECT_EQ(readText(table()), "new table\n");
    EXPECT_EQ(filesLeft(), kOnlyTheTable);
}

}  // namespace
}  // namespace statsstats
