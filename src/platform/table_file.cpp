#include "platform/table_file.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <utility>

#include "platform/file_access.hpp"

namespace statsstats {
namespace {

using file_access::SystemFailure;
using file_access::Target;

class TableFileWriter {
  public:
    TableFileWriter(const std::string& tableFile, const InterruptionGuard& guard)
        : tableFile_(tableFile), guard_(guard) {}

    void replace(const std::function<void(const TableSink&)>& produce) {
        const Target target =
            attempt("cannot look it up", [&] { return file_access::examine(tableFile_); });
        where_ = target.path == tableFile_ ? "it" : "'" + target.path + "' (where it leads)";
        if (target.kind == Target::Kind::regularFile && !target.notWritable.empty()) {
            throw failure("cannot open " + where_ + " for writing: " + target.notWritable);
        }
        if (target.kind == Target::Kind::other) {
            writeInPlace(target, produce);
            return;
        }
        file_access::File temporary;
        std::string temporaryPath;
        try {
            temporary = createTemporaryBeside(target.path, temporaryPath);
        } catch (const SystemFailure& e) {
            guard_.throwIfInterrupted();
            if (target.kind == Target::Kind::missing || !file_access::permissionRefused(e)) {
                throw failure("cannot create its temporary file '" + temporaryPath +
                              "': " + e.reason);
            }
            // A table the user may write in a folder the user may not: written as a plain open
            // for writing would, but able to put its old bytes back.
            writeInPlace(target, produce);
            return;
        }
        if (!writeTemporary(std::move(temporary), temporaryPath, target, produce)) {
            // The rename was refused, yet the table is the user's to write (a folder whose
            // sticky bit keeps another user's table): in place.
            writeInPlace(target, produce);
        }
    }

  private:
    // Runs `action`, turning the system's refusal into a failure to write the table, unless a
    // signal came meanwhile (and perhaps cut the call short): then the run is interrupted.
    template <class Action>
    auto attempt(const std::string& what, Action action) const -> decltype(action()) {
        try {
            return action();
        } catch (const SystemFailure& e) {
            guard_.throwIfInterrupted();
            throw failure(what + ": " + e.reason);
        }
    }

    std::runtime_error failure(const std::string& what) const {
        return std::runtime_error("cannot write summary table '" + tableFile_ + "': " + what);
    }

    static file_access::File createTemporaryBeside(const std::string& path,
                                                   std::string& temporaryPath) {
        std::random_device entropy;
        for (int attempt = 0;; ++attempt) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(entropy()));
            temporaryPath = path + suffix;
            try {
                return file_access::createNew(temporaryPath);  // never an existing file
            } catch (const SystemFailure& e) {
                if (!file_access::alreadyExists(e) || attempt == 100) throw;
            }
        }
    }

    // Hands the pieces to `file` with the platform's line ends, looking for a signal before
    // each call that may wait.
    TableSink sinkInto(file_access::File& file, const std::string& name) const {
        return [this, &file, name](std::string_view piece) {
            const auto lookForASignal = [this] { guard_.throwIfInterrupted(); };
            const std::string_view lineEnd = file_access::textLineEnd();
            attempt("cannot write " + name, [&] {
                if (lineEnd == "\n") return file.write(piece, lookForASignal);
                std::string text;
                text.reserve(piece.size() + piece.size() / 64);
                for (const char c : piece) {
                    if (c == '\n') {
                        text += lineEnd;
                    } else {
                        text += c;
                    }
                }
                file.write(text, lookForASignal);
            });
        };
    }

