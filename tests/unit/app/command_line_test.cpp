// The demo's command line: its options, GLUT's X options among them, and
// what a bad one prints.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The pointers in argv lead into the strings of `arguments`, which must outlive the call. The
// program's name counts as the first entry, as in main, and no null pointer ends the list, so the
// count alone marks its end.
DemoCommandLine parse(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv = {"dravelle"};
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    return parse_demo_command_line(static_cast<int>(argv.size()), argv.data());
}

// A label for failure messages only: an argument that holds a space looks like two here, and no
// arguments give an empty label.
std::string joined(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments) {
        text += (text.empty() ? "" : " ") + argument;
    }
    return text;
}

// What report_command_line wrote to each stream.
struct Report {
    // The start values are ones that a finished run does not give: -1 is neither the 0 of help nor
    // the 2 of bad usage, so a status that was not written cannot pass for either.
    bool ends = false;
    int status = -1;
    std::string out;
    std::string err;
};

// Rewinding is needed because the writer left the position at the end of the file, and because C
// requires a repositioning or flush between writing and reading. The file is closed here, which
// also deletes a temporary file, so call this once per file.
std::string contents(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[512];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, got);
    }
    std::fclose(file);
    return text;
}

// Runs the parse and its report as one step, with temporary files in place of the standard
// streams. The status comes back through the last argument; the files are read only once the
// report is done.
Report report(const std::vector<std::string>& arguments) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Report r;
    r.ends = report_command_line(parse(arguments), out, err, r.status);
    r.out = contents(out);
    r.err = contents(err);
    return r;
}

// An option's value is the next argument as it stands, even if it looks like an option:
// "--pictures --seed" names a directory called "--seed", and "-display --seed" uses up "--seed"
// without asking for a seed. Rows that give no record or replay path expect empty ones.
TEST(CommandLineTest, OptionsTheDemoRunsWith) {
    struct Case {
        std::vector<std::string> arguments;
        bool seed_given;
        unsigned int seed;
        const char* pictures;
        const char* record = "";
        const char* replay = "";
    };
    // The largest seed, 4294967295, is the top of a 32-bit unsigned int. A seed of 0 still counts
    // as given, which is why seed_given is checked apart from the number.
    const Case cases[] = {
        {{}, false, 0, ""},
        {{"--seed", "42"}, true, 42, ""},
        {{"--seed=42"}, true, 42, ""},
        {{"--seed", "0"}, true, 0, ""},
        {{"--seed", "4294967295"}, true, 4294967295u, ""},
        {{"--seed", "007"}, true, 7, ""},
        // Leading zeros, however many: the number is what counts.
        {{"--seed", "00000000005"}, true, 5, ""},
        {{"--seed", "0000000000000000000004294967295"}, true, 4294967295u, ""},
        {{"--seed", "000"}, true, 0, ""},
        {{"--pictures", "/usr/share/pics"}, false, 0, "/usr/share/pics"},
        {{"--pictures=a b"}, false, 0, "a b"},
        {{"--pictures", "--seed"}, false, 0, "--seed"},
        {{"--seed", "9", "--pictures", "p"}, true, 9, "p"},
        // GLUT's X options pass over, with their values, wherever they stand.
        {{"-display", ":7", "--seed", "3", "-iconic"}, true, 3, ""},
        {{"-geometry", "300x200+10+10", "-sync", "-direct", "-indirect", "-gldebug"}, false, 0, ""},
        {{"--pictures", "p", "-display", "--seed"}, false, 0, "p"},
        {{"--record", "race.log"}, false, 0, "", "race.log"},
        {{"--replay=old.log", "--record", "new.log"}, false, 0, "", "new.log", "old.log"},
        {{"--seed", "3", "--record=r", "-iconic"}, true, 3, "", "r"},
        {{"-sync", "--replay", "-x.log"}, false, 0, "", "", "-x.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.arguments));
        const DemoCommandLine parsed = parse(c.arguments);
        // Stops the whole test at a failed parse, since the options are worth comparing only when
        // the action is run, and shows the parser's own message.
        ASSERT_EQ(parsed.action, CommandLineAction::run) << parsed.error;
        EXPECT_EQ(parsed.options.seed_given, c.seed_given);
        EXPECT_EQ(parsed.options.seed, c.seed);
        EXPECT_EQ(parsed.options.pictures_dir, c.pictures);
        EXPECT_EQ(parsed.options.record_path, c.record);
        EXPECT_EQ(parsed.options.replay_path, c.replay);
        // A usable command line must also pass the report without a word on either stream and let
        // the program go on.
        const Report r = report(c.arguments);
        EXPECT_FALSE(r.ends);
        EXPECT_EQ(r.out + r.err, "");
    }
}

// An option that is absent leaves its text empty. A geometry may start with a minus sign, as
// "-0-0" does, and must still be taken as the value, not as another option.
TEST(CommandLineTest, TheXOptionsTheDemoActsOnAreNoted) {
    struct Case {
        std::vector<std::string> arguments;
        const char* display;
        const char* geometry;
        bool iconic;
    };
    const Case cases[] = {
        {{}, "", "", false},
        {{"-display", ":7"}, ":7", "", false},
        {{"-geometry", "300x200+10+10"}, "", "300x200+10+10", false},
        {{"-geometry", "-0-0", "-iconic"}, "", "-0-0", true},
        {{"-sync", "-iconic", "--seed", "1", "-display", "host:1.0", "-geometry", "50x60"},
         "host:1.0",
         "50x60",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.arguments));
        const DemoCommandLine parsed = parse(c.arguments);
        ASSERT_EQ(parsed.action, CommandLineAction::run) << parsed.error;
        EXPECT_EQ(parsed.options.x_display, c.display);
        EXPECT_EQ(parsed.options.geometry, c.geometry);
        EXPECT_EQ(parsed.options.iconic, c.iconic);
    }
}

