#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/worker_thread.hpp"

namespace statsstats::platform {

// The thread and the stack it runs on, mapped here rather than by the C library, which would
// keep it mapped for a thread to come once this one has ended.
struct WorkerThread::Running {
    std::function<void()> work;
    void* mapping = MAP_FAILED;
    std::size_t mappingBytes = 0;
    pthread_t thread{};

    ~Running() {
        if (mapping != MAP_FAILED) ::munmap(mapping, mappingBytes);
    }
};

namespace {

// The C library keeps a thread's own variables at the top of a stack it is given. The thread
// sanitizer's take most of a megabyte there.
#if defined(__SANITIZE_THREAD__)
constexpr std::size_t kSanitizerBytes = std::size_t{4} << 20;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr std::size_t kSanitizerBytes = std::size_t{4} << 20;
#else
constexpr std::size_t kSanitizerBytes = 0;
#endif
#else
constexpr std::size_t kSanitizerBytes = 0;
#endif
constexpr std::size_t kStackBytes = kWorkerStackBytes + kSanitizerBytes;

void* runWork(void* running) noexcept {
    static_cast<WorkerThread::Running*>(running)->work();
    return nullptr;
}

[[noreturn]] void fail(int error, const char* what) {
    throw std::system_error(error, std::generic_category(), what);
}

}  // namespace

WorkerThread::WorkerThread(std::function<void()> work) : running_(std::make_unique<Running>()) {
    Running& running = *running_;
    running.work = std::move(work);
    // A page below the stack that no access may touch: a stack that runs over faults there,
    // before it could reach other memory.
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    running.mappingBytes = kStackBytes + page;
    running.mapping = ::mmap(nullptr, running.mappingBytes, PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (running.mapping == MAP_FAILED) fail(errno, "cannot map a thread's stack");
    if (::mprotect(running.mapping, page, PROT_NONE) != 0) fail(errno, "cannot guard a stack");
    pthread_attr_t attributes;
    if (const int error = ::pthread_attr_init(&attributes)) fail(error, "pthread_attr_init");
    int error = ::pthread_attr_setstack(&attributes, static_cast<char*>(running.mapping) + page,
                                        kStackBytes);
    if (error == 0) error = ::pthread_create(&running.thread, &attributes, runWork, &running);
    ::pthread_attr_destroy(&attributes);
    if (error != 0) fail(error, "cannot start a thread");
}

WorkerThread::WorkerThread(WorkerThread&& other) noexcept = default;

WorkerThread::~WorkerThread() {
    join();
}

void WorkerThread::join() {
    if (!running_) return;
    ::pthread_join(running_->thread, nullptr);
    running_.reset();
}

}  // namespace statsstats::platform