    // Writes the table into the temporary file and renames it onto the target. Returns false,
    // having removed the temporary file, when the rename was refused but the table may be
    // written in place.
    bool writeTemporary(file_access::File opened, const std::string& temporaryPath,
                        const Target& target,
                        const std::function<void(const TableSink&)>& produce) const {
        // Removed again unless it became the table; closed before that, as Windows removes no
        // file that is open.
        struct Removal {
            const std::string& path;
            bool keep = false;
            ~Removal() {
                if (!keep) file_access::removeFile(path);
            }
        } removal{temporaryPath};
        file_access::File temporary = std::move(opened);
        const std::string name = "'" + temporaryPath + "'";
        if (target.kind == Target::Kind::regularFile) {
            file_access::copyPermissions(target.path, temporaryPath);
        }
        produce(sinkInto(temporary, name));
        guard_.throwIfInterrupted();
        // On disk before the rename: after a power loss the table is the old one or the new
        // one, never an empty file.
        attempt("cannot flush " + name + " to disk", [&] { temporary.flushToDisk(); });
        attempt("cannot close " + name, [&] { temporary.close(); });
        // A signal during the flush: the old table stays.
        guard_.throwIfInterrupted();
        try {
            file_access::moveOnto(temporaryPath, target.path);
        } catch (const SystemFailure& e) {
            guard_.throwIfInterrupted();
            if (target.kind == Target::Kind::regularFile &&
                file_access::renameRefusedButWritable(e)) {
                return false;
            }
            throw failure("cannot rename " + name + " to " + where_ + ": " + e.reason);
        }
        removal.keep = true;
        file_access::syncFolderOf(target.path);
        return true;
    }

    // Writes the table straight into the target, over its old bytes, as a plain open for
    // writing would. A regular file is cut to the table's length at the end; should anything
    // fail before, the bytes overwritten so far are put back from a copy read first. Putting
    // back writes no further than the failed writing got, so that a file size limit that
    // stopped the one does not stop the other.
    void writeInPlace(const Target& target,
                      const std::function<void(const TableSink&)>& produce) const {
        const bool regular = target.kind == Target::Kind::regularFile;
        std::string old;
        if (regular) {
            old = attempt("cannot read " + where_ + " to keep its old content",
                          [&] { return file_access::readWhole(target.path); });
        }
        // A signal that came before the open would not cut its wait for a FIFO's reader short.
        guard_.throwIfInterrupted();
        file_access::File file = attempt("cannot open " + where_ + " for writing",
                                         [&] { return file_access::openInPlace(target.path); });
        try {
            produce(sinkInto(file, where_));
            guard_.throwIfInterrupted();
            if (regular) {
                attempt("cannot cut " + where_ + " to length",
                        [&] { file.truncate(file.written()); });
            }
            attempt("cannot flush " + where_ + " to disk", [&] { file.flushToDisk(); });
            attempt("cannot close " + where_, [&] { file.close(); });
        } catch (const std::exception& cause) {
            if (!regular) throw;
            const std::uint64_t overwritten = file.written();
            file = file_access::File();
            std::string notPutBack;
            try {
                file_access::File again = file_access::openInPlace(target.path);
                again.write(std::string_view(old).substr(
                    0, static_cast<std::size_t>(std::min<std::uint64_t>(overwritten, old.size()))));
                if (overwritten > old.size()) again.truncate(old.size());
                again.flushToDisk();
                again.close();
            } catch (const SystemFailure& e) {
                notPutBack = e.reason;
            }
            // An interruption ends the run whatever became of the old bytes.
            if (notPutBack.empty() || dynamic_cast<const TableInterrupted*>(&cause) != nullptr) {
                throw;
            }
            throw std::runtime_error(std::string(cause.what()) +
                                     "; and its old content could not be put back: " + notPutBack);
        }
    }

    const std::string& tableFile_;
    const InterruptionGuard& guard_;
    std::string where_;  // how messages name the file replaced
};

}  // namespace

void replaceTableFile(const std::string& tableFile,
                      const std::function<void(const TableSink&)>& produce) {
    InterruptionGuard guard;
    try {
        TableFileWriter(tableFile, guard).replace(produce);
    } catch (const TableInterrupted&) {
        throw;
    } catch (...) {
        guard.finish();  // a signal that came meanwhile ends the run, not the failure
        throw;
    }
    guard.finish();
}

}  // namespace statsstats
