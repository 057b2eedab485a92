#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdio>

#include "platform/run_state.hpp"

namespace statsstats::platform {
namespace {

// Ctrl-C and Ctrl-Break reach the program as SIGINT and SIGBREAK, from the C runtime's own
// console handler, on a thread of their own; SIGTERM only from raise().
constexpr std::array<int, 3> kInterruptions = {SIGINT, SIGBREAK, SIGTERM};

// What the process shares with the handlers, which run on threads of their own: the signal that
// arrived (or 0), whether the guard stands, and the console's code page to put back should
// Ctrl-C end the run where nothing catches it.
std::atomic<int> interruption{0};
std::atomic<bool> guarding{false};
std::atomic<unsigned> codePageToPutBack{0};

extern "C" void noteInterruption(int signal) {
    interruption = signal;
    // The runtime puts the default handling back before it calls a handler: while the guard
    // stands, a second Ctrl-C must be noted as well.
    if (guarding) std::signal(signal, noteInterruption);
}

BOOL WINAPI putBackTheCodePage(DWORD) {
    if (const unsigned codePage = codePageToPutBack.exchange(0); codePage != 0) {
        SetConsoleOutputCP(codePage);
    }
    return FALSE;  // the run still ends as Ctrl-C ends it
}

}  // namespace

// Windows raises no signal for a failed write; what is left to set up is the console's code
// page, where there is a console.
void RunState::setUp() {
    previousCodePage_ = GetConsoleOutputCP();
    if (previousCodePage_ == 0) return;
    codePageToPutBack = previousCodePage_;
    SetConsoleCtrlHandler(putBackTheCodePage, TRUE);
    SetConsoleOutputCP(CP_UTF8);
}

void RunState::putBack() {
    // What is already written is shown in UTF-8 still.
    std::fflush(nullptr);
    if (previousCodePage_ == 0) return;
    SetConsoleCtrlHandler(putBackTheCodePage, FALSE);
    codePageToPutBack = 0;
    SetConsoleOutputCP(previousCodePage_);
}

// A console program that Ctrl-C ends shows STATUS_CONTROL_C_EXIT to whoever started it.
void RunState::endBy(int) {
    putBack();
    ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

InterruptionGuard::InterruptionGuard() {
    interruption = 0;
    guarding = true;
    for (std::size_t i = 0; i < kInterruptions.size(); ++i) {
        previous_[i] = std::signal(kInterruptions[i], noteInterruption);
        if (previous_[i] == SIG_IGN) std::signal(kInterruptions[i], SIG_IGN);
    }
}

int InterruptionGuard::caughtSignal() {
    return interruption;
}

// Windows cannot hold a console event back as POSIX holds a signal: one whose handler is
// already running when the old handling is put back is still noted, and finish() sees it unless
// the handler is slower than the restoring.
void InterruptionGuard::restore() {
    guarding = false;
    for (std::size_t i = 0; i < kInterruptions.size(); ++i) {
        std::signal(kInterruptions[i], previous_[i]);
    }
    restored_ = true;
}

}  // namespace statsstats::platform
