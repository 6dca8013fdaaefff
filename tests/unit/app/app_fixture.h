// Every global the shell reads or writes, back at the program's start state:
// the values the program's static initialisers gave them, then the start-up's
// own init_start_state. Tests of the start state therefore test the program,
// not this fixture.
#pragma once

#include <gtest/gtest.h>

#include <string>

void reset_all_globals();

class AppTest : public testing::Test {
protected:
    void SetUp() override { reset_all_globals(); }
};

// The debug output of `action`.
template <typename Action>
std::string stdout_of(Action action) {
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}
