#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/arguments.hpp"
#include "platform/wide_text.hpp"

namespace statsstats::platform {

// From the UTF-16 command line: argv has lost the characters outside the system's code page
// (Messdaten-Ü/日本.csv).
std::vector<std::string> commandLineArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return {argv, argv + argc};
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(narrow(wide[i]));
    LocalFree(wide);
    return arguments;
}

bool asksForHelp(const std::string& argument) {
    // "-?" too, which would otherwise be taken for a wildcard.
    return argument == "--help" || argument == "-h" || argument == "/?" || argument == "-?";
}

std::string_view helpText() {
    return "usage: statsstats.exe STATSLOG\n"
           "       statsstats.exe /? | --help | -h | --version\n"
           "\n"
           "Summarises the stats log STATSLOG: shows a short report, writes the summary table\n"
           "statsstatslog.csv into the current folder in place of the old one, then runs\n"
           "ruvo-postanalysis.bat through cmd.exe, which looks for it in the current folder,\n"
           "then on PATH.\n"
           "\n"
           "Name one log: wildcards such as *.csv are not expanded. Only the first argument is\n"
           "used. A log named like an option is given as .\\--help.\n"
           "If another program (a spreadsheet) has statsstatslog.csv open, the old table is\n"
           "kept: close that program and run again.\n"
           "Exit code: 0 success, 1 failure (the reason is shown), 2 usage.\n";
}

}  // namespace statsstats::platform
