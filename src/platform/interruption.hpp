// The signals that end a run from the terminal or the system (SIGINT, SIGTERM, SIGHUP; on
// Windows Ctrl-C and Ctrl-Break), caught while the table is written so that the temporary file
// can be removed first. One implementation per platform (interruption_posix.cpp,
// interruption_windows.cpp).
#pragma once

#include <array>
#include <stdexcept>
#include <string>

namespace statsstats {

// A signal arrived while the table was being written. A half-written temporary file has been
// removed, or the old bytes of a table written in place put back (a device or a pipe keeps what
// it was given); the caller should now end the process by that signal (endAsInterrupted).
struct TableInterrupted : std::runtime_error {
    explicit TableInterrupted(int caught)
        : std::runtime_error("interrupted by signal " + std::to_string(caught) +
                             " while writing the summary table"),
          signal(caught) {}
    int signal;
};

// While it lives, the signals are noted instead of ending the process. Signals the run was
// started to ignore (a background job, nohup) stay ignored.
class InterruptionGuard {
  public:
    InterruptionGuard();
    InterruptionGuard(const InterruptionGuard&) = delete;
    InterruptionGuard& operator=(const InterruptionGuard&) = delete;
    // Puts the previous handling back, if finish() did not.
    ~InterruptionGuard();

    // Throws TableInterrupted if a signal has arrived.
    void throwIfInterrupted() const;

    // Puts the previous handling back and then throws TableInterrupted if a signal arrived at
    // any time, up to and including the moment the handling changed back: none is lost.
    void finish();

  private:
    void restore();

    static constexpr std::size_t kMaxSignals = 3;
    std::array<void (*)(int), kMaxSignals> previous_{};
    bool restored_ = false;
};

// Ends the process by the signal that interrupted the table write, as it would have ended had
// the signal not been caught. Standard output is flushed first.
void endAsInterrupted(const TableInterrupted& interrupted);

}  // namespace statsstats
