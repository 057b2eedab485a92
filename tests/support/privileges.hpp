// Whether the tests run as a user whom file permissions do not stop, and a way to run a part of
// a test as one whom they do.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#if !defined(_WIN32)
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace statsstats::testing {

// Root reads and writes files whatever their permissions say; the Windows tests never run with
// such rights.
inline bool runsAsRoot() {
#if defined(_WIN32)
    return false;
#else
    return ::geteuid() == 0;
#endif
}

// Runs `body` as a user whom permissions stop: as root, in a child process that has become
// nobody, after `dir` was given to nobody; otherwise here. The child's failed expectations are
// printed by the child and fail the test here.
inline void asOrdinaryUser(const std::filesystem::path& dir, const std::function<void()>& body) {
#if defined(_WIN32)
    (void)dir;
    body();
#else
    if (!runsAsRoot()) {
        body();
        return;
    }
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::chown(dir.c_str(), kNobody, kNobody), 0);
    std::fflush(stdout);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int status = 2;
        if (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0) {
            try {
                body();
                status = ::testing::Test::HasFailure() ? 1 : 0;
            } catch (...) {
                status = 3;
            }
        }
        std::fflush(stdout);
        ::_exit(status);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the part run as nobody failed (wait status " << status
        << "; 2: could not become nobody, 3: an exception)";
#endif
}

}  // namespace statsstats::testing
