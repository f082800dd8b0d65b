#pragma once
// What the tests of the real program, started as its own process, share:
// each starts and ends with no saved settings, and reads the boxes the
// program shows.
#include <gtest/gtest.h>

#include "support/outside_driver.h"
#include "support/window_driver.h"

class ProgramTestBase : public ::testing::Test {
protected:
    void SetUp() override { driver::removeStoredSettings(); }
    void TearDown() override { driver::removeStoredSettings(); }
};

// Waits for the one box a step shows, presses OK and checks what it said.
inline void expectBox(const std::string& caption, const std::string& text) {
    std::optional<outside::ShownMessage> box = outside::answerMessageBox();
    ASSERT_TRUE(box.has_value()) << "no message box for \"" << text << "\"";
    EXPECT_EQ(box->caption, caption);
    EXPECT_EQ(box->text, text);
}
