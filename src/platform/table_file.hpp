// Putting a new summary table in place of the old one: never half-written, never lost.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/interruption.hpp"

namespace statsstats {

// Receives a file's bytes in pieces.
using TableSink = std::function<void(std::string_view)>;

// Writes what `produce` hands to its sink into `tableFile`, as text in the platform's
// convention (each line feed ends a line the platform's way), so that the file is replaced
// only by a complete new one and never lost:
//
// - Where `tableFile` is missing or a regular file this process may write, the pieces go to a
//   temporary file beside it (beside where its symbolic links lead), which is flushed to disk,
//   closed and renamed onto it, and the folder then flushed. The new file keeps the old one's
//   read, write and execute permissions; a link stays a link.
// - Where the system refuses, for want of permission, to create the temporary file beside a
//   writable table (a folder this process may not write) or, on POSIX, to rename it onto the
//   table (a folder whose sticky bit keeps another user's table), the table is written in
//   place over its old bytes; if that fails, the bytes overwritten are put back. `produce` is
//   then called a second time. On Windows a refused rename (another program holds the table
//   open) is a failure.
// - A device, a pipe or any other file that is not regular is written in place, as a plain
//   open for writing would.
// - A loop of links, a table this process may not write, or a temporary file that cannot be
//   created for any other reason (a full disk, no inodes left, a name too long) is a failure.
//
// On any failure std::runtime_error says what failed, naming `tableFile`; an exception from
// `produce` passes through. Either way the temporary file is removed and an existing table
// stays as it was. SIGINT, SIGTERM and SIGHUP (Ctrl-C, Ctrl-Break) are caught while it writes,
// and end any wait (for a FIFO's reader, say): the old table is kept as on a failure and
// TableInterrupted thrown; one that arrives after the new table was put in place throws
// TableInterrupted too.
void replaceTableFile(const std::string& tableFile,
                      const std::function<void(const TableSink&)>& produce);

}  // namespace statsstats
