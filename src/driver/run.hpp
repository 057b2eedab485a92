// One run of statsstats: read the log, report on the console, write the summary table, then
// hand over to the site's post-analysis batch file.
#pragma once

namespace statsstats {

// The version every report names first: part of the report's fixed text, not the tool's version
// (statsstats --version).
inline constexpr const char* kReportVersion = "200701101232";

// Runs the tool with the command line main() was given, the report (or the help text or the
// version) on standard output and messages on standard error. Returns the exit status: 0
// success, 1 failure, 2 usage.
int runStatsstats(int argc, char** argv);

}  // namespace statsstats
