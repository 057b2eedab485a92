#include "platform/run_state.hpp"

#include <gtest/gtest.h>

#include <csignal>

namespace statsstats {
namespace {

// A signal noted after the writer's last look is not lost when the old handling is put back:
// finishing reports it. (That none can slip in while the handling changes, the signals being
// held back meanwhile, no test in one process can show.)
TEST(TableWriting, ReportsASignalThatCameJustBeforeTheEnd) {
    platform::RunState state;
    platform::RunState::TableWriting writing(state);
    writing.throwIfInterrupted();
    std::raise(SIGTERM);
    EXPECT_EQ(writing.finish(), SIGTERM);
}

}  // namespace
}  // namespace statsstats
