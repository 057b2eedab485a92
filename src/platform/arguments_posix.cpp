#include "platform/arguments.hpp"

namespace statsstats::platform {

// A POSIX file name is bytes, whatever their encoding.
std::vector<std::string> commandLineArguments(int argc, char** argv) {
    return {argv, argv + argc};
}

bool asksForHelp(const std::string& argument) {
    return argument == "--help" || argument == "-h";
}

std::string_view helpText() {
    return "usage: statsstats STATSLOG\n"
           "       statsstats --help | -h | --version\n"
           "\n"
           "Summarises the stats log STATSLOG: prints a short report, writes the summary table\n"
           "statsstatslog.csv into the working directory in place of the old one, then runs\n"
           "ruvo-postanalysis.bat through /bin/sh, which finds it on PATH.\n"
           "\n"
           "Only the first argument is used. A log named like an option is given as ./--help.\n"
           "Exit status: 0 success, 1 failure (the reason on standard error), 2 usage.\n";
}

}  // namespace statsstats::platform
