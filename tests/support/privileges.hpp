// Whether the tests run as a user whom file permissions do not stop.
#pragma once

#if !defined(_WIN32)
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

}  // namespace statsstats::testing
