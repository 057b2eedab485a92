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

}  // namespace statsstats::platform
