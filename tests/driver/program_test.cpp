#include "driver/program.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>

#include "driver/run.hpp"

namespace statsstats {
namespace {

// Every line of the help fits a console or terminal of 80 columns, on either platform.
TEST(Program, HelpLinesFitIn79Columns) {
    const Program& program = statsstatsProgram();
    for (const auto& [terms, about] : {std::pair{platform::kPosixTerms, program.about.posix},
                                       std::pair{platform::kWindowsTerms, program.about.windows}}) {
        std::istringstream lines(helpText(program, terms, about));
        for (std::string line; std::getline(lines, line);) {
            EXPECT_LE(line.size(), 79u) << terms.programSuffix << ": " << line;
        }
    }
}

}  // namespace
}  // namespace statsstats
