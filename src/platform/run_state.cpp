/*
 * Construction and destruction call the platform's setUp and putBack. TableWriting restores the
 * previous handling once, then reads the noted signal.
 */
#include "platform/run_state.hpp"

namespace statsstats::platform {

RunState::RunState() {
    setUp();
}

RunState::~RunState() {
    putBack();
}

RunState::TableWriting::~TableWriting() {
    if (!restored_) restore();
}

void RunState::TableWriting::throwIfInterrupted() const {
    if (const int signal = notedSignal(); signal != 0) throw Interrupted(signal);
}

int RunState::TableWriting::finish() {
    restore();
    return notedSignal();
}

}  // namespace statsstats::platform
