// One run of statsstats-view: read the log as statsstats does, build its rows with the same code
// as the table, and put the page in place of the old one.
#pragma once

namespace statsstats {

inline constexpr const char* kPageName = "statsstatslog.html";

// Runs the page-drawing program with the command line main() was given: one line on standard
// output saying where the page is (or the help text or the version), messages on standard
// error. Returns the exit status: 0 success, 1 failure.
int runStatsstatsView(int argc, char** argv);

}  // namespace statsstats
