// What the run writes on the console: the report on standard output, messages on standard error.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "driver/program.hpp"
#include "platform/console.hpp"
#include "statslog/read_stats_log.hpp"

namespace statsstats {

// What a failure says to the user: kOutOfMemory where memory ran out, whose own words say
// nothing; else what() as it stands.
std::string reasonOf(const std::exception& e);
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
    // Shows what has been written so far, before a message on stderr.
    void flush();

    // Throws std::runtime_error, saying why, where a part of the report could not be written.
    void checkWritten() const;

  private:
    template <class Action>
    void attempt(Action action);

    platform::ConsoleStream& out_;
    std::string failure_;  // the first
};

// The short lines of a log as the console shows them: the first twenty one by one, in log order,
// then their total. A damaged log of millions of lines would otherwise bury the console. They
// are gathered while the log is read and shown once the reading line is complete, so that none
// lands inside it.
class ShortLineWarnings : public ShortLineSink {
  public:
    static constexpr std::uint64_t kShown = 20;

    explicit ShortLineWarnings(const std::string& path) : path_(path) {}

    std::uint64_t takesOneByOne() const override { return kShown; }
    void shortLine(const ShortLine& line) override;
    void moreShortLines(std::uint64_t count) override { count_ += count; }

    bool empty() const { return count_ == 0; }
    // Says the warnings gathered, then their total where some were not shown.
    void print(Messages& messages) const;

  private:
    std::string path_;
    std::vector<ShortLine> shown_;
    std::uint64_t count_ = 0;
};

}  // namespace statsstats
