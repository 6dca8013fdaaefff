#include "tools/snapshot/snapshot_options.h"

#include <GL/glut.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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
        KeyStroke key{};
        ASSERT_TRUE(camera_key_from_name(c.name, key)) << c.name;
        EXPECT_EQ(key.special, c.special) << c.name;
        EXPECT_EQ(key.code, c.code) << c.name;
    }
    for (const char* name : {"F13", "F0", "10", "", "a", "PageUp", "End"}) {
        KeyStroke key{};
        EXPECT_FALSE(camera_key_from_name(name, key)) << name;
    }
}

TEST(SnapshotOptions, MenuChoicesOnceEachInTheMenusOrder) {
    // Menu values: surface 1, track 2, buildings 3, signs 7, fog 8,
    // reflections 9, shadows 10, cars 11, debug 6, info 4.
    const ParsedCommandLine parsed =
        parse({"--info", "--fog", "--textures", "--fog", "--cars", "--debug", "out.png"});
    ASSERT_EQ(parsed.status, ParseStatus::run) << parsed.error;
    EXPECT_EQ(parsed.options.menu_choices, (std::vector<int>{1, 2, 3, 7, 8, 11, 6, 4}));
    EXPECT_EQ(parsed.options.output, "out.png");
}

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
    const std::vector<std::vector<const char*>> cases = {
        {"--ticks", "100001", "out.png"},
        {"--ticks", "1.5", "out.png"},
        {"--ticks", "", "out.png"},
        {"--seed", "-1", "out.png"},
        {"--speed-up", "1001", "out.png"},
        {"--steer", "-1001", "out.png"},
        {"--window=both", "out.png"},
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
    EXPECT_EQ(parse({"--fog", "--help"}).status, ParseStatus::help);
}

}  // namespace
