#pragma once
// What the tests of the real program, started as its own process, share:
// each starts and ends with no saved settings, and reads the boxes the
// program shows.
#include <gtest/gtest.h>

#include <string>

#include "resources/control_ids.h"
#include "support/outside_driver.h"
#include "support/test_folder.h"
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

// Runs Convert once over `in` at width 64, aspect ratio kept, into a fresh
// folder with the output format ("0" unchanged, "1" GIF, "2" JPEG), checks
// the count message and returns that folder.
inline TestFolder convertFolder(const TestFolder& in, const char* format, int expectedCount) {
    TestFolder out("program-out");
    driver::storeSetting("Source", in.windowsPath());
    driver::storeSetting("Destination", out.windowsPath());
    driver::storeSetting("Width", "64");
    driver::storeSetting("Height", "64");
    driver::storeSetting("AspectRatio", "1");
    driver::storeSetting("FileFormat", format);
    int process = outside::startProgram();
    EXPECT_GT(process, 0) << "the window never appeared";
    if (process <= 0) return out;
    EXPECT_TRUE(outside::pressButton(IDC_CONVERT));
    expectBox("Pixmere", std::to_string(expectedCount) + " image(s) processed.");
    EXPECT_EQ(outside::closeProgram(process), 0);
    return out;
}
