#include "driver/console.hpp"

#include <new>

#include "statslog/stats_record.hpp"
#include "summary/real_format.hpp"

namespace statsstats {

void printError(platform::ConsoleStream& err, const std::string& message) {
    // Nowhere left to say that the message was lost.
    err.write("statsstats: " + message + "\n");
}

bool isOutOfMemory(const std::exception& e) {
    return dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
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
    check(out_.flush());
}

void ConsoleReport::write(std::string_view text) {
    check(out_.write(text));
}

void ConsoleReport::check(const std::string& failure) {
    if (failure_.empty()) failure_ = failure;
}

void ShortLineWarnings::shortLine(const ShortLine& line) {
    if (++count_ <= kShown) shown_.push_back(line);
}

void ShortLineWarnings::print(platform::ConsoleStream& err) const {
    const std::string expected = std::to_string(kColumnCount);
    for (const ShortLine& line : shown_) {
        printError(err, "warning: '" + path_ + "' line " + std::to_string(line.lineNumber) +
                            " has " + std::to_string(line.columns) + " columns, expected " +
                            expected + "; line skipped");
    }
    if (count_ <= kShown) return;
    printError(err, "warning: '" + path_ + "' has " + std::to_string(count_) +
                        " lines with fewer than " + expected +
                        " columns, all skipped; only the "
                        "first " +
                        std::to_string(kShown) + " are shown above");
}

}  // namespace statsstats
