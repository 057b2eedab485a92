#include "platform/run_state.hpp"

namespace statsstats::platform {

RunState::RunState() {
    setUp();
}

RunState::~RunState() {
    putBack();
}

InterruptionGuard::~InterruptionGuard() {
    if (!restored_) restore();
}

void InterruptionGuard::throwIfInterrupted() const {
    if (const int signal = caughtSignal(); signal != 0) throw Interrupted(signal);
}

int InterruptionGuard::finish() {
    restore();
    return caughtSignal();
}

}  // namespace statsstats::platform
