#include "driver/console.hpp"

#include <new>

#include "summary/real_format.hpp"

namespace statsstats {

void printError(platform::ConsoleStream& err, const std::string& message,
                std::string_view program) {
    // Nowhere left to say that the message was lost.
    err.write(std::string(program) + ": " + message + "\n");
}

bool isOutOfMemory(const std::exception& e) {
    return dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
}

void ConsoleReport::line(const char* label, std::string_view value) {
    write(label);
    write(value);
    write("\n");
    check(out_.flush());
}

void ConsoleReport::realLine(const char* label, double value) {
    line(label, formatReal(value));
}

void ConsoleReport::write(std::string_view text) {
    check(out_.write(text));
}

void ConsoleReport::check(const std::string& failure) {
    if (failure_.empty()) failure_ = failure;
}

void ShortLineWarnings::operator()(const ShortLine& line) {
    if (++count_ > kShown || err_ == nullptr) return;
    printError(*err_,
               "warning: '" + path_ + "' line " + std::to_string(line.lineNumber) + " has " +
                   std::to_string(line.columns) + " columns, expected 196; line skipped",
               program_);
}

void ShortLineWarnings::finish() const {
    if (count_ <= kShown || err_ == nullptr) return;
    printError(*err_,
               "warning: '" + path_ + "' has " + std::to_string(count_) +
                   " lines with fewer than 196 columns, all skipped; only the first " +
                   std::to_string(kShown) + " are shown above",
               program_);
}

}  // namespace statsstats
