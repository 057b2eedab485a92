// One run of statsstats: read the log, report on the console, write the summary table, then
// hand over to the site's post-analysis batch file.
#pragma once

namespace statsstats {

// The build version printed first in every report.
inline constexpr const char* kVersionString = "200701101232";

// Runs the tool with the command line main() was given, the report on standard output and
// messages on standard error. Returns the exit status: 0 success, 1 failure, 2 usage.
int runStatsstats(int argc, char** argv);

}  // namespace statsstats
