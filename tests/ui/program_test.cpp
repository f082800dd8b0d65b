// The real program, started as a user would, with arguments it must ignore.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/process.h"
#include "support/window_driver.h"

TEST(Program, StartedWithArgumentsAndClosedExitsWithZero) {
    const char* program = std::getenv("PIXMERE_PROGRAM");
    ASSERT_NE(program, nullptr);
    int process = startProcess({"wine", program, "--convert", "C:\\nowhere", "-x"});
    ASSERT_GT(process, 0);
    bool closed = driver::closeOtherProgramWindow("Pixmere", 60000);
    int exitCode = waitForExit(process, 60000);
    EXPECT_TRUE(closed) << "the window never appeared";
    EXPECT_EQ(exitCode, 0);
}
