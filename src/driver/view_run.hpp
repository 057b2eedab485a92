// One run of statsstats-view: read the log as statsstats does, build its rows with the same code
// as the table, and put the page in place of the old one.
#pragma once

#include "driver/program.hpp"

namespace statsstats {

inline constexpr const char* kPageName = "statsstatslog.html";

// What statsstats-view says of itself: its usage, its help in each platform's terms, its version.
const Program& statsstatsViewProgram();

// Runs the page-drawing program with the command line main() was given: one line on standard
// output saying where the page is (or the help text or the version), messages on standard
// error. Returns the exit status: 0 success, 1 failure.
int runStatsstatsView(int argc, char** argv);

}  // namespace statsstats
