#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdio>

#include "platform/interruption.hpp"

namespace statsstats {
namespace {

// Ctrl-C and Ctrl-Break reach the program as SIGINT and SIGBREAK, from the C runtime's own
// console handler, on a thread of their own; SIGTERM only from raise().
constexpr std::array<int, 3> kSignals = {SIGINT, SIGBREAK, SIGTERM};

// The signal that arrived, or 0, and whether the guard still stands: the state the process
// shares with its handler, which runs on a thread of the runtime's.
std::atomic<int> interruption{0};
std::atomic<bool> guarding{false};

extern "C" void noteInterruption(int signal) {
    interruption = signal;
    // The runtime puts the default handling back before it calls a handler: while the guard
    // stands, a second Ctrl-C must be noted as well, not end the run with the table
    // half-written; once it is gone, the handling it put back must stay.
    if (guarding) std::signal(signal, noteInterruption);
}

}  // namespace

InterruptionGuard::InterruptionGuard() {
    interruption = 0;
    guarding = true;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        previous_[i] = std::signal(kSignals[i], noteInterruption);
        if (previous_[i] == SIG_IGN) std::signal(kSignals[i], SIG_IGN);
    }
}

InterruptionGuard::~InterruptionGuard() {
    if (!restored_) restore();
}

void InterruptionGuard::throwIfInterrupted() const {
    if (const int signal = interruption; signal != 0) throw TableInterrupted(signal);
}

// Windows cannot hold a console event back as POSIX holds a signal: one whose handler is
// already running when the old handling is put back is still noted, and finish() sees it
// unless the handler is slower than the restoring.
void InterruptionGuard::restore() {
    guarding = false;
    for (std::size_t i = 0; i < kSignals.size(); ++i) std::signal(kSignals[i], previous_[i]);
    restored_ = true;
}

void InterruptionGuard::finish() {
    restore();
    throwIfInterrupted();
}

// A console program that Ctrl-C ends shows STATUS_CONTROL_C_EXIT to whoever started it.
void endAsInterrupted(const TableInterrupted&) {
    std::fflush(stdout);
    ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

}  // namespace statsstats
