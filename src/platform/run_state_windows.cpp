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
// arrived (or 0), and whether the table's phase stands.
std::atomic<int> interruption{0};
std::atomic<bool> writingTheTable{false};

// While the batch file runs, Ctrl-C and Ctrl-Break are its to answer ("Terminate batch
// job?"); the run waits for it, as a POSIX run does.
BOOL WINAPI leaveToTheBatchFile(DWORD) {
    return TRUE;
}

// Closing the console window (or logging off) ends the process once its handlers return, after
// a few seconds at most: while the table's phase stands, the writer gets that time to remove its
// temporary file or put the old bytes back, and ends the process itself.
BOOL WINAPI waitForTheWriter(DWORD event) {
    if (event != CTRL_CLOSE_EVENT && event != CTRL_LOGOFF_EVENT && event != CTRL_SHUTDOWN_EVENT) {
        return FALSE;
    }
    interruption = SIGBREAK;
    for (int waited = 0; writingTheTable && waited < 4000; waited += 50) Sleep(50);
    return TRUE;
}

extern "C" void noteInterruption(int signal) {
    interruption = signal;
    // The runtime puts the default handling back before it calls a handler: while the phase
    // stands, a second Ctrl-C must be noted as well.
    if (writingTheTable) std::signal(signal, noteInterruption);
}

}  // namespace

// Windows raises no signal for a failed write, and the console is written in characters, not
// in its code page (see ConsoleStream): nothing to set up.
void RunState::setUp() {}

void RunState::putBack() {
    // Whatever is buffered goes before the batch file's output.
    std::fflush(nullptr);
}

RunState::BatchFile::BatchFile(RunState& state) : state_(state) {
    state_.putBack();
    SetConsoleCtrlHandler(leaveToTheBatchFile, TRUE);
}

RunState::BatchFile::~BatchFile() {
    SetConsoleCtrlHandler(leaveToTheBatchFile, FALSE);
    state_.setUp();
}

// A console program that Ctrl-C ends shows STATUS_CONTROL_C_EXIT to whoever started it.
void RunState::endAsKilledBy(int) {
    putBack();
    ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

RunState::TableWriting::TableWriting(RunState&) {
    interruption = 0;
    writingTheTable = true;
    SetConsoleCtrlHandler(waitForTheWriter, TRUE);
    for (std::size_t i = 0; i < kInterruptions.size(); ++i) {
        previous_[i] = std::signal(kInterruptions[i], noteInterruption);
        if (previous_[i] == SIG_IGN) std::signal(kInterruptions[i], SIG_IGN);
    }
}

int RunState::TableWriting::notedSignal() {
    return interruption;
}

// Windows cannot hold a console event back as POSIX holds a signal: one whose handler is
// already running when the old handling is put back is still noted, and finish() sees it unless
// the handler is slower than the restoring.
void RunState::TableWriting::restore() {
    writingTheTable = false;
    SetConsoleCtrlHandler(waitForTheWriter, FALSE);
    for (std::size_t i = 0; i < kInterruptions.size(); ++i) {
        std::signal(kInterruptions[i], previous_[i]);
    }
    restored_ = true;
}

}  // namespace statsstats::platform
