/*
 * Walks the arguments with one index: next() takes an argument and cuts off any inline value, then
 * value() returns that or takes the following argument, which next() will then not see.
 */
#include "base/option_reader.h"

#include <cerrno>
#include <cstdlib>

#include "base/exit_status.h"

bool OptionReader::next() {
    if (index_ >= argc_) {
        return false;
    }
    const std::string argument = argv_[index_++];
    const std::size_t equals = argument.find('=');
    // Only a double dash is split, so -a=b stays whole. "--seed=" gives an empty inline value, and
    // value() returns that, not the next argument.
    if (argument.rfind("--", 0) == 0 && equals != std::string::npos) {
        name_ = argument.substr(0, equals);
        inline_value_ = argument.substr(equals + 1);
        has_inline_value_ = true;
    } else {
        name_ = argument;
        inline_value_.clear();
        has_inline_value_ = false;
    }
    return true;
}

bool OptionReader::value(std::string& value) {
    if (has_inline_value_) {
        value = inline_value_;
        return true;
    }
    if (index_ >= argc_) {
        return false;
    }
    value = argv_[index_++];
    return true;
}

bool parse_number(const std::string& text, long min, long max, long& value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // errno catches a number too large for long, and *end a tail such as the x of 12x.
    if (errno != 0 || *end != '\0' || parsed < min || parsed > max) {
        return false;
    }
    value = parsed;
    return true;
}

int report_usage_error(std::FILE* err, const char* program, const std::string& message) {
    std::fprintf(err, "%s: %s (see %s --help)\n", program, message.c_str(), program);
    return EXIT_USAGE;
}
