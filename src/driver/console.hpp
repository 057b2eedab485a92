// What the run writes on the console: the report on standard output, messages on standard error.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "platform/console.hpp"
#include "statslog/read_stats_log.hpp"

namespace statsstats {

// Writes `program`, ": " and `message` as one line on `err`.
void printError(platform::ConsoleStream& err, const std::string& message,
                std::string_view program = "statsstats");

// Whether `e` says that memory ran out: std::bad_alloc's own words say nothing to a user.
bool isOutOfMemory(const std::exception& e);

// The console report: fixed labels, values written as the table writes them. Remembers the
// first write that failed, so that the run can say why once its table is written.
class ConsoleReport {
  public:
    explicit ConsoleReport(platform::ConsoleStream& out) : out_(out) {}

    // A label, its value, a line end, then a flush.
    void line(const char* label, std::string_view value);
    void line(const char* label, std::int64_t value) { line(label, std::to_string(value)); }
    void line(const char* label, std::size_t value) { line(label, std::to_string(value)); }
    void realLine(const char* label, double value);

    // Text without a line end or flush: the two halves of the reading line.
    void write(std::string_view text);
    // Ends a half-written line, so that a message on stderr does not land inside it.
    void endLine() { line("", ""); }

    // Why the report could not be written, or "" if it was.
    const std::string& failure() const { return failure_; }

  private:
    void check(const std::string& failure);

    platform::ConsoleStream& out_;
    std::string failure_;
};

// Reports the short lines of a log on `err` (nowhere if null): the first twenty one by one, in
// log order, then, at finish(), the total. A damaged log of millions of lines would otherwise
// bury the console.
class ShortLineWarnings {
  public:
    static constexpr std::uint64_t kShown = 20;

    ShortLineWarnings(platform::ConsoleStream* err, const std::string& path,
                      std::string_view program = "statsstats")
        : err_(err), path_(path), program_(program) {}

    void operator()(const ShortLine& line);
    // Counts `count` more that come after every one shown.
    void countMore(std::uint64_t count) { count_ += count; }
    void finish() const;
    // How many there were.
    std::uint64_t count() const { return count_; }

  private:
    platform::ConsoleStream* err_;
    std::string path_;
    std::string_view program_;
    std::uint64_t count_ = 0;
};

}  // namespace statsstats
