#include "driver/console.hpp"

#include <cerrno>
#include <cstring>
#include <new>

#include "summary/real_format.hpp"

namespace statsstats {

void printError(std::FILE* err, const std::string& message) {
    std::fprintf(err, "statsstats: %s\n", message.c_str());
}

bool isOutOfMemory(const std::exception& e) {
    return dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
}

void ConsoleReport::line(const char* label, std::string_view value) {
    write(label);
    write(value);
    write("\n");
    check(std::fflush(out_) == 0);
}

void ConsoleReport::realLine(const char* label, double value) {
    line(label, formatReal(value));
}

void ConsoleReport::write(std::string_view text) {
    check(std::fwrite(text.data(), 1, text.size(), out_) == text.size());
}

void ConsoleReport::check(bool written) {
    if (!written && failure_.empty()) failure_ = std::strerror(errno);
}

void ShortLineWarnings::operator()(const ShortLine& line) {
    if (++count_ > kShown || err_ == nullptr) return;
    printError(err_, "warning: '" + path_ + "' line " + std::to_string(line.lineNumber) + " has " +
                         std::to_string(line.columns) + " columns, expected 196; line skipped");
}

void ShortLineWarnings::finish() const {
    if (count_ <= kShown || err_ == nullptr) return;
    printError(err_, "warning: '" + path_ + "' has " + std::to_string(count_) +
                         " lines with fewer than 196 columns, all skipped; only the first " +
                         std::to_string(kShown) + " are shown above");
}

}  // namespace statsstats
