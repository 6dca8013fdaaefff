// Every global the shell reads or writes, back at its start value.
#pragma once

#include <gtest/gtest.h>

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
