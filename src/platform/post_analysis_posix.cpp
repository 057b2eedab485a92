/*
 * Runs the command as /bin/sh -c through posix_spawn, passing the environment and open descriptors
 * on, then waits for the child.
 */
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/post_analysis.hpp"
#include "platform/system_failure.hpp"

extern char** environ;

namespace statsstats::platform {

void runPostAnalysis(const std::string& command, const RunState::BatchFile& batchFile) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, so the signals the waiting run ignores are
    // reset to default in the child.
    for (const int signal : batchFile.signalsToResetInTheBatchFile()) sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    const std::string shell = "/bin/sh";
    char* const arguments[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                               const_cast<char*>(command.c_str()), nullptr};
    pid_t child = 0;
    const int error = posix_spawn(&child, shell.c_str(), nullptr, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns its error number instead of setting errno.
    if (error != 0)
        throw SystemFailure(error, "cannot start " + shell + ": " + std::strerror(error));
    int status = 0;
    // Retried when a signal cuts the wait short; the exit status is not looked at.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace statsstats::platform
