// What a program of this project says of itself, in each platform's terms: its name, how it is
// called, its help and its version; and what every such program does with its command line
// before its work, and at its end.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/arguments.hpp"
#include "platform/console.hpp"

namespace statsstats {

// statsstats is one (run.cpp); a second program describes itself the same way.
struct Program {
    std::string name;      // "statsstats": messages start with it, its file is named after it
    std::string operands;  // "STATSLOG", as the usage names them
    std::string version;   // "1.1", the project's
    // The help after the usage lines, in each platform's terms, in lines of 79 columns at most.
    platform::PlatformText about;
};

// The usage lines: the program with its operands, then with the forms that ask for its help and
// version, in `terms`.
std::string usageText(const Program& program, const platform::CommandTerms& terms);
// The usage lines, a blank line, and what the program says about itself in `terms`.
std::string helpText(const Program& program, const platform::CommandTerms& terms,
                     std::string_view about);
// "statsstats 1.1", and a line end.
std::string versionText(const Program& program);

// Messages on standard error: each a line that starts with the program's name, shown as it is
// said. A message that cannot be written is lost: there is nowhere left to say so.
class Messages {
  public:
    Messages(std::string_view program, platform::ConsoleStream& err)
        : program_(program), err_(err) {}

    void print(const std::string& message);
    // `text` as it stands: the usage.
    void write(std::string_view text);

  private:
    std::string program_;
    platform::ConsoleStream& err_;
};

// What a program does with a command line before its work: prints its help or its version
// where the first argument asks for them (status 0, or 1 where they cannot be written), and its
// usage where there is no argument (status 2); its help instead in a console made for it alone,
// as a double click in Explorer makes one, where no usage was typed. None where the first
// argument is the program's to use.
std::optional<int> answerCommandLine(const Program& program, const std::vector<std::string>& args,
                                     platform::ConsoleStream& out, Messages& messages);

// Where the console was made for this process alone, and closes with it, waits for a key first,
// so that the user can read what the program said; returns `status`.
int keepTheWindowOpen(int status);

}  // namespace statsstats
