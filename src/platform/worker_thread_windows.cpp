#include <process.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>

#include "platform/worker_thread.hpp"

namespace statsstats::platform {

// Windows gives a thread's stack back when the thread ends.
struct WorkerThread::Running {
    std::function<void()> work;
    HANDLE thread = nullptr;
};

namespace {

unsigned __stdcall runWork(void* running) noexcept {
    static_cast<WorkerThread::Running*>(running)->work();
    return 0;
}

}  // namespace

WorkerThread::WorkerThread(std::function<void()> work) : running_(std::make_unique<Running>()) {
    running_->work = std::move(work);
    // The size reserved for the stack, not merely its first commitment: the default reserve is
    // the .exe's (1 MiB).
    const std::uintptr_t thread =
        ::_beginthreadex(nullptr, static_cast<unsigned>(kWorkerStackBytes), runWork, running_.get(),
                         STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == 0) {
        throw std::system_error(errno, std::generic_category(), "cannot start a thread");
    }
    running_->thread = reinterpret_cast<HANDLE>(thread);
}

WorkerThread::WorkerThread(WorkerThread&& other) noexcept = default;

WorkerThread::~WorkerThread() {
    join();
}

void WorkerThread::join() {
    if (!running_) return;
    ::WaitForSingleObject(running_->thread, INFINITE);
    ::CloseHandle(running_->thread);
    running_.reset();
}

}  // namespace statsstats::platform
