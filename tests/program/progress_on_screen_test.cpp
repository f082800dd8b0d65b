// A run's progress as a person sees it, in the program started as its own
// process (the Winelib one, or the Windows one under wine64): the Convert
// button's captions read off the display while the run goes on, not from
// the button.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "images/image_check.h"
#include "program/program_fixture.h"
#include "support/screen_pixels.h"

class ProgressOnScreenTest : public ProgramTestBase {};

TEST_F(ProgressOnScreenTest, TheCaptionsOfARunAreOnTheScreenWhileItRuns) {
    // Photos that take some milliseconds each, so that a run lasts long
    // enough to be looked at many times.
    TestFolder in("progress-in");
    writeTestImage(in.unixPath("photo.jpg"), 1600, 1200);
    for (int i = 1; i < 80; ++i) copyFile(in.unixPath("photo.jpg"), in.unixPath("photo" + std::to_string(i) + ".jpg"));
    TestFolder out("progress-out");
    driver::storeSetting("Source", in.windowsPath());
    driver::storeSetting("Destination", out.windowsPath());
    driver::storeSetting("Width", "800");
    driver::storeSetting("AspectRatio", "1");
    int process = outside::startProgram();
    ASSERT_GT(process, 0) << "the window never appeared";
    std::vector<int> r = outside::controlScreenRect(IDC_CONVERT);
    ASSERT_EQ(r.size(), 4u);
    const ScreenArea button{r[0], r[1], r[2], r[3]};
    const std::vector<unsigned char> idle = buttonFaceOnScreen(button);
    ASSERT_FALSE(idle.empty()) << "import could not read the display";

    ASSERT_TRUE(outside::pressButton(IDC_CONVERT));
    std::set<std::vector<unsigned char>> captionsSeen;
    for (int look = 0; look < 600 && !outside::messageBoxShown(); ++look) {
        std::vector<unsigned char> face = buttonFaceOnScreen(button);
        if (face != idle && pixelsOffTheFace(face) > 20) captionsSeen.insert(face);
    }
    expectBox("Pixmere", "80 image(s) processed.");
    EXPECT_EQ(outside::closeProgram(process), 0);
    // "Processing .  ", ".. ", "...", "    " in turn: a blank button, or one
    // painted only once the run is over, shows at most the caption after it.
    EXPECT_GE(captionsSeen.size(), 3u) << "the run's captions did not reach the screen";
}
