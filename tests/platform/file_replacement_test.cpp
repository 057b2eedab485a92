#include "platform/file_replacement.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/file_replacement_fixture.hpp"

namespace statsstats {
namespace {

using testing::errorOf;
using testing::readFile;
using testing::readText;
using testing::TableFile;

TEST_F(TableFile, CreatesOrReplacesTheTable) {
    replaceWith("first\n");
    EXPECT_EQ(readText(table()), "first\n");
    replaceWith("second,\nlonger\n");
    EXPECT_EQ(readText(table()), "second,\nlonger\n");
    replaceWith("");
    EXPECT_EQ(readText(table()), "");
    EXPECT_EQ(filesLeft(), kOnlyTheTable);
}

// A directory of that name is left alone; the message names the file in the caller's words.
TEST_F(TableFile, LeavesADirectoryOfThatNameAlone) {
    std::filesystem::create_directory(dir_ / "statsstatslog.csv");
    const struct {
        std::string_view kind;
        std::string_view oldOne;
    } words[] = {{"summary table", "the old table"}, {"the page", "the old page"}};
    for (const auto& [kind, oldOne] : words) {
        const std::string message = errorOf([&] {
            replaceThrough({table(), kind, oldOne},
                           [](platform::FileReplacement& file) { file.write("new\n"); });
        });
        EXPECT_TRUE(message.starts_with("cannot write " + std::string(kind) + " '" + table() +
                                        "': cannot open it for writing: "))
            << message;
        EXPECT_TRUE(std::filesystem::is_directory(dir_ / "statsstatslog.csv"));
        EXPECT_EQ(filesLeft(), kOnlyTheTable);
    }
}

// Whatever stops the writing half-way, the old table stays and no temporary file remains.
TEST_F(TableFile, KeepsTheOldTableWhenTheWritingStops) {
    writeFile("statsstatslog.csv", "old table\n");
    const std::string message = errorOf([&] {
        replaceThrough([](platform::FileReplacement& file) {
            file.write("half a table");
            throw std::runtime_error("the rows could not be built");
        });
    });
    EXPECT_EQ(message, "the rows could not be built");
    EXPECT_EQ(readFile(table()), "old table\n");
    EXPECT_EQ(filesLeft(), kOnlyTheTable);
}

// A signal during the writing is noted, the temporary file removed, and the caller told which
// signal it was; the old table stays. A signal outranks a failure that comes after it: the run
// must end by the signal, not report the failure and go on.
TEST_F(TableFile, AnInterruptionRemovesTheTemporaryFile) {
    const struct {
        const char* what;
        bool failAfterwards;
    } cases[] = {{"while writing", false}, {"and then a failure", true}};
    for (const auto& c : cases) {
        writeFile("statsstatslog.csv", "old table\n");
        int signal = 0;
        try {
            signal = replaceThrough([&](platform::FileReplacement& file) {
                file.write("half a table");
                std::raise(SIGINT);
                if (c.failAfterwards) throw std::runtime_error("the rows could not be built");
                file.write("the other half");
            });
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.what << ": " << e.what();
        }
        EXPECT_EQ(signal, SIGINT) << c.what;
        EXPECT_EQ(readFile(table()), "old table\n") << c.what;
        EXPECT_EQ(filesLeft(), kOnlyTheTable) << c.what;
    }
}

}  // namespace
}  // namespace statsstats
