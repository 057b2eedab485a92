// A directory with a summary table in it, for the tests of replacing the table.
#pragma once

#include <exception>
#include <functional>
#include <set>
#include <string>

#include "platform/file_replacement.hpp"
#include "platform/run_state.hpp"
#include "support/error_of.hpp"
#include "support/temp_dir.hpp"

namespace statsstats::testing {

class TableFile : public TempDir {
  protected:
    std::string table() const { return (dir_ / "statsstatslog.csv").string(); }

    // Replaces the table as the run does, in a table's phase: `produce` writes the new table,
    // which is then committed, and a failure of its own is handed to abandon(). Returns the
    // signal noted meanwhile, which outranks any failure; else throws the failure.
    int replaceThrough(const std::function<void(platform::FileReplacement&)>& produce) const {
        return replaceThrough({table(), "summary table", "the old table"}, produce);
    }
    int replaceThrough(const platform::ReplacedFile& file,
                       const std::function<void(platform::FileReplacement&)>& produce) const {
        platform::RunState state;
        platform::RunState::TableWriting writing(state);
        try {
            platform::FileReplacement replacement(file, writing);
            try {
                produce(replacement);
                replacement.commit();
            } catch (const std::exception& e) {
                replacement.abandon(e);
                throw;
            }
        } catch (const std::exception&) {
            if (const int signal = writing.finish(); signal != 0) return signal;
            throw;
        }
        return writing.finish();
    }

    // Replaces the table with `content`, handed over in two pieces.
    void replaceWith(const std::string& content) const {
        replaceThrough([&](platform::FileReplacement& file) {
            file.write(std::string_view(content).substr(0, content.size() / 2));
            file.write(std::string_view(content).substr(content.size() / 2));
        });
    }

    const std::set<std::string> kOnlyTheTable = {"statsstatslog.csv"};
};

}  // namespace statsstats::testing
