// How the process answers signals and shows its text, phase by phase: the one place that changes
// either. One implementation per platform (run_state_posix.cpp, run_state_windows.cpp).
//
// | while                      | Ctrl-C, SIGTERM, SIGHUP (Ctrl-Break) | a closed pipe, a file size
// | |                            |                                      | limit (SIGPIPE, SIGXFSZ)
// |
// |----------------------------|--------------------------------------|-----------------------------|
// | the log is read and the    | end the run at once, as they would   | a failed write, reported |
// | report written (RunState)  | any program: nothing is on disk yet  | like any other | | the
// table is written       | noted; the writer stops at its next  | as above                    | |
// (InterruptionGuard)        | call, removes its temporary file or  |                             |
// |                            | puts the old bytes back, and the run | | | | then ends by that
// signal             |                             | | the batch file runs        | the batch
// file's to answer; the run  | as the run was given them:  | | (RunState::BatchFile)      | waits
// for it (runPostAnalysis        | the batch file inherits     | |                            |
// ignores them meanwhile, as           | them                        | | | std::system does) | |
//
// Signals the run was started to ignore (nohup, a background job) stay ignored throughout. On
// Windows the console shows UTF-8 while the run writes (its report and messages echo file names
// in UTF-8) and the user's code page while the batch file runs, which cmd.exe reads in it; a
// Ctrl-C that ends the run puts the user's back too.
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
    [[maybe_unused]] unsigned previousCodePage_ = 0;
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

  private:
    static int caughtSignal();
    void restore();

    std::array<void (*)(int), 3> previous_{};
    bool restored_ = false;
};

}  // namespace statsstats::platform
