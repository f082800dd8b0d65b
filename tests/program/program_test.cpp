// The real program, started as a user would, with arguments it must ignore.
#include <gtest/gtest.h>

#include "support/outside_driver.h"

TEST(Program, StartedWithArgumentsAndClosedExitsWithZero) {
    int process = outside::startProgram({"--convert", "C:\\nowhere", "-x"});
    ASSERT_GT(process, 0) << "the window never appeared";
    EXPECT_EQ(outside::closeProgram(process), 0);
}
