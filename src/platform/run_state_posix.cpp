#include <signal.h>

#include <algorithm>
#include <csignal>
#include <cstdio>

#include "platform/run_state.hpp"

namespace statsstats::platform {
namespace {

constexpr std::array<int, 3> kInterruptions = {SIGINT, SIGTERM, SIGHUP};

// The signal that arrived while the table was written, or 0: the one piece of state the process
// shares with its handler, which may only set a flag of this type.
volatile std::sig_atomic_t interruption = 0;

extern "C" void noteInterruption(int signal) {
    interruption = signal;
}

}  // namespace

void RunState::setUp() {
    previousPipe_ = std::signal(SIGPIPE, SIG_IGN);
    previousFileSize_ = std::signal(SIGXFSZ, SIG_IGN);
}

void RunState::putBack() {
    // Whatever is still buffered meets a closed pipe as an error, not as SIGPIPE.
    std::fflush(nullptr);
    std::signal(SIGPIPE, previousPipe_);
    std::signal(SIGXFSZ, previousFileSize_);
}

RunState::BatchFile::BatchFile(RunState& state) : state_(state) {
    state_.putBack();
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (const int signal : {SIGINT, SIGQUIT}) {
        struct sigaction previous {};
        sigaction(signal, &ignore, &previous);
        if (previous.sa_handler != SIG_IGN) toReset_.push_back(signal);
    }
}

// What the run was given was the default or ignoring: nothing else survives starting a program.
RunState::BatchFile::~BatchFile() {
    for (const int signal : {SIGINT, SIGQUIT}) {
        const bool atDefault =
            std::find(toReset_.begin(), toReset_.end(), signal) != toReset_.end();
        std::signal(signal, atDefault ? SIG_DFL : SIG_IGN);
    }
    state_.setUp();
}

void RunState::endAsKilledBy(int signal) {
    putBack();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

RunState::TableWriting::TableWriting(RunState&) {
    interruption = 0;
    struct sigaction note {};
    note.sa_handler = noteInterruption;
    sigemptyset(&note.sa_mask);
    note.sa_flags = 0;  // no SA_RESTART: see TableWriting
    for (std::size_t i = 0; i < kInterruptions.size(); ++i) {
        struct sigaction previous {};
        sigaction(kInterruptions[i], nullptr, &previous);
        previous_[i] = previous.sa_handler;
        // An ignored signal is never caught, not even for an instant.
        if (previous.sa_handler != SIG_IGN) sigaction(kInterruptions[i], &note, nullptr);
    }
}

int RunState::TableWriting::notedSignal() {
    return interruption;
}

void RunState::TableWriting::restore() {
    // Held back meanwhile, a signal cannot slip in between the writer's last look and the old
    // handling: it stays pending, and is delivered under the old handling.
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : kInterruptions) sigaddset(&held, signal);
    sigset_t before;
    sigprocmask(SIG_BLOCK, &held, &before);
    for (std::size_t i = 0; i < kInterruptions.size(); ++i) {
        std::signal(kInterruptions[i], previous_[i]);
    }
    restored_ = true;
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace statsstats::platform
