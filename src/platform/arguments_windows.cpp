#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <array>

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

// Windows' own forms besides the portable ones, in any case, as Windows' own commands take
// their options: "-?" too, which would otherwise be taken for a wildcard. A log named -h or
// /help is reached as .\-h.
Request requestOf(const std::string& argument) {
    std::string lower = argument;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    constexpr std::array<std::string_view, 7> kHelp = {"--help", "-h",    "/?",   "-?",
                                                       "/h",     "/help", "-help"};
    if (std::find(kHelp.begin(), kHelp.end(), lower) != kHelp.end()) return Request::help;
    if (lower == "--version" || lower == "/version") return Request::version;
    return Request::run;
}

const CommandTerms& commandTerms() {
    return kWindowsTerms;
}

const std::string& inPlatformTerms(const PlatformText& text) {
    return text.windows;
}

}  // namespace statsstats::platform
