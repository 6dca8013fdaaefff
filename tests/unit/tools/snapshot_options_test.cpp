/*
 * Checks how the snapshot tool's command line becomes options, for a single picture and for a
 * clip. Most tests pass a list of arguments through parse() and compare the status and the parsed
 * fields; the others call the camera key lookup and the timestamp calculation directly. A rejected
 * command line must give both bad_usage and an error text. Tests of good lines assert the status
 * first, printing the error, before they look at the options.
 */
#include "tools/snapshot/snapshot_options.h"
#include "gfx/glut_api.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

// Puts a program name in front, as argv[0] would hold it. The vector is taken by value, so the
// caller's list stays unchanged and can be used for the failure message.
ParsedCommandLine parse(std::vector<const char*> args) {
    args.insert(args.begin(), "snapshot");
    return parse_snapshot_options(static_cast<int>(args.size()), args.data());
}

TEST(SnapshotOptions, CameraKeysByName) {
    struct Case {
        const char* name;
        bool special;
        int code;
    };
    // A digit is an ordinary key whose code is its character, while the named keys are GLUT
    // special keys. The mixed spellings, such as f10 and HOME, show that case does not matter.
    const Case cases[] = {
        {"0", false, '0'},
        {"5", false, '5'},
        {"9", false, '9'},
        {"F1", true, GLUT_KEY_F1},
        {"f10", true, GLUT_KEY_F10},
        {"F12", true, GLUT_KEY_F12},
        {"Insert", true, GLUT_KEY_INSERT},
        {"HOME", true, GLUT_KEY_HOME},
        {"up", true, GLUT_KEY_UP},
        {"Down", true, GLUT_KEY_DOWN},
        {"left", true, GLUT_KEY_LEFT},
        {"Right", true, GLUT_KEY_RIGHT},
    };
    for (const Case& c : cases) {
        // A fresh key for each name, so that a result from the previous row cannot pass for this
        // one.
        KeyStroke key{};
        ASSERT_TRUE(camera_key_from_name(c.name, key)) << c.name;
        EXPECT_EQ(key.special, c.special) << c.name;
        EXPECT_EQ(key.code, c.code) << c.name;
    }
    // F0 and F13 fall just outside F1 to F12, and 10 is not a single digit. PageUp and End are
    // real keys but do not select a camera.
    for (const char* name : {"F13", "F0", "10", "", "a", "PageUp", "End"}) {
        KeyStroke key{};
        EXPECT_FALSE(camera_key_from_name(name, key)) << name;
    }
}

// --textures stands for the four values 1, 2, 3 and 7, and the repeated --fog adds a single 8.
// --info comes first on the line, yet its 4 comes last in the result.
TEST(SnapshotOptions, MenuChoicesOnceEachInTheMenusOrder) {
    // Menu values: surface 1, track 2, buildings 3, signs 7, fog 8,
    // reflections 9, shadows 10, cars 11, debug 6, info 4.
    const ParsedCommandLine parsed =
        parse({"--info", "--fog", "--textures", "--fog", "--cars", "--debug", "out.png"});
    ASSERT_EQ(parsed.status, ParseStatus::run) << parsed.error;
    EXPECT_EQ(parsed.options.menu_choices, (std::vector<int>{1, 2, 3, 7, 8, 11, 6, 4}));
    EXPECT_EQ(parsed.options.output, "out.png");
}

// 4294967295 is the largest 32-bit unsigned value, so a seed parsed as a signed int would not
// survive. The -4 after --steer must be read as its value, not as another option, and repeated
// --camera options add up in the order given.
TEST(SnapshotOptions, ValuesAfterTheOptionOrAnEqualsSign) {
    const ParsedCommandLine parsed =
        parse({"--ticks=250", "--seed", "4294967295", "--window", "driver", "--steer", "-4",
               "--speed-up=13", "--slow-down", "2", "--camera", "F4", "--camera=down", "--pictures",
               "dir", "out.png"});
    ASSERT_EQ(parsed.status, ParseStatus::run) << parsed.error;
    const SnapshotOptions& options = parsed.options;
    EXPECT_EQ(options.ticks, 250);
    EXPECT_EQ(options.seed, 4294967295u);
    EXPECT_EQ(options.window, SnapshotWindow::driver_view);
    EXPECT_EQ(options.steer_events, -4);
    EXPECT_EQ(options.speed_up_presses, 13);
    EXPECT_EQ(options.slow_down_presses, 2);
    ASSERT_EQ(options.camera_keys.size(), 2u);
    EXPECT_EQ(options.camera_keys[0].code, GLUT_KEY_F4);
    EXPECT_EQ(options.camera_keys[1].code, GLUT_KEY_DOWN);
    EXPECT_EQ(options.pictures_dir, "dir");
}

