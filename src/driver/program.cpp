#include "driver/program.hpp"

#include "platform/system_failure.hpp"

namespace statsstats {

std::string usageText(const Program& program, const platform::CommandTerms& terms) {
    const std::string command = program.name + std::string(terms.programSuffix);
    return "usage: " + command + " " + program.operands + "\n       " + command + " " +
           std::string(terms.requestForms) + "\n";
}

std::string helpText(const Program& program, const platform::CommandTerms& terms,
                     std::string_view about) {
    return usageText(program, terms) + "\n" + std::string(about);
}

std::string versionText(const Program& program) {
    return program.name + " " + program.version + "\n";
}

void Messages::print(const std::string& message) {
    write(program_ + ": " + message + "\n");
}

void Messages::write(std::string_view text) {
    try {
        err_.write(text);
        // Shown as it is said: the C runtime of Windows holds standard error back when it is a
        // file, and a message would land after the report that it follows.
        err_.flush();
    } catch (const platform::SystemFailure&) {
        // Nowhere left to say that the message was lost.
    }
}

std::optional<int> answerCommandLine(const Program& program, const std::vector<std::string>& args,
                                     platform::ConsoleStream& out, Messages& messages) {
    const platform::CommandTerms& terms = platform::commandTerms();
    const std::string help = helpText(program, terms, platform::inPlatformTerms(program.about));
    if (args.size() < 2) {
        // A double click gives no argument, and deserves more than a usage line.
        if (platform::consoleMadeForThisProcess()) {
            try {
                out.write(help);
                out.flush();
            } catch (const platform::SystemFailure&) {
                // The window is about to show it; nothing else is left.
            }
        } else {
            messages.write(usageText(program, terms));
        }
        return 2;
    }
    // Only as the first argument: anything else there is the program's, and ./--help names a
    // file.
    const platform::Request request = platform::requestOf(args[1]);
    if (request == platform::Request::run) return std::nullopt;
    try {
        out.write(request == platform::Request::help ? help : versionText(program));
        out.flush();
    } catch (const platform::SystemFailure& e) {
        messages.print(std::string("cannot write to standard output: ") + e.what());
        return 1;
    }
    return 0;
}

int keepTheWindowOpen(int status) {
    if (platform::consoleMadeForThisProcess()) {
        platform::waitForAKey("Press any key to close this window.");
    }
    return status;
}

}  // namespace statsstats
