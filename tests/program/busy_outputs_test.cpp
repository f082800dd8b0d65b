// An earlier output that another program holds open (Explorer making a
// thumbnail, a virus scanner), through the real program started as its own
// process, in both builds. The test process is that other program: its
// handle is a real one, which the file system enforces across processes.
#include <gtest/gtest.h>

#include "program/program_fixture.h"
#include "resources/control_ids.h"
#include "support/file_holder.h"
#include "images/image_check.h"
#include "support/test_folder.h"

class ProgramBusyOutputs : public ProgramTestBase {
protected:
    void TearDown() override {
        holder::release();
        ProgramTestBase::TearDown();
    }
};

TEST_F(ProgramBusyOutputs, AMomentsHoldIsWaitedOutAndALastingOneLeavesTheEarlierFileWhole) {
    struct Case {
        const char* what;
        int milliseconds;  // negative: held until the run has ended
        const char* message;
        bool written;
    };
    const Case cases[] = {
        {"held half a second", 500, "1 image(s) processed.", true},
        {"held for the whole run", -1,
         "0 image(s) processed.\r\n1 file(s) could not be converted: 1 could not be written into the destination "
         "folder.",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder in("busy-program-in");
        TestFolder out("busy-program-out");
        copyFile(testdataPath("good/testorig.jpg"), in.unixPath("photo.jpg"));
        // An earlier run's image at the very name this run writes.
        copyFile(testdataPath("good/cat.jpg"), out.unixPath("photo.jpg"));
        std::vector<unsigned char> earlier = readBytes(out.unixPath("photo.jpg"));
        driver::storeSetting("Source", in.windowsPath());
        driver::storeSetting("Destination", out.windowsPath());

        int process = outside::startProgram();
        ASSERT_GT(process, 0) << "the window never appeared";
        ASSERT_TRUE(holder::holdFor(out.windowsPath("photo.jpg"), c.milliseconds)) << "the file was never held";
        ASSERT_TRUE(outside::pressButton(IDC_CONVERT));
        std::optional<outside::ShownMessage> box = outside::answerMessageBox();
        holder::release();
        ASSERT_TRUE(box.has_value()) << "no count message";
        EXPECT_EQ(box->text, c.message);
        EXPECT_EQ(outside::closeProgram(process), 0);

        if (c.written) {
            EXPECT_FALSE(readBytes(out.unixPath("photo.jpg")) == earlier) << "the earlier file was not replaced";
            EXPECT_EQ(identifyImage(out.unixPath("photo.jpg")).kind, "JPEG");
        } else {
            EXPECT_TRUE(readBytes(out.unixPath("photo.jpg")) == earlier) << "the earlier file changed";
        }
        EXPECT_EQ(temporariesIn(out.unixPath()), 0);
    }
}
