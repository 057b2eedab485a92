// What a run needs of the operating system beyond files: its arguments, the signals a failed
// write raises, the console, and starting the post-analysis. One implementation per platform
// (system_posix.cpp, system_windows.cpp).
#pragma once

#include <string>
#include <vector>

namespace statsstats {

// The command-line arguments as the run takes them, the program name first: UTF-8 text on
// Windows (whatever the system's code page), bytes as given elsewhere.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// What the run changes in its own process while it writes, put back whenever it hands over: to
// the post-analysis, and at its end, an end by a signal included.
// - A write that fails is reported like any other failed write instead of ending the process:
//   a reader of standard output or standard error that stopped early (SIGPIPE), a limit on the
//   size of files (SIGXFSZ). The batch file gets the handling the run was given.
// - On Windows the console shows UTF-8, as the report and the messages echo file names in
//   UTF-8. The console's code page is shared with the window the tool runs in, and cmd.exe
//   reads a batch file in it, so the batch file gets the one the user had.
class RunSetup {
  public:
    RunSetup() { setUpAgain(); }
    RunSetup(const RunSetup&) = delete;
    RunSetup& operator=(const RunSetup&) = delete;
    ~RunSetup() { putBack(); }

    // Puts back what the run was given, until setUpAgain().
    void putBack();
    void setUpAgain();

  private:
    bool setUp_ = false;
    // What was there before, on the platforms that have it.
    [[maybe_unused]] void (*previousPipe_)(int) = nullptr;
    [[maybe_unused]] void (*previousFileSize_)(int) = nullptr;
    [[maybe_unused]] unsigned previousCodePage_ = 0;
};

// Runs `command` through the system's command interpreter (/bin/sh -c, or cmd.exe /c) with the
// run's standard input, output and environment, and waits until it has finished; meanwhile an
// interrupt from the terminal is the command's to answer, not the waiting run's. Returns an
// empty text when the interpreter could be started, whatever the command then did, else the
// reason it could not.
std::string runPostAnalysis(const std::string& command);

}  // namespace statsstats
