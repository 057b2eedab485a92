// Handing over to the site's post-analysis batch file.
#pragma once

#include <string>

namespace statsstats::platform {

// Runs `command` through the system's command interpreter (/bin/sh -c, or cmd.exe /c) with the
// run's standard input, output and environment, and waits until it has finished; meanwhile an
// interrupt from the terminal is the command's to answer, not the waiting run's. Returns an
// empty text when the interpreter could be started, whatever the command then did, else the
// reason it could not.
std::string runPostAnalysis(const std::string& command);

}  // namespace statsstats::platform