TEST(SnapshotOptions, BadCommandLines) {
    // The rows cover numbers out of range or malformed, empty values, an unknown window or option,
    // a value given to a plain switch, two outputs, an option without its value, and no arguments
    // at all.
    const std::vector<std::vector<const char*>> cases = {
        {"--ticks", "100001", "out.png"},
        {"--ticks", "1.5", "out.png"},
        {"--ticks", "", "out.png"},
        {"--seed", "-1", "out.png"},
        {"--speed-up", "1001", "out.png"},
        {"--steer", "-1001", "out.png"},
        {"--window=side", "out.png"},
        {"--fog=1", "out.png"},
        {"--pictures", "", "out.png"},
        {"-x", "out.png"},
        {"a.png", "b.png"},
        {"--camera"},
        {},
    };
    for (const auto& args : cases) {
        const ParsedCommandLine parsed = parse(args);
        EXPECT_EQ(parsed.status, ParseStatus::bad_usage) << (args.empty() ? "" : args[0]);
        EXPECT_FALSE(parsed.error.empty());
    }
    // Help is accepted even though no output is named, which would otherwise be bad usage.
    EXPECT_EQ(parse({"--fog", "--help"}).status, ParseStatus::help);
}

// Timed inputs have the form tick:action or tick:action=value. Actions turn into the demo's own
// inputs: speed-up=2 is the key a pressed twice, and slow-down is the key z.
TEST(SnapshotOptions, ClipFramesStepRateAndTimedInputs) {
    const ParsedCommandLine parsed =
        parse({"--frames",    "12",         "--every=3",      "--rate",      "12.5",
               "--window",    "both",       "--at",           "4:camera=F4", "--at=0:speed-up=2",
               "--at",        "9:steer=-3", "--at",           "9:reset",     "--at",
               "10:textures", "--at",       "10:slow-down=1", "--at",        "11:camera=7",
               "--at",        "11:all-off", "--lossless",     "clip.webp"});
    ASSERT_EQ(parsed.status, ParseStatus::run) << parsed.error;
    const ClipOptions& clip = parsed.options.clip;
    EXPECT_EQ(parsed.options.window, SnapshotWindow::both);
    EXPECT_EQ(clip.frames, 12);
    EXPECT_EQ(clip.every, 3);
    EXPECT_DOUBLE_EQ(clip.ticks_per_second, 12.5);
    EXPECT_TRUE(clip.lossless);
    // For steering, the code is 0 and the count holds the signed amount; for keys, the count is
    // the number of presses.
    struct Expected {
        long tick;
        InputKind kind;
        int code;
        int count;
    };
    // In the order given; textures is the four texture groups of the menu,
    // surface 1, track 2, buildings 3, signs 7; Turn off All Features! is 12.
    const Expected expected[] = {
        {4, InputKind::special_key, GLUT_KEY_F4, 1},
        {0, InputKind::key, 'a', 2},
        {9, InputKind::steer, 0, -3},
        {9, InputKind::key, 'r', 1},
        {10, InputKind::menu, 1, 1},
        {10, InputKind::menu, 2, 1},
        {10, InputKind::menu, 3, 1},
        {10, InputKind::menu, 7, 1},
        {10, InputKind::key, 'z', 1},
        {11, InputKind::key, '7', 1},
        {11, InputKind::menu, 12, 1},
    };
    // Stops the test on a wrong length, since the loop below would otherwise index past the end of
    // a shorter list.
    ASSERT_EQ(clip.inputs.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(clip.inputs[i].tick, expected[i].tick) << i;
        EXPECT_EQ(clip.inputs[i].kind, expected[i].kind) << i;
        EXPECT_EQ(clip.inputs[i].code, expected[i].code) << i;
        EXPECT_EQ(clip.inputs[i].count, expected[i].count) << i;
    }
}

// The capitals in Clip.WEBP show that the ending is recognised in either case. A command line
// without --frames leaves frames at 0, which marks a single picture.
TEST(SnapshotOptions, ClipDefaultsToOneTickAStepAtTheDemosPace) {
    const ParsedCommandLine parsed = parse({"--frames", "1", "Clip.WEBP"});
    ASSERT_EQ(parsed.status, ParseStatus::run) << parsed.error;
    EXPECT_EQ(parsed.options.clip.every, 1);
    EXPECT_DOUBLE_EQ(parsed.options.clip.ticks_per_second, 33);
    EXPECT_FALSE(parsed.options.clip.lossless);
    EXPECT_EQ(parse({"still.png"}).options.clip.frames, 0);
}

