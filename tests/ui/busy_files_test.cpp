// A file that another program holds for a moment costs no image; one held
// for good, or made read-only, leaves the earlier file as it was, quickly.
#include <map>

#include "support/file_holder.h"
#include "images/image_check.h"
#include "support/test_folder.h"
#include "ui/ui_fixture.h"

namespace {

const char kWritten[] = "1 image(s) processed.";
const char kOneFailed[] =
    "0 image(s) processed.\r\n1 file(s) could not be converted: 1 could not be written into the destination folder.";

}  // namespace

class BusyFilesTest : public UiTest {
protected:
    void TearDown() override {
        holder::release();
        UiTest::TearDown();
    }
    TestFolder in{"busy-in"};
};

TEST_F(BusyFilesTest, AHoldOfAMomentIsWaitedOutAndALastingOneLeavesTheEarlierFileWhole) {
    writeTestImage(in.unixPath("photo.jpg"), 640, 480);
    struct Case {
        const char* what;
        holder::HeldFile held;
        int milliseconds;  // negative: held until the run has ended
        bool heldOpen;     // whether another program can open that file at all
        bool written;
    };
    const Case cases[] = {
        {"target held half a second", holder::HeldFile::Target, 500, true, true},
        {"target held for the whole run", holder::HeldFile::Target, -1, true, false},
        // The temporary is shared with no one until it has its name: nothing
        // can get between its close and its move, so nothing is waited on.
        {"temporary held for the whole run", holder::HeldFile::Temporary, -1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder out("busy-out");
        // An earlier run's image at the very name this run writes.
        copyFile(testdataPath("good/testorig.jpg"), out.unixPath("photo.jpg"));
        std::vector<unsigned char> earlier = readBytes(out.unixPath("photo.jpg"));

        openWithFolders(in.windowsPath(), out.windowsPath());
        holder::holdAtNextMoveIntoPlace(c.held, c.milliseconds);
        unsigned long waitsBefore = holder::busyFileWaits();
        driver::clearShownBoxes();
        driver::click(IDC_CONVERT);
        EXPECT_EQ(holder::lastHoldTook(), c.heldOpen) << "whether the file could be held by another program";
        if (c.heldOpen) EXPECT_GT(holder::busyFileWaits(), waitsBefore) << "the refusal was waited on";
        else EXPECT_EQ(holder::busyFileWaits(), waitsBefore) << "a wait with nothing to wait for";
        holder::release();

        if (c.written) {
            expectInformationShown(kWritten);
            EXPECT_EQ(identifyImage(out.unixPath("photo.jpg")).width, 320u);
        } else {
            expectInformationShown(kOneFailed);
            EXPECT_TRUE(readBytes(out.unixPath("photo.jpg")) == earlier) << "the earlier file changed";
        }
        EXPECT_EQ(temporariesIn(out.unixPath()), 0);
        driver::closeIfOpen();
    }
}

// Windows refuses to replace a read-only file for good; Wine would replace
// it. Either way the earlier file keeps its bytes, and no time is spent
// waiting for a refusal that cannot pass.
TEST_F(BusyFilesTest, ReadOnlyEarlierOutputsAreLeftAloneWithoutWaiting) {
    const char* const names[] = {"a.jpg", "b.jpg", "c.gif"};
    TestFolder out("busy-read-only");
    std::map<std::string, std::vector<unsigned char>> earlier;
    for (const char* name : names) {
        writeTestImage(in.unixPath(name), 640, 480);
        copyFile(testdataPath(std::string(name).back() == 'f' ? "good/hopper.gif" : "good/testorig.jpg"),
                 out.unixPath(name));
        holder::setReadOnly(out.windowsPath(name), true);
        earlier[name] = readBytes(out.unixPath(name));
    }
    openWithFolders(in.windowsPath(), out.windowsPath());
    unsigned long waitsBefore = holder::busyFileWaits();
    driver::click(IDC_CONVERT);
    EXPECT_EQ(holder::busyFileWaits(), waitsBefore);
    expectInformationShown(
        "0 image(s) processed.\r\n3 file(s) could not be converted: 3 with a read-only earlier copy (kept).");
    for (const char* name : names) EXPECT_TRUE(readBytes(out.unixPath(name)) == earlier[name]) << name;
    EXPECT_EQ(temporariesIn(out.unixPath()), 0);
    for (const char* name : names) holder::setReadOnly(out.windowsPath(name), false);
}
