// A read-only earlier output, through the real program started as its own
// process: Windows refuses to replace such a file and Wine would replace it,
// so the program checks the attribute itself, in both builds.
#include <gtest/gtest.h>

#include "program/program_fixture.h"
#include "support/file_holder.h"
#include "support/outside_driver.h"
#include "support/test_folder.h"
#include "support/window_driver.h"
#include "resources/control_ids.h"

TEST(ProgramReadOnlyOutputs, AReadOnlyEarlierOutputKeepsItsBytesAndIsCounted) {
    driver::removeStoredSettings();
    TestFolder in("read-only-in");
    TestFolder out("read-only-out");
    copyFile(testdataPath("good/testorig.jpg"), in.unixPath("kept.jpg"));
    copyFile(testdataPath("good/testorig.jpg"), in.unixPath("replaced.jpg"));
    copyFile(testdataPath("good/cat.jpg"), out.unixPath("kept.jpg"));
    copyFile(testdataPath("good/cat.jpg"), out.unixPath("replaced.jpg"));
    holder::setReadOnly(out.windowsPath("kept.jpg"), true);
    std::vector<unsigned char> earlier = readBytes(out.unixPath("kept.jpg"));
    driver::storeSetting("Source", in.windowsPath());
    driver::storeSetting("Destination", out.windowsPath());

    int process = outside::startProgram();
    ASSERT_GT(process, 0) << "the window never appeared";
    ASSERT_TRUE(outside::pressButton(IDC_CONVERT));
    expectBox("Pixmere",
              "1 image(s) processed.\r\n1 file(s) could not be converted: 1 with a read-only earlier copy (kept).");
    EXPECT_EQ(outside::closeProgram(process), 0);

    EXPECT_TRUE(readBytes(out.unixPath("kept.jpg")) == earlier) << "the read-only file was replaced";
    EXPECT_FALSE(readBytes(out.unixPath("replaced.jpg")) == earlier) << "the writable one was not";
    EXPECT_EQ(folderEntries(out.unixPath()), (std::vector<std::string>{"kept.jpg", "replaced.jpg"}));
    holder::setReadOnly(out.windowsPath("kept.jpg"), false);
    driver::removeStoredSettings();
}
