// A directory with a summary table in it, for the tests of replacing the table.
#pragma once

#include <set>
#include <string>

#include "platform/table_file.hpp"
#include "support/error_of.hpp"
#include "support/temp_dir.hpp"

namespace statsstats::testing {

class TableFile : public TempDir {
  protected:
    std::string table() const { return (dir_ / "statsstatslog.csv").string(); }

    // Replaces the table with `content`, handed over in two pieces.
    void replaceWith(const std::string& content) const {
        platform::replaceTableFile(table(), [&](const platform::FileSink& sink) {
            sink(std::string_view(content).substr(0, content.size() / 2));
            sink(std::string_view(content).substr(content.size() / 2));
        });
    }

    const std::set<std::string> kOnlyTheTable = {"statsstatslog.csv"};
};

}  // namespace statsstats::testing
