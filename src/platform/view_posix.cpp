/*
 * Gives the viewer its POSIX answers: the command name and usage text it prints, the absolute form
 * of a file name, and a browser hook that opens nothing. fullPath joins a relative name to the
 * working directory, and falls back to the name as given when that directory cannot be found.
 */
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "platform/view.hpp"

namespace statsstats::platform {

std::string_view viewCommand() {
    return "statsstats-view";
}

std::string_view viewHelpText() {
    return "usage: statsstats-view [STATSLOG]\n"
           "       statsstats-view --help | -h | --version\n"
           "\n"
           "Draws the stats log STATSLOG as one web page, statsstatslog.html, written into the\n"
           "working directory in place of the old one: the channels that need a look, each\n"
           "quantity's course over the data files with its trend line and extremes, the alarms,\n"
           "and every number of the summary table. Without STATSLOG it draws the log that\n"
           "statsstatslog.csv in the working directory names, so that a line statsstats-view in\n"
           "ruvo-postanalysis.bat makes the page after every run of statsstats.\n"
           "\n"
           "Only the first argument is used. A log named like an option is given as ./--help.\n"
           "Exit status: 0 success, 1 failure (the reason on standard error).\n";
}

std::string fullPath(const std::string& file) {
    // A name that starts with a slash is already absolute and is returned untouched.
    if (file.starts_with('/')) return file;
    // getcwd's own buffer, as long as the path needs.
    const std::unique_ptr<char, decltype(&std::free)> folder(getcwd(nullptr, 0), &std::free);
    if (folder == nullptr) return file;
    std::string path(folder.get());
    // Only the root already ends in a slash: "/" and "log.csv" give "/log.csv", while "/home/u"
    // gives "/home/u/log.csv".
    if (!path.ends_with('/')) path += '/';
    return path + file;
}

std::string openInBrowser(const std::string&) {
    // A non-empty result is the reason the page was not opened.
    return "not done on this system";
}

}  // namespace statsstats::platform
