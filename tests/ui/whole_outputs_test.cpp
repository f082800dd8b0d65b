// Every output is whole or absent: a failed save leaves what was at the
// target as it was, a killed run leaves no partial image under an image's
// name, and the temporaries of ended runs are cleared away.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <map>
#include <set>
#include <thread>

#include "images/image_check.h"
#include "support/process.h"
#include "support/test_folder.h"
#include "ui/ui_fixture.h"

namespace fs = std::filesystem;

namespace {

// Tries to catch the program leaving a partial or lost image: through saves that cannot succeed,
// through kills in the middle of a run, and through leftover temporaries. The first and last tests
// click Convert in this process and compare the destination with what was put there. The kill test
// starts the real program instead, so its folders and width must be stored before the start, and
// it can follow progress only by looking at the output folder.
const char kOneFailed[] =
    "0 image(s) processed.\r\n1 file(s) could not be converted: 1 could not be written into the destination folder.";

// Compares the end of the name in lower case, so "BIG.JPG" counts and a name ending in ".tmp" does
// not. A name shorter than the extension gives an empty tail, which matches nothing.
bool isImageName(const std::string& name) {
    for (const char* extension : {".jpg", ".jpeg", ".gif"}) {
        std::string tail = name.size() >= std::strlen(extension) ? name.substr(name.size() - std::strlen(extension)) : "";
        for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (tail == extension) return true;
    }
    return false;
}

}  // namespace

class WholeOutputsTest : public UiTest {
protected:
    // GoogleTest builds a new fixture object for each test, so no test sees another's sources.
    TestFolder in{"whole-in"};
};

