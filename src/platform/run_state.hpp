// How the process answers signals, phase by phase: the one place that changes that. One
// implementation per platform (run_state_posix.cpp, run_state_windows.cpp).
//
// While the log is read and the report written (RunState):
//   Ctrl-C, SIGTERM, SIGHUP end the run at once, as they would any program: nothing is on disk.
//   A closed pipe or a file size limit (SIGPIPE, SIGXFSZ) is a failed write, reported.
// While the table is written (InterruptionGuard, which replaceTableFile sets up):
//   Ctrl-C, SIGTERM, SIGHUP are noted; the writer stops at its next call, removes its temporary
//   file or puts the old bytes back, and the run then ends by that signal (RunState::endBy).
//   A closed pipe or a file size limit is a failed write, as above.
// While the batch file runs (RunState::BatchFile):
//   Ctrl-C is the batch file's to answer; the run waits for it (runPostAnalysis ignores SIGINT
//   and SIGQUIT meanwhile, as std::system does).
//   SIGPIPE and SIGXFSZ are as the run was given them, and the batch file inherits them.
// Signals the run was started to ignore (nohup, a background job) stay ignored throughout.
//
// On Windows, Ctrl-C and Ctrl-Break are SIGINT and SIGBREAK; failed writes raise no signal. The
// console's code page is never changed: the run writes characters to it (ConsoleStream), and
// the batch file finds the console as the user left it.
#pragma once

#include <array>
#include <stdexcept>
#include <string>

namespace statsstats::platform {

// A signal arrived while the table was being written: the writer stops where it is.
struct Interrupted : std::runtime_error {
    explicit Interrupted(int caught)
        : std::runtime_error("interrupted by signal " + std::to_string(caught) +
                             " while writing the summary table"),
          signal(caught) {}
    int signal;
};

// What the run changes in its process, from its first message to its last.
class RunState {
  public:
    RunState();
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;
    ~RunState();

    // While it lives, the process is as the run was given it, for the batch file to inherit.
    class BatchFile {
      public:
        explicit BatchFile(RunState& state) : state_(state) { state_.putBack(); }
        BatchFile(const BatchFile&) = delete;
        BatchFile& operator=(const BatchFile&) = delete;
        ~BatchFile() { state_.setUp(); }

      private:
        RunState& state_;
    };

    // Ends the process by `signal`, which interrupted the table, as it would have ended had the
    // signal not been caught: standard output flushed, the process put back first.
    void endBy(int signal);

  private:
    void setUp();
    void putBack();

    // What was there before, on the platforms that have it.
    [[maybe_unused]] void (*previousPipe_)(int) = nullptr;
    [[maybe_unused]] void (*previousFileSize_)(int) = nullptr;
};

// While it lives, Ctrl-C, SIGTERM and SIGHUP are noted instead of ending the process, and end
// any wait (for a FIFO's reader, say): a call they cut short fails rather than restarting.
class InterruptionGuard {
  public:
    InterruptionGuard();
    InterruptionGuard(const InterruptionGuard&) = delete;
    InterruptionGuard& operator=(const InterruptionGuard&) = delete;
    ~InterruptionGuard();

    bool interrupted() const { return caughtSignal() != 0; }
    // Throws Interrupted if a signal has arrived.
    void throwIfInterrupted() const;
    // Puts the previous handling back, then returns the signal that arrived at any time up to
    // and including that moment, or 0: none is lost.
    int finish();

    // The signal noted since the last guard was set up, or 0: for a wait deep in a call (for
    // another program to let go of a file) to end early.
    static int caughtSignal();

  private:
    void restore();

    std::array<void (*)(int), 3> previous_{};
    bool restored_ = false;
};

}  // namespace statsstats::platform
