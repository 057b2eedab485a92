// Handing over to the site's post-analysis batch file.
#pragma once

#include <string>

#include "platform/run_state.hpp"

namespace statsstats::platform {

// Runs `command` through the system's command interpreter (/bin/sh -c, or cmd.exe /c) with the
// run's standard input, output and environment, and waits until it has finished, in the phase
// `batchFile` stands for. Whatever the command then did, only an interpreter that cannot be
// started is a failure: SystemFailure, saying which and why (std::system cannot tell the two
// apart).
void runPostAnalysis(const std::string& command, const RunState::BatchFile& batchFile);

}  // namespace statsstats::platform