TEST_F(WholeOutputsTest, AFailedSaveLeavesTheEarlierFileAsItWasAndNoTemporary) {
    writeTestImage(in.unixPath("photo.jpg"), 1600, 1200);
    struct Case {
        const char* what;
        const char* mountOptions;  // empty: no disk of its own
        const char* afterwards;    // shell command run in the folder once the earlier file is there
    };
    // The folder case puts a non-empty folder where the image should go. The read-only disk is
    // mounted writable and remounted only after the earlier file is in place. For the full disk,
    // dd writes until space runs out, then truncate gives 8 KB back, leaving a little room but not
    // enough for the image. The semicolon matters there: dd is bound to fail, and only truncate's
    // status may reach the check.
    const Case cases[] = {
        {"folder-at-the-name", "", "rm photo.jpg && mkdir photo.jpg && echo keep > photo.jpg/keep.txt"},
        {"read-only", "size=1m", "mount -o remount,ro \"$PWD\""},
        {"full", "size=256k", "dd if=/dev/zero of=filler bs=4k 2>/dev/null; truncate -s -8k filler"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder out(std::string("whole-") + c.what);
        bool mounted = *c.mountOptions != '\0';
        if (mounted && !mountTmpfs(out.unixPath(), c.mountOptions)) {
            std::printf("[ SKIPPED  ] %s: this machine does not allow mounting a tmpfs\n", c.what);
            // Goes on to the next case instead of skipping the test, so the case that needs no
            // mount still counts.
            continue;
        }
        // An earlier run's image, at the very name this run writes.
        copyFile(testdataPath("good/testorig.jpg"), out.unixPath("photo.jpg"));
        ASSERT_EQ(runShell("cd '" + out.unixPath() + "' && " + c.afterwards), 0);
        // Taken after the command has run, so the blocking folder or the filler belongs to the
        // state that must not change.
        auto before = folderSnapshot(out.unixPath());

        openWithFolders(in.windowsPath(), out.windowsPath());
        driver::setText(IDC_WIDTH_EDIT, "1600");
        driver::clearShownBoxes();
        driver::click(IDC_CONVERT);
        expectInformationShown(kOneFailed);
        EXPECT_TRUE(folderSnapshot(out.unixPath()) == before) << "what was at the target changed";
        EXPECT_EQ(temporariesIn(out.unixPath()), 0);
        driver::closeIfOpen();
        if (mounted) unmount(out.unixPath());
    }
}

TEST_F(WholeOutputsTest, AKilledRunLeavesOnlyWholeImagesAndTheNextRunClearsItsTemporaries) {
    const char* program = std::getenv("PIXMERE_PROGRAM");
    ASSERT_NE(program, nullptr);
    const int imageCount = 6;
    for (int i = 0; i < imageCount; ++i) writeTestImage(in.unixPath("big" + std::to_string(i) + ".jpg"), 3000, 2000);
    writeTestImage(in.unixPath("big.gif"), 1500, 1000);
    auto sources = folderSnapshot(in.unixPath());
    TestFolder out("whole-killed");
    driver::storeSetting("Source", in.windowsPath());
    driver::storeSetting("Destination", out.windowsPath());
    driver::storeSetting("Width", "2400");  // large outputs: saving takes a real share of the run

    // A run is done when all seven images, six JPEG and one GIF, have their names and no temporary
    // remains.
    auto outputsDone = [&] {
        int images = 0;
        for (const std::string& name : folderEntries(out.unixPath())) images += isImageName(name) ? 1 : 0;
        return images == imageCount + 1 && temporariesIn(out.unixPath()) == 0;
    };
    // One whole run first, to learn how long a run takes here.
    int process = startProcess({"wine", program});
    ASSERT_TRUE(driver::pressConvertInOtherPixmere(30000));
    // The clock starts once Convert is pressed, so the program's start-up is not part of the
    // measured time; the kills below are timed from the same point.
    auto start = std::chrono::steady_clock::now();
    while (!outputsDone() && std::chrono::steady_clock::now() - start < std::chrono::seconds(120))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    auto runTime = std::chrono::steady_clock::now() - start;
    killProcess(process);
    // Without a finished run the measured time would say nothing about where the kills fall.
    ASSERT_TRUE(outputsDone());

    // Killed at moments spread over the run, every other time into an empty
    // folder (new names) and otherwise over the earlier outputs (replacing).
    const int kills = 10;
    int temporariesLeft = 0;
    for (int k = 1; k <= kills; ++k) {
        SCOPED_TRACE("killed at " + std::to_string(k) + "/" + std::to_string(kills + 1) + " of the run");
        if (k % 2 == 1) {
            for (const std::string& name : folderEntries(out.unixPath())) fs::remove_all(out.unixPath(name));
        }
        process = startProcess({"wine", program});
        ASSERT_TRUE(driver::pressConvertInOtherPixmere(30000));
        // The divisor is one more than the number of kills, so none falls at the very start or
        // end: a run of 11 seconds would be killed after 1, 2 and so on up to 10 seconds.
        std::this_thread::sleep_for(runTime * k / (kills + 1));
        killProcess(process);
        for (const std::string& name : folderEntries(out.unixPath())) {
            // Partial data is allowed under a temporary's name, so only image names are checked.
            if (!isImageName(name)) continue;
            EXPECT_FALSE(identifyImage(out.unixPath(name)).kind.empty()) << name << " is not a whole image";
        }
        EXPECT_TRUE(folderSnapshot(in.unixPath()) == sources);
        // Only printed, not checked, since the number depends on where each kill happened to land.
        temporariesLeft += temporariesIn(out.unixPath());
    }
    std::printf("temporary files left by the %d killed runs: %d\n", kills, temporariesLeft);

    // The next run into the folder removes what ended runs left behind.
    process = startProcess({"wine", program});
    ASSERT_TRUE(driver::pressConvertInOtherPixmere(30000));
    start = std::chrono::steady_clock::now();
    while (!outputsDone() && std::chrono::steady_clock::now() - start < std::chrono::seconds(120))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    killProcess(process);
    EXPECT_TRUE(outputsDone());
    EXPECT_EQ(temporariesIn(out.unixPath()), 0);
}

TEST_F(WholeOutputsTest, OnlyTemporariesOfEndedPixmereProcessesAreRemoved) {
    writeTestImage(in.unixPath("a.jpg"), 64, 48);
    TestFolder out("whole-leftovers");
    unsigned long live = driver::otherLiveProcessId();
    ASSERT_NE(live, 0u);
    const std::string ended = ".pixmere-2147483644-1.tmp";        // no process has this id
    const std::string own = ".pixmere-" + std::to_string(driver::ownProcessId()) + "-2.tmp";
    const std::string running = ".pixmere-" + std::to_string(live) + "-3.tmp";
    // Of these six files only two may go: the one with an ended process's id and the one with this
    // process's own id, although this process is alive. The others stay because their process is
    // running, the leading dot is missing, something follows ".tmp", or the id is not a number.
    for (const std::string& name : {ended, own, running, std::string("pixmere-2147483644-4.tmp"),
                                    std::string(".pixmere-2147483644-5.tmp.bak"), std::string(".pixmere-x-6.tmp")})
        writeBytes(out.unixPath(name), {'p', 'a', 'r', 't'});
    // The name fits and its process has ended, but it is a folder, so it must stay.
    fs::create_directory(out.unixPath(".pixmere-2147483644-7.tmp"));

    openWithFolders(in.windowsPath(), out.windowsPath());
    driver::clearShownBoxes();
    driver::click(IDC_CONVERT);
    expectInformationShown("1 image(s) processed.");
    std::vector<std::string> left = folderEntries(out.unixPath());
    // Compared as sets, so the listing order does not matter; a.jpg is the image this run wrote.
    EXPECT_EQ(std::set<std::string>(left.begin(), left.end()),
              (std::set<std::string>{".pixmere-2147483644-5.tmp.bak", ".pixmere-2147483644-7.tmp", running,
                                     ".pixmere-x-6.tmp", "a.jpg", "pixmere-2147483644-4.tmp"}));
}
