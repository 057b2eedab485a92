#include "driver/program.hpp"

#include <gtest/gtest.h>

#include <fstream>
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

// The manual page says what the help says, in the same sentences: its plain text, with roff's
// requests left out and its escaped dashes read as dashes, holds each sentence of the help, and
// each form that asks for the help or the version.
TEST(Program, TheManualPageSaysWhatTheHelpSays) {
    std::ifstream page(STATSSTATS_SOURCE_DIR "/docs/statsstats.1.in");
    ASSERT_TRUE(page.is_open());
    std::string text;
    std::string source;
    for (std::string line; std::getline(page, line);) {
        source += line + "\n";
        if (!line.starts_with('.')) text += line + " ";
    }
    const auto plain = [](std::string words) {
        for (std::size_t at; (at = words.find("\\-")) != std::string::npos;) words.erase(at, 1);
        std::string collapsed;
        for (const char c : words) {
            if (c == '\n' || c == ' ') {
                if (!collapsed.empty() && collapsed.back() != ' ') collapsed += ' ';
            } else {
                collapsed += c;
            }
        }
        return collapsed;
    };
    const std::string manual = plain(text);
    const std::string help = plain(statsstatsProgram().about.posix);
    // Sentence by sentence: each ends with a full stop and a space, or the text.
    for (std::size_t start = 0; start < help.size();) {
        std::size_t end = help.find(". ", start);
        end = end == std::string::npos ? help.size() : end + 1;
        const std::string sentence = help.substr(start, end - start);
        EXPECT_NE(manual.find(sentence), std::string::npos) << sentence;
        start = end + 1;
    }
    std::istringstream forms{std::string(platform::kPosixTerms.requestForms)};
    for (std::string form; forms >> form;) {
        if (form == "|") continue;
        std::string escaped;
        for (const char c : form) escaped += c == '-' ? "\\-" : std::string(1, c);
        EXPECT_NE(source.find(escaped), std::string::npos) << form;
    }
}

}  // namespace
}  // namespace statsstats
