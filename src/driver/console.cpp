#include "driver/console.hpp"

#include <new>
#include <stdexcept>

#include "platform/system_failure.hpp"
#include "statslog/stats_record.hpp"
#include "summary/real_format.hpp"

namespace statsstats {

bool isOutOfMemory(const std::exception& e) {
    return dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
}

std::string reasonOf(const std::exception& e) {
    return isOutOfMemory(e) ? platform::kOutOfMemory : e.what();
}

// The report goes on after a failed write, as the table is still to be written.
template <class Action>
void ConsoleReport::attempt(Action action) {
    try {
        action();
    } catch (const platform::SystemFailure& e) {
        if (failure_.empty()) failure_ = e.what();
    }
}

void ConsoleReport::line(const char* label, std::string_view value) {
    write(label);
    write(value);
    write("\n");
    flush();
}

void ConsoleReport::realLine(const char* label, double value) {
    line(label, formatReal(value));
}

void ConsoleReport::flush() {
    attempt([&] { out_.flush(); });
}

void ConsoleReport::write(std::string_view text) {
    attempt([&] { out_.write(text); });
}

void ConsoleReport::checkWritten() const {
    if (!failure_.empty()) {
        throw std::runtime_error("cannot write the console report to standard output: " + failure_);
    }
}

void ShortLineWarnings::shortLine(const ShortLine& line) {
    if (++count_ <= kShown) shown_.push_back(line);
}

void ShortLineWarnings::print(Messages& messages) const {
    const std::string expected = std::to_string(kColumnCount);
    for (const ShortLine& line : shown_) {
        messages.print("warning: '" + path_ + "' line " + std::to_string(line.lineNumber) +
                       " has " + std::to_string(line.columns) + " columns, expected " + expected +
                       "; line skipped");
    }
    if (count_ <= kShown) return;
    messages.print("warning: '" + path_ + "' has " + std::to_string(count_) +
                   " lines with fewer than " + expected +
                   " columns, all skipped; only the "
                   "first " +
                   std::to_string(kShown) + " are shown above");
}

}  // namespace statsstats
