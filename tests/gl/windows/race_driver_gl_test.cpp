// The race driver's one loop in the program's own windows: each tick's
// inputs, then its frames, then the tick, as a race file lists them; the
// hooks at each frame and tick; and where a run is held or hands back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/race_driver.h"
#include "app/replay/race_log_format.h"
#include "tests/support/race_reset.h"

namespace {

// What the run and the hooks saw, in order.
std::vector<std::string> seen;

const char* name_of(RaceWindow window) {
    return window == RaceWindow::driver ? "driver" : "main";
}

class Watching : public RaceRun {
public:
    void frames_begin(long long tick) override { seen.push_back("begin " + std::to_string(tick)); }
    void input(const RaceEvent& event) override {
        seen.push_back("input " + std::to_string(event.code));
        apply_race_input(event);
    }
    void ended(long long tick, bool quit) override {
        seen.push_back((quit ? "quit " : "end ") + std::to_string(tick));
    }
};

RaceLog log_of(const char* text) {
    RaceLog log;
    RaceLogError error;
    EXPECT_TRUE(parse_race_log(text, std::strlen(text), log, error))
        << "line " << error.line << ": " << error.reason;
    return log;
}

class RaceDriver : public testing::Test {
protected:
    void SetUp() override {
        reset_race_state();
        seen.clear();
        RaceHooks hooks;
        hooks.frame_finished = [](RaceWindow window) {
            seen.push_back(std::string("finished ") + name_of(window));
        };
        hooks.frame_drawn = [](RaceWindow window, double ms) {
            seen.push_back(std::string("drawn ") + name_of(window));
            EXPECT_GE(ms, 0);
        };
        hooks.tick_done = [this](long long ticks) {
            seen.push_back("tick");
            EXPECT_EQ(ticks, ++ticks_before_);
        };
        ticks_before_ = race_ticks_run();
        set_race_hooks(hooks);
    }
    void TearDown() override {
        set_race_hooks(RaceHooks{});
        reset_race_state();
    }
    long long ticks_before_ = 0;
};

// 'x' only asks for a redraw; 97 is 'a', which speeds car2 up; menu 5 is
// Exit Program, where the recording quit.
TEST_F(RaceDriver, EachTickIsItsInputsThenItsFramesThenTheTick) {
    const RaceLog log = log_of(
        "dravelle-replay 1\nseed 7\n"
        "0 key 97\n"
        "0 key 120\n"
        "1 frame main\n"
        "2 key 120\n"
        "2 menu 5\n");
    ReplayCursor cursor(log);
    Watching run;
    EXPECT_EQ(run_race_steps(cursor, run), RunStop::ended);
    const std::vector<std::string> expected = {
        "input 97",      "input 120",  "begin 0",   "finished driver", "drawn driver",
        "finished main", "drawn main", "tick",      "begin 1",         "finished main",
        "drawn main",    "tick",       "input 120", "begin 2",         "quit 2",
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(cursor.ticks(), 2);
}

TEST_F(RaceDriver, TheScheduleDrawsDriverViewThenTheMainWindowThenTicks) {
    ScheduledSteps steps;
    Watching run;
    for (int tick = 0; tick < 2; ++tick) {
        EXPECT_EQ(run_race_steps(steps, run, 0, true), RunStop::ticked);
    }
    const std::vector<std::string> expected = {
        "begin 0", "finished driver", "drawn driver", "finished main", "drawn main", "tick",
        "begin 1", "finished driver", "drawn driver", "finished main", "drawn main", "tick",
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(steps.ticks(), 2);
}

TEST_F(RaceDriver, ARunIsHeldBeforeTheFrameOrTheTickItDoesNotWant) {
    struct Case {
        const char* what;
        long long frame_held_at;  // tick whose main frame is held, or -1
        long long tick_held_at;   // tick held before its tick, or -1
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"main window's frame of tick 1",
         1,
         -1,
         {"begin 0", "finished driver", "drawn driver", "finished main", "drawn main", "tick",
          "begin 1", "finished driver", "drawn driver"}},
        {"tick 0's tick",
         -1,
         0,
         {"begin 0", "finished driver", "drawn driver", "finished main", "drawn main"}},
    };
    class Holding : public Watching {
    public:
        Holding(long long frame_at, long long tick_at) : frame_at_(frame_at), tick_at_(tick_at) {}
        bool frame_wanted(RaceWindow window, long long tick) override {
            return !(window == RaceWindow::main && tick == frame_at_);
        }
        bool tick_wanted(long long tick) override { return tick != tick_at_; }

    private:
        const long long frame_at_, tick_at_;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seen.clear();
        ScheduledSteps steps;
        Holding run(c.frame_held_at, c.tick_held_at);
        // A step limit, so that a hold the driver misses fails here rather
        // than running the schedule for ever.
        EXPECT_EQ(run_race_steps(steps, run, 100), RunStop::held);
        EXPECT_EQ(seen, c.expected);
    }
}

// A replay hands the main loop back after so many steps, in the middle of a
// tick of many lines, and goes on where it stopped.
TEST_F(RaceDriver, AStepLimitHandsBackInTheMiddleOfATickAndGoesOnFromThere) {
    std::string text = "dravelle-replay 1\nseed 7\n";
    constexpr int INPUTS = 300;
    for (int i = 0; i < INPUTS; ++i) {
        text += "0 key 120\n";
    }
    text += "1 key 120\n";
    const RaceLog log = log_of(text.c_str());
    ReplayCursor cursor(log);
    Watching run;
    EXPECT_EQ(run_race_steps(cursor, run, 256, true), RunStop::steps_used);
    EXPECT_EQ(seen.size(), 256u);
    EXPECT_EQ(run_race_steps(cursor, run, 256, true), RunStop::ticked);
    ASSERT_EQ(seen.size(), INPUTS + 6u);
    EXPECT_EQ(seen[INPUTS], "begin 0");
    EXPECT_EQ(seen.back(), "tick");
    EXPECT_EQ(run_race_steps(cursor, run, 256, true), RunStop::ended);
    EXPECT_EQ(seen.back(), "end 1");
}

}  // namespace
