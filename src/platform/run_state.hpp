// How the process answers signals, phase by phase: the one place that changes that. The run
// (driver/run.cpp) opens each phase; one implementation per platform (run_state_posix.cpp,
// run_state_windows.cpp).
//
// From the run's first message to its last (RunState), unless a phase below says otherwise:
//   Ctrl-C, SIGTERM, SIGHUP end the run at once, as they would any program: nothing is on disk.
//   A closed pipe or a file size limit (SIGPIPE, SIGXFSZ) is a failed write, reported.
// While the table is written (RunState::TableWriting):
//   Ctrl-C, SIGTERM, SIGHUP are noted; the writer stops at its next step, removes its temporary
//   file or puts the old bytes back, and the run then ends by that signal
//   (RunState::endAsKilledBy), even where it came just after the new table was in place.
//   A closed pipe or a file size limit is a failed write, as above.
// While the batch file runs (RunState::BatchFile):
//   Ctrl-C and Ctrl-\ (SIGINT, SIGQUIT) are the batch file's to answer; the waiting run ignores
//   them, as std::system does, and the batch file gets them as the run was given them.
//   SIGTERM and SIGHUP end the run, as they would any program; the batch file goes on.
//   SIGPIPE and SIGXFSZ are as the run was given them, and the batch file inherits them.
// Signals the run was started to ignore (nohup, a background job) stay ignored throughout.
//
// On Windows, Ctrl-C and Ctrl-Break are SIGINT and SIGBREAK; failed writes raise no signal.
// Closing the console window while the table is written gives the writer a few seconds to
// clean up before Windows ends the process. The console's code page is never changed: the run
// writes characters to it (ConsoleStream), and the batch file finds it as the user left it.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace statsstats::platform {

// A signal arrived while the table was being written: the writer stops where it is, and the run
// ends by the signal.
struct Interrupted : std::runtime_error {
    explicit Interrupted(int caught)
        : std::runtime_error("interrupted by signal " + std::to_string(caught)), signal(caught) {}
    int signal;
};

// What the run changes in its process, from its first message to its last.
class RunState {
  public:
    RunState();
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;
    ~RunState();

    // While it lives, Ctrl-C, SIGTERM and SIGHUP are noted instead of ending the process, and
    // end any wait (for a FIFO's reader, say): a call they cut short fails rather than
    // restarting. Open one at a time.
    class TableWriting {
      public:
        explicit TableWriting(RunState& state);
        TableWriting(const TableWriting&) = delete;
        TableWriting& operator=(const TableWriting&) = delete;
        ~TableWriting();

        bool interrupted() const { return notedSignal() != 0; }
        // Throws Interrupted if a signal has arrived.
        void throwIfInterrupted() const;
        // Ends the phase: puts the run's handling back, then returns the signal that arrived at
        // any time up to and including that moment, or 0. None is lost.
        int finish();

      private:
        // The signal noted since the phase began, or 0: what the handler, which may only set a
        // flag, shares with the process.
        static int notedSignal();
        void restore();

        std::array<void (*)(int), 3> previous_{};
        bool restored_ = false;
    };

    // While it lives, the process is as the run was given it, for the batch file to inherit,
    // but for the interrupts the waiting run leaves to the batch file.
    class BatchFile {
      public:
        explicit BatchFile(RunState& state);
        BatchFile(const BatchFile&) = delete;
        BatchFile& operator=(const BatchFile&) = delete;
        ~BatchFile();

        // The signals the waiting run ignores and the batch file must get at their default
        // handling, as the run was given them (none on Windows).
        const std::vector<int>& signalsToResetInTheBatchFile() const { return toReset_; }

      private:
        RunState& state_;
        std::vector<int> toReset_;
    };

    // Ends the process by `signal`, which interrupted the table, as it would have ended had the
    // signal not been caught: standard output flushed, the process put back first. Returns only
    // where the signal does not end the process.
    void endAsKilledBy(int signal);

  private:
    void setUp();
    void putBack();

    // What was there before, on the platforms that have it.
    [[maybe_unused]] void (*previousPipe_)(int) = nullptr;
    [[maybe_unused]] void (*previousFileSize_)(int) = nullptr;
};

}  // namespace statsstats::platform
