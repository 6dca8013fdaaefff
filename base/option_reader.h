// The command line of every program, one argument at a time, and the
// conventions they share: an option's value is the next argument or follows
// '=' (--seed=7, the one place that splits the two), --help and --version
// need nothing else, and a usage error is one line ending with where to look,
// with status 2.
#pragma once

#include <cstdio>
#include <string>

// What an option is, for a program's table of them.
struct OptionSpec {
    const char* name;  // "--seed", "-display"
    bool takes_value;
};

// The entry of `name` in `table`, or null.
template <typename Table>
const OptionSpec* find_option(const Table& table, const std::string& name) {
    for (const OptionSpec& spec : table) {
        if (name == spec.name) {
            return &spec;
        }
    }
    return nullptr;
}

class OptionReader {
public:
    OptionReader(int argc, const char* const* argv) : argc_(argc), argv_(argv) {}

    // Moves to the next argument; false once there is none.
    bool next();

    // The option's name without any "=value", or the whole argument.
    const std::string& name() const { return name_; }
    // An option (a dash and more), rather than an operand such as a file.
    bool is_option() const { return name_.size() > 1 && name_[0] == '-'; }
    bool has_inline_value() const { return has_inline_value_; }

    // The option's value: what followed '=', or else the next argument,
    // which it takes up. False when there is none.
    bool value(std::string& value);

private:
    int argc_;
    const char* const* argv_;
    int index_ = 1;
    std::string name_;
    std::string inline_value_;
    bool has_inline_value_ = false;
};

// A whole decimal number from min to max, nothing else in the text.
bool parse_number(const std::string& text, long min, long max, long& value);

// "PROGRAM: MESSAGE (see PROGRAM --help)" on `err`; returns the usage status.
int report_usage_error(std::FILE* err, const char* program, const std::string& message);
