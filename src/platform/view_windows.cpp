/*
 * Gives the viewer its Windows answers: the .exe's name and usage text, the full path of a file
 * name, and opening a page in the default browser. Names go to the system as UTF-16 and come back
 * as UTF-8, so a file name in any characters works. openInBrowser returns an empty string on
 * success and the system's words for the error otherwise.
 */
#include <windows.h>
// After windows.h, which they need.
#include <objbase.h>
#include <shellapi.h>

#include <vector>

#include "platform/view.hpp"
#include "platform/wide_text.hpp"

namespace statsstats::platform {

std::string_view viewCommand() {
    return "statsstats-view.exe";
}

std::string_view viewHelpText() {
    return "usage: statsstats-view.exe [STATSLOG]\n"
           "       statsstats-view.exe /? | --help | -h | --version\n"
           "\n"
           "Draws the stats log STATSLOG as one web page, statsstatslog.html, written into the\n"
           "current folder in place of the old one: the channels that need a look, each\n"
           "quantity's course over the data files with its trend line and extremes, the alarms,\n"
           "and every number of the summary table. Without STATSLOG it draws the log that\n"
           "statsstatslog.csv in the current folder names, so that a line statsstats-view in\n"
           "ruvo-postanalysis.bat makes the page after every run of statsstats.exe.\n"
           "Started by a double click, or with a log dropped onto it, it opens the page in the\n"
           "default browser.\n"
           "\n"
           "Name one log: wildcards such as *.csv are not expanded. Only the first argument is\n"
           "used. A log named like an option is given as .\\--help.\n"
           "If another program has statsstatslog.html open, the old page is kept: close that\n"
           "program and run again.\n"
           "Exit code: 0 success, 1 failure (the reason is shown).\n";
}

std::string fullPath(const std::string& file) {
    const std::wstring wide = widen(file);
    // Asked with no buffer, the call returns the size needed, terminating null included; zero
    // means it failed, and the name is then returned as given.
    const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) return file;
    std::vector<wchar_t> full(size);
    const DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    // The second call returns the length without the null. A length not below the buffer means a
    // larger buffer was needed than the first call asked for, so the name falls back as given.
    if (length == 0 || length >= size) return file;
    // For "stats.csv" in C:\runs this gives C:\runs\stats.csv.
    return narrow({full.data(), length});
}

std::string openInBrowser(const std::string& file) {
    // Shell extensions that open a file may need COM, in a single-threaded apartment.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", widen(file).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // Read at once, before CoUninitialize can change the thread's last error.
    const DWORD error = GetLastError();
    // Only a successful CoInitializeEx, S_FALSE included, is to be balanced by CoUninitialize.
    if (SUCCEEDED(com)) CoUninitialize();
    // Values up to 32 are errors.
    return result > 32 ? std::string() : errorText(error);
}

}  // namespace statsstats::platform
