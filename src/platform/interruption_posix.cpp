#include <signal.h>

#include <csignal>
#include <cstdio>

#include "platform/interruption.hpp"

namespace statsstats {
namespace {

constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};

// The signal that arrived, or 0. A signal handler may only set a flag of this type; the
// writer looks at it between pieces and then cleans up in the ordinary way. The one piece of
// state the process shares with its handler.
volatile std::sig_atomic_t interruption = 0;

extern "C" void noteInterruption(int signal) {
    interruption = signal;
}

sigset_t signalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kSignals) sigaddset(&set, signal);
    return set;
}

}  // namespace

InterruptionGuard::InterruptionGuard() {
    interruption = 0;
    struct sigaction note {};
    note.sa_handler = noteInterruption;
    sigemptyset(&note.sa_mask);
    // No SA_RESTART: a write to a pipe nobody reads, or the open of a FIFO nobody opens, must
    // end when a signal comes, not carry on waiting.
    note.sa_flags = 0;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        struct sigaction previous {};
        sigaction(kSignals[i], nullptr, &previous);
        previous_[i] = previous.sa_handler;
        // A signal the run was started to ignore (a background job, nohup) stays ignored, and
        // is never caught, not even for an instant.
        if (previous.sa_handler != SIG_IGN) sigaction(kSignals[i], &note, nullptr);
    }
}

InterruptionGuard::~InterruptionGuard() {
    if (!restored_) restore();
}

void InterruptionGuard::throwIfInterrupted() const {
    if (const int signal = interruption; signal != 0) throw TableInterrupted(signal);
}

void InterruptionGuard::restore() {
    // With the signals held back, a signal cannot slip in between the last look at the flag and
    // the old handling: it stays pending, and is delivered under the old handling on unblocking.
    const sigset_t set = signalSet();
    sigset_t before;
    sigprocmask(SIG_BLOCK, &set, &before);
    for (std::size_t i = 0; i < kSignals.size(); ++i) std::signal(kSignals[i], previous_[i]);
    restored_ = true;
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

void InterruptionGuard::finish() {
    restore();
    throwIfInterrupted();
}

void endAsInterrupted(const TableInterrupted& interrupted) {
    std::fflush(stdout);
    std::signal(interrupted.signal, SIG_DFL);
    std::raise(interrupted.signal);
}

}  // namespace statsstats
