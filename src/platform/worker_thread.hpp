// Threads for the run's own work on every core (reading parts of the log, building rows), each
// with a small stack. One implementation per platform (worker_thread_posix.cpp,
// worker_thread_windows.cpp).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace statsstats::platform {

// The work needs little stack: no buffer of size lives on it, and a line's parse or a row's
// statistics and text go a few calls deep. The system's default, 8 MiB on Linux, would cost that
// much address space for each thread, which the C library moreover keeps once the thread has
// ended: under a `ulimit -v` the run on every core would then need more than one reader does.
// This leaves ample room for the sanitizers' larger frames.
inline constexpr std::size_t kWorkerStackBytes = std::size_t{256} << 10;

// Runs `work` on a thread of its own, started at once, with a stack of kWorkerStackBytes that
// is given back to the system once the thread is joined. `work` must not throw. Throws
// std::system_error where the system can start no thread or has no memory for one.
class WorkerThread {
  public:
    explicit WorkerThread(std::function<void()> work);
    WorkerThread(WorkerThread&& other) noexcept;
    WorkerThread& operator=(WorkerThread&&) = delete;
    // Joins the thread, if join() has not.
    ~WorkerThread();

    // Waits for the work to end.
    void join();

    struct Running;

  private:
    std::unique_ptr<Running> running_;
};

}  // namespace statsstats::platform
