// What Windows does to a table beyond what POSIX systems do: files that other programs hold
// open, and the attributes a user sets.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

#include "platform/file_replacement_fixture.hpp"
#include "platform/wide_text.hpp"

namespace statsstats {
namespace {

using testing::errorOf;
using testing::readFile;
using testing::readText;
using testing::TableFile;

// A program that holds the table open, sharing what it shares, for `holdFor` (or until the
// test ends).
class Viewer {
  public:
    Viewer(const std::string& path, DWORD sharing)
        : handle_(CreateFileW(std::filesystem::u8path(path).c_str(), GENERIC_READ, sharing, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
        EXPECT_NE(handle_, INVALID_HANDLE_VALUE);
    }
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;
    ~Viewer() {
        if (closer_.joinable()) closer_.join();
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    void closeAfter(std::chrono::milliseconds holdFor) {
        closer_ = std::thread([this, holdFor] {
            std::this_thread::sleep_for(holdFor);
            CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
        });
    }

  private:
    HANDLE handle_;
    std::thread closer_;
};

// A viewer that keeps the table open makes Windows refuse the rename, whatever it shares.
// Writing the table in place under it would not be one step: a run killed half-way would lose
// the old table. A hold of a moment (a virus scanner, a sync client) is waited out; a lasting
// one is a failure that names the table, not the temporary file, and says what to do.
TEST_F(TableFile, ATableHeldOpenByAnotherProgramIsWaitedForThenKept) {
    const platform::ReplacedFile asTable{table(), "summary table", "the old table"};
    const platform::ReplacedFile asPage{table(), "the page", "the old page"};
    const struct {
        const char* what;
        const platform::ReplacedFile& file;
        DWORD sharing;
        bool letsGo;  // after a moment
    } cases[] = {
        {"a spreadsheet, sharing reading", asTable, FILE_SHARE_READ, false},
        {"a viewer sharing everything", asTable,
         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, false},
        {"a virus scanner, for a moment", asTable, FILE_SHARE_READ, true},
        {"a browser showing a page", asPage, FILE_SHARE_READ, false},
    };
    for (const auto& c : cases) {
        writeFile("statsstatslog.csv", "old table\n");
        std::string message;
        {
            Viewer viewer(table(), c.sharing);
            if (c.letsGo) viewer.closeAfter(std::chrono::milliseconds(300));
            message = errorOf([&] {
                replaceThrough(c.file,
                               [](platform::FileReplacement& file) { file.write("new table\n"); });
            });
        }
        const std::string refused = "cannot write " + std::string(c.file.kind) + " '" + table() +
                                    "': another program has it open, so " +
                                    std::string(c.file.oldOne) +
                                    " is kept; close that program and run again";
        EXPECT_EQ(message, c.letsGo ? "no error" : refused) << c.what;
        if (c.letsGo) {
            EXPECT_EQ(readText(table()), "new table\n") << c.what;
        } else {
            EXPECT_EQ(readFile(table()), "old table\n") << c.what;
        }
        EXPECT_EQ(filesLeft(), kOnlyTheTable) << c.what;
    }
}

// The new table keeps the attributes the user set on the old one, and is marked for backup as
// any file written; a read-only table is refused, and stays as it was.
TEST_F(TableFile, KeepsTheAttributesTheUserSet) {
    const std::wstring path = std::filesystem::u8path(table()).wstring();
    const struct {
        const char* what;
        DWORD before;
        DWORD after;  // 0: refused
    } cases[] = {
        {"hidden", FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE},
        {"hidden system file", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
         FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE},
        {"backed up", FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_ARCHIVE},
        {"read-only", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, 0},
    };
    for (const auto& c : cases) {
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        writeFile("statsstatslog.csv", "old table\n");
        ASSERT_TRUE(SetFileAttributesW(path.c_str(), c.before)) << c.what;
        // Wine shows every regular file as due for backup.
        const DWORD set = GetFileAttributesW(path.c_str());
        const std::string message = errorOf([&] { replaceWith("new table\n"); });
        const DWORD kShown = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                             FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
        if (c.after == 0) {
            EXPECT_EQ(message, "cannot write summary table '" + table() +
                                   "': cannot open it for writing: it is read-only; clear its "
                                   "Read-only attribute (for instance, attrib -r " +
                                   table() + ") and run again")
                << c.what;
            EXPECT_EQ(readFile(table()), "old table\n") << c.what;
            EXPECT_EQ(GetFileAttributesW(path.c_str()), set) << c.what;
        } else {
            EXPECT_EQ(message, "no error") << c.what;
            EXPECT_EQ(readText(table()), "new table\n") << c.what;
            EXPECT_EQ(GetFileAttributesW(path.c_str()) & kShown, c.after) << c.what;
        }
        EXPECT_EQ(filesLeft(), kOnlyTheTable) << c.what;
    }
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Windows' reasons come with a full stop and a line end; in a message they read like any other.
TEST(SystemText, EndsWithoutFullStopOrLineEnd) {
    for (const DWORD code : {ERROR_ACCESS_DENIED, ERROR_FILE_NOT_FOUND, ERROR_SHARING_VIOLATION}) {
        const std::string text = platform::errorText(code);
        ASSERT_FALSE(text.empty()) << code;
        EXPECT_EQ(std::string(".\r\n ").find(text.back()), std::string::npos)
            << code << ": " << text;
    }
}

}  // namespace
}  // namespace statsstats