TEST(SnapshotOptions, BadClipCommandLines) {
    // A .webp output and --frames require each other, and --every, --at and --lossless are refused
    // for a single picture. The last frame falls at ticks + (frames - 1) x every: three frames
    // 50001 apart end at 100002, past the limit, and two frames 5 apart end at 5, so an input at
    // tick 6 comes too late.
    const std::vector<std::vector<const char*>> cases = {
        {"--frames", "0", "c.webp"},
        {"--frames", "-3", "c.webp"},
        {"--frames", "10001", "c.webp"},
        {"--frames", "c.webp"},
        {"--frames", "2", "--every", "0", "c.webp"},
        {"--frames", "2", "--every", "-1", "c.webp"},
        {"--frames", "2", "--rate", "0", "c.webp"},
        {"--frames", "2", "--rate", "nan", "c.webp"},
        {"--frames", "2", "--rate", "1001", "c.webp"},
        {"--frames", "2", "c.png"},
        {"c.webp"},
        {"--every", "2", "c.png"},
        {"--at", "3:reset", "c.png"},
        {"--lossless", "c.png"},
        // The last frame, and every input, at most at tick 100000.
        {"--frames", "2", "--ticks", "100000", "c.webp"},
        {"--frames", "3", "--every", "50001", "c.webp"},
        {"--frames", "2", "--every", "5", "--at", "6:reset", "c.webp"},
        {"--frames", "2", "--at", "reset", "c.webp"},
        {"--frames", "2", "--at", "-1:reset", "c.webp"},
        {"--frames", "2", "--at", "1:jump", "c.webp"},
        {"--frames", "2", "--at", "1:reset=2", "c.webp"},
        {"--frames", "2", "--at", "1:camera=F13", "c.webp"},
        {"--frames", "2", "--at", "1:camera", "c.webp"},
        {"--frames", "2", "--at", "1:speed-up", "c.webp"},
        {"--frames", "2", "--at", "1:steer=1001", "c.webp"},
        {"--frames", "2", "--at", "1:slow-down=-1", "c.webp"},
        {"--frames", "2", "--at", "1:fog=1", "c.webp"},
    };
    for (const auto& args : cases) {
        const ParsedCommandLine parsed = parse(args);
        // Most rows begin with --frames, so the whole line is joined to tell them apart in a
        // failure message.
        std::string joined;
        for (const char* arg : args) {
            joined += std::string(arg) + " ";
        }
        EXPECT_EQ(parsed.status, ParseStatus::bad_usage) << joined;
        EXPECT_FALSE(parsed.error.empty()) << joined;
    }
    // A last frame exactly at the bound, 99999 + 1 x 1, and an input at the
    // last frame's tick are fine.
    EXPECT_EQ(parse({"--frames", "2", "--ticks", "99999", "c.webp"}).status, ParseStatus::run);
    EXPECT_EQ(parse({"--frames", "2", "--every", "5", "--at", "5:reset", "c.webp"}).status,
              ParseStatus::run);
}

// A frame's time is 1000 x frame x every / rate, rounded to the nearest millisecond. Frame 2 at 33
// ticks a second is 60.61 ms and gives 61, where truncating would give 60. Frame 33 must be
// exactly 1000: adding up rounded steps of 30 would reach only 990.
TEST(SnapshotOptions, FrameTimestampsRoundTheTrueTimes) {
    struct Case {
        long every;
        double rate;
        long frame;
        long ms;
    };
    const Case cases[] = {
        {1, 33, 0, 0},     {1, 33, 1, 30},   // 30.30
        {1, 33, 2, 61},                      // 60.61
        {1, 33, 3, 91},                      // 90.91
        {1, 33, 33, 1000}, {2, 50, 5, 200},  // 10 ticks at 50 a second
        {3, 12.5, 4, 960},                   // 12 ticks at 12.5
    };
    for (const Case& c : cases) {
        // Only the spacing and the rate are set; the other clip options keep their defaults.
        ClipOptions clip;
        clip.every = c.every;
        clip.ticks_per_second = c.rate;
        EXPECT_EQ(frame_timestamp_ms(clip, c.frame), c.ms)
            << c.every << " " << c.rate << " " << c.frame;
    }
}

}  // namespace
