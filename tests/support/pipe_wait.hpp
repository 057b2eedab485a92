// Whether a process of a test waits on a pipe: POSIX only.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace statsstats::testing {

// Whether the process is waiting in the kernel for a pipe: for a FIFO's reader to open it, or
// for room in it. Where the system does not say, after a second of waiting.
inline bool waitsForAPipe(pid_t process) {
    std::ifstream wchan("/proc/" + std::to_string(process) + "/wchan");
    std::string where;
    if (!(wchan >> where) || where == "0") {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        return true;
    }
    return where.find("partner") != std::string::npos || where.find("pipe") != std::string::npos;
}

}  // namespace statsstats::testing
