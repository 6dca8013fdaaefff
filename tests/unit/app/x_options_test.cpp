// The X options the demo acts on itself: -geometry read as X reads it, and
// -geometry and -iconic kept from glutInit.
#include "app/x_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr WindowGeometry START = {600, 400, 0, 0};
constexpr int SCREEN_WIDTH = 1280;
constexpr int SCREEN_HEIGHT = 1024;

TEST(XOptions, GeometryGivesTheSizeTheOffsetsOrBoth) {
    struct Case {
        const char* spec;
        WindowGeometry expected;
    };
    const Case cases[] = {
        {"320x200+40+50", {320, 200, 40, 50}},
        {"=320x200+40+50", {320, 200, 40, 50}},
        {"320x200", {320, 200, 0, 0}},
        {"+25+35", {600, 400, 25, 35}},
        {"+0+0", {600, 400, 0, 0}},
        // A negative offset: the window's far edge that far from the screen's.
        {"200x100-0-0", {200, 100, SCREEN_WIDTH - 200, SCREEN_HEIGHT - 100}},
        {"200x100-10+5", {200, 100, SCREEN_WIDTH - 210, 5}},
        {"-0+0", {600, 400, SCREEN_WIDTH - 600, 0}},
        {"+5-20", {600, 400, 5, SCREEN_HEIGHT - 420}},
        {"1x1+1+1", {1, 1, 1, 1}},
        {"32767x32767", {32767, 32767, 0, 0}},
        // X's positions are 16-bit: the largest offsets place, and a window
        // whose far edge is that far off is put at the end of X's reach.
        {"+32767+32767", {600, 400, 32767, 32767}},
        {"-32767-32767", {600, 400, SCREEN_WIDTH - 32767 - 600, SCREEN_HEIGHT - 32767 - 400}},
        {"32767x32767-32767-32767", {32767, 32767, -32768, -32768}},
        {"+00000000000040+5", {600, 400, 40, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        ASSERT_TRUE(is_window_geometry(c.spec));
        const WindowGeometry placed =
            apply_window_geometry(c.spec, START, SCREEN_WIDTH, SCREEN_HEIGHT);
        EXPECT_EQ(placed.width, c.expected.width);
        EXPECT_EQ(placed.height, c.expected.height);
        EXPECT_EQ(placed.x, c.expected.x);
        EXPECT_EQ(placed.y, c.expected.y);
    }
}

TEST(XOptions, WhatIsNoGeometry) {
    for (const char* spec : {"", "big", "300", "300x", "x200", "+10", "300x200+10", "0x100",
                             "100x0", "32768x10", "300x200+10+10junk", "300 x 200",
                             // Beyond what X can place, or wrapped by the parse's int.
                             "+32768+0", "+0-32768", "-100000000000+0", "+0+100000000000",
                             "+4294967336+0", "4294967297x10"}) {
        EXPECT_FALSE(is_window_geometry(spec)) << "'" << spec << "'";
    }
}

TEST(XOptions, GeometryAndIconicAreKeptFromGlut) {
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {{}, {}},
        {{"-geometry", "10x10", "-iconic"}, {}},
        {{"-sync", "-geometry", "+1+1", "--seed", "3", "-iconic", "-display", ":1"},
         {"-sync", "--seed", "3", "-display", ":1"}},
        // A value like an option is still -geometry's.
        {{"-geometry", "-iconic", "-gldebug"}, {"-gldebug"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> storage = {"dravelle"};
        storage.insert(storage.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : storage) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        int argc = static_cast<int>(storage.size());
        take_own_x_options(argc, argv.data());
        std::vector<std::string> left(argv.begin() + 1, argv.begin() + argc);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(argv[static_cast<std::size_t>(argc)], nullptr);
    }
}

}  // namespace
