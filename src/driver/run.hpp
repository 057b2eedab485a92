// One run of statsstats: read the log, report on the console, write the summary table, then
// hand over to the site's post-analysis batch file.
#pragma once

#include "driver/program.hpp"

namespace statsstats {

// The version every report names first: part of the report's fixed text, not the tool's version
// (statsstats --version).
inline constexpr const char* kReportVersion = "200701101232";

// What statsstats says of itself: its usage, its help in each platform's terms, its version.
const Program& statsstatsProgram();

// Runs the tool with the command line main() was given, the report (or the help text or the
// version) on standard output and messages on standard error. Returns the exit status: 0
// success, 1 failure, 2 usage.
int runStatsstats(int argc, char** argv);

}  // namespace statsstats