// The first of the two options decides and ends the reading: an unknown option after --help is not
// reported, and "--version --help" prints the version.
TEST(CommandLineTest, HelpAndVersionPrintAndEndWithStatusZero) {
    struct Case {
        std::vector<std::string> arguments;
        bool help;
    };
    const Case cases[] = {
        {{"--help"}, true},
        {{"--version"}, false},
        {{"-display", ":3", "--version"}, false},
        {{"--seed", "5", "--help", "--no-such-option"}, true},
        {{"--version", "--help"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.arguments));
        const Report r = report(c.arguments);
        EXPECT_TRUE(r.ends);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        if (c.help) {
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for a prefix.
            EXPECT_EQ(r.out.rfind("Usage: dravelle [OPTION...]\n", 0), 0u) << r.out;
            for (const char* option : {"--seed N", "--pictures DIR", "--record FILE",
                                       "--replay FILE", "--help", "--version"}) {
                EXPECT_NE(r.out.find(option), std::string::npos) << option;
            }
        } else {
            EXPECT_EQ(r.out, "dravelle 1.0.0\n");
        }
    }
}

// Reading goes from left to right and stops at the first fault, so "--no-such-option --help" is an
// error, although --help alone would succeed. The message quotes a bad value as it was typed,
// leading zeros included.
TEST(CommandLineTest, BadUsageIsOneLineNamingItWithTheHintAndStatusTwo) {
    struct Case {
        std::vector<std::string> arguments;
        const char* named;  // what the line must name
    };
    // The seed 4294967296 is one past the largest 32-bit value, so it is refused and not wrapped
    // to 0. Signs, spaces, hexadecimal and fractions are refused too: a seed is decimal digits
    // only.
    const Case cases[] = {
        {{"--speed"}, "'--speed'"},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed="}, "--seed"},
        {{"--pictures"}, "--pictures needs a value"},
        {{"--pictures="}, "--pictures"},
        {{"--seed", "-1"}, "'-1'"},
        {{"--seed", "+1"}, "'+1'"},
        {{"--seed", "4294967296"}, "'4294967296'"},
        {{"--seed", "0004294967296"}, "'0004294967296'"},
        {{"--seed", "99999999999999999999"}, "'99999999999999999999'"},
        {{"--seed", "12x"}, "'12x'"},
        {{"--seed", " 1"}, "' 1'"},
        {{"--seed", "0x10"}, "'0x10'"},
        {{"--seed=1.5"}, "'1.5'"},
        {{"--seed", "1", "--seed", "2"}, "--seed given twice"},
        {{"--pictures", "a", "--pictures=b"}, "--pictures given twice"},
        {{"--record"}, "--record needs a value"},
        {{"--replay="}, "--replay"},
        {{"--record", "a", "--record", "b"}, "--record given twice"},
        {{"--replay", "a", "--replay=b"}, "--replay given twice"},
        {{"--seed", "1", "--replay", "r.log"}, "--seed cannot go with --replay"},
        {{"--replay", "r.log", "--seed=1"}, "--seed cannot go with --replay"},
        {{"--help=yes"}, "--help takes no value"},
        {{"--version=2"}, "--version takes no value"},
        {{"-h"}, "'-h'"},
        {{"-seed", "1"}, "'-seed'"},
        {{"race.txt"}, "'race.txt'"},
        {{"-display"}, "-display needs a value"},
        {{"--seed", "1", "-geometry"}, "-geometry needs a value"},
        {{"-display", ":1", "--fog"}, "'--fog'"},
        {{"-geometry", "big"}, "-geometry needs WIDTHxHEIGHT, +X+Y or both, not 'big'"},
        {{"-geometry", "300x"}, "'300x'"},
        {{"-geometry", "+10"}, "'+10'"},
        {{"--no-such-option", "--help"}, "'--no-such-option'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.arguments));
        const Report r = report(c.arguments);
        EXPECT_TRUE(r.ends);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // Must come before the newline check: for an empty text, find gives npos and size() - 1
        // wraps round to the same number, so the check would pass.
        ASSERT_FALSE(r.err.empty());
        // The first newline is also the last character, so there is exactly one line and it is
        // ended.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_EQ(r.err.rfind("dravelle: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("(see dravelle --help)"), std::string::npos) << r.err;
    }
}

}  // namespace
