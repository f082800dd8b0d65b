// Whatever a folder holds and whatever goes wrong during a run: nothing
// crashes, no source changes, every output that exists is a whole image, and
// the count message tells the truth.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <cstring>

#include "images/hostile_files.h"
#include "images/image_check.h"
#include "support/process.h"
#include "support/test_folder.h"
#include "ui/ui_fixture.h"

namespace fs = std::filesystem;

namespace {

// Runs Convert on damaged, oversized or vanishing sources and on faulty destinations, then holds
// the count message against what is really on disk. Most tests go through convertAndCheck, which
// clicks, parses the single box into this struct and compares its numbers with both folders; the
// tests then add their own bounds on the result. It needs an open window with both folders set and
// an output folder that starts empty. Snapshots taken before and after the runs show whether a
// source was touched.
struct Outcome {
    // Stays -1 when the text matches neither pattern, so the check for at least 0 in
    // convertAndCheck reports an unknown message.
    int processed = -1;
    int notConverted = 0;
    std::string causes;  // "2 not an image or damaged, 1 too large to convert"
};

// Both patterns must match the whole text, so extra or missing words count as no match. "1
// image(s) processed.\r\n3 file(s) could not be converted: 3 could not be read." gives 1, 3 and "3
// could not be read", without the final full stop.
Outcome parseCountMessage(const std::string& text) {
    std::smatch match;
    Outcome outcome;
    if (std::regex_match(text, match, std::regex(R"((\d+) image\(s\) processed\.)")))
        outcome.processed = std::stoi(match[1]);
    else if (std::regex_match(text, match,
                              std::regex(R"((\d+) image\(s\) processed\.\r\n(\d+) file\(s\) could not be converted: (.+)\.)"))) {
        outcome.processed = std::stoi(match[1]);
        outcome.notConverted = std::stoi(match[2]);
        outcome.causes = match[3];
    }
    return outcome;
}

// Looks at the last three letters only, in either case, so "x.jpeg" passes through "PEG" and a dot
// is not required. The choice has to agree with the program's own, because convertAndCheck expects
// each accepted file to be counted as converted or not converted.
bool acceptedName(std::string name) {
    // For a shorter name the subtraction below would wrap around and substr would throw.
    if (name.size() < 3) return false;
    std::string tail = name.substr(name.size() - 3);
    std::transform(tail.begin(), tail.end(), tail.begin(), ::toupper);
    return tail == "JPG" || tail == "PEG" || tail == "GIF";
}

int acceptedFiles(const std::string& folder) {
    int count = 0;
    // The iterator does not descend into subfolders, and a folder with an image's name is not
    // counted.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && acceptedName(entry.path().filename().string())) ++count;
    return count;
}

// Maps each regular file's name to its bytes, so comparing two snapshots with == finds added,
// missing and altered files alike. Subfolders are left out.
std::map<std::string, std::vector<unsigned char>> snapshot(const std::string& folder) {
    std::map<std::string, std::vector<unsigned char>> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = readBytes(entry.path().string());
    return files;
}

// Runs Convert and checks the truth of its message against the folders.
Outcome convertAndCheck(const std::string& sourceFolder, const std::string& outputFolder) {
    // Boxes from earlier steps would make onlyShownBox fail, as it accepts exactly one.
    driver::clearShownBoxes();
    driver::click(IDC_CONVERT);
    EXPECT_TRUE(driver::windowExists());
    driver::ShownBox box = onlyShownBox();
    Outcome outcome = parseCountMessage(box.text);
    EXPECT_GE(outcome.processed, 0) << "unexpected message: " << box.text;
    std::vector<std::string> outputs = folderEntries(outputFolder);
    // Every listed entry counts as an output of this run, which is why callers pass a folder with
    // nothing in it.
    EXPECT_EQ(outcome.processed, static_cast<int>(outputs.size())) << "every counted image, and only those, is written";
    EXPECT_EQ(outcome.processed + outcome.notConverted, acceptedFiles(sourceFolder));
    for (const std::string& name : outputs) {
        DecodedImage image = identifyImage(outputFolder + "/" + name);
        EXPECT_FALSE(image.kind.empty()) << name << " does not decode completely";
    }
    return outcome;
}

}  // namespace

class RobustnessTest : public UiTest {
protected:
    TestFolder in{"robust-in"};
};

TEST_F(RobustnessTest, DamagedAndHostileFilesThroughEveryOutputKind) {
    for (const std::string& name : folderEntries(testdataPath("bad"))) copyFile(testdataPath("bad/" + name), in.unixPath(name));
    writeHostileVariants(in.unixPath(), testdataPath("good/testorig.jpg"), testdataPath("good/porsche.gif"));
    auto before = snapshot(in.unixPath());
    // No run writes to this destination; the loop puts a new folder into the box before each
    // click.
    openWithFolders(in.windowsPath(), in.windowsPath() + "-out");

    int formats[] = {IDC_FORMAT_UNCHANGED, IDC_FORMAT_GIF, IDC_FORMAT_JPEG};
    for (int format : formats) {
        SCOPED_TRACE("format button " + std::to_string(format));
        TestFolder out("robust-out");
        driver::setText(IDC_DEST_EDIT, out.windowsPath());
        driver::click(format);
        Outcome outcome = convertAndCheck(in.unixPath(), out.unixPath());
        // These are lower bounds only; convertAndCheck has already matched the exact numbers
        // against the folders.
        EXPECT_GT(outcome.processed, 10) << "the readable damaged files still convert";
        EXPECT_GT(outcome.notConverted, 20);
        EXPECT_NE(outcome.causes.find(" not an image or damaged"), std::string::npos) << outcome.causes;
    }
    EXPECT_TRUE(snapshot(in.unixPath()) == before) << "a source file changed";
}

TEST_F(RobustnessTest, DecompressionBombsAndHugeTargetsFailCleanly) {
    writeHostileVariants(in.unixPath(), testdataPath("good/testorig.jpg"), testdataPath("good/porsche.gif"));
    // Keeps only the files whose frames are declared huge or very wide. With small.jpg, added
    // below, the folder then holds the four files the message must account for.
    for (const std::string& name : folderEntries(in.unixPath()))
        if (name.find("huge-frame") == std::string::npos && name != "wide-frame.jpg") fs::remove_all(in.unixPath(name));
    // Harmless in itself: this one can fail only because of the requested output size.
    writeTestImage(in.unixPath("small.jpg"), 40, 30);
    TestFolder out("bomb-out");
    openWithFolders(in.windowsPath(), out.windowsPath());
    // With the aspect ratio released, both boxes apply. 250000 is the largest value they accept,
    // and 250000 by 250000 is 62.5 billion pixels, or about 59,600 MiB at a single byte each.
    driver::click(IDC_KEEP_ASPECT);
    driver::setText(IDC_WIDTH_EDIT, "250000");
    driver::setText(IDC_HEIGHT_EDIT, "250000");
    Outcome outcome = convertAndCheck(in.unixPath(), out.unixPath());
    EXPECT_EQ(outcome.processed, 0);
    EXPECT_EQ(outcome.notConverted, 4);
    EXPECT_EQ(outcome.causes, "4 too large to convert");
    EXPECT_LT(peakResidentMebibytes(), 2048) << "nothing near the declared sizes was allocated";
}

TEST_F(RobustnessTest, ReadOnlyOrFullDestinationLosesNothingAndTellsTheTruth) {
    for (int i = 0; i < 6; ++i) writeTestImage(in.unixPath("photo" + std::to_string(i) + ".jpg"), 800, 600);
    auto before = snapshot(in.unixPath());
    struct Case { const char* what; const char* options; };
    for (const Case& c : {Case{"read-only", "ro,size=1m"}, Case{"full", "size=150k"}}) {
        SCOPED_TRACE(c.what);
        TestFolder out(std::string("faulty-") + c.what);
        // GTEST_SKIP returns from the whole test, so the other case and the final source
        // comparison are not run either.
        if (!mountTmpfs(out.unixPath(), c.options)) GTEST_SKIP() << "this machine does not allow mounting a tmpfs";
        openWithFolders(in.windowsPath(), out.windowsPath());
        // Twice the source width; with the aspect ratio kept, each output has 1600 x 1200 pixels,
        // four times as many as its source.
        driver::setText(IDC_WIDTH_EDIT, "1600");  // large outputs fill the small disk
        driver::click(IDC_FORMAT_JPEG);
        Outcome outcome = convertAndCheck(in.unixPath(), out.unixPath());
        EXPECT_GT(outcome.notConverted, 0);
        // One cause must explain all failures: with six sources on the read-only disk the text
        // starts with "6 could not be written".
        EXPECT_EQ(outcome.causes,
                  std::to_string(outcome.notConverted) + " could not be written into the destination folder");
        // On the small disk some images may still fit, so only the read-only case is held to zero.
        if (std::string(c.what) == "read-only") {
            EXPECT_EQ(outcome.processed, 0);
        }
        // The window is closed before its destination is unmounted, and the mount is gone before
        // the test folder object ends.
        driver::closeIfOpen();
        unmount(out.unixPath());
    }
    EXPECT_TRUE(snapshot(in.unixPath()) == before);
}

namespace {

// The hook receives only an index and a path, so the folder reaches it through this variable,
// which must be set before Convert is clicked.
std::string vanishingFolder;

// Before the first conversion, every other source goes away: one is deleted,
// one becomes a folder of the same name (it cannot be opened as a file).
void removeOtherSources(std::size_t index, const std::string& sourcePath) {
    // Later calls must do nothing: with another file as the current one they would remove the
    // first source too.
    if (index != 0) return;
    std::string current = sourcePath.substr(sourcePath.rfind('\\') + 1);
    bool madeFolder = false;
    for (const std::string& name : folderEntries(vanishingFolder)) {
        if (name == current) continue;
        fs::remove(vanishingFolder + "/" + name);
        // Only the first name removed comes back as a folder; the flag leaves the others deleted.
        if (!madeFolder) fs::create_directory(vanishingFolder + "/" + name);
        madeFolder = true;
    }
}

}  // namespace

TEST_F(RobustnessTest, SourcesThatVanishAfterTheListingAreCountedAsNotConverted) {
    for (const char* name : {"a.jpg", "b.jpg", "c.gif", "d.jpg"}) writeTestImage(in.unixPath(name), 64, 48);
    TestFolder out("vanish-out");
    vanishingFolder = in.unixPath();
    openWithFolders(in.windowsPath(), out.windowsPath());
    driver::observeConversions();
    driver::setBeforeConversion(removeOtherSources);
    // convertAndCheck would not fit here: it counts the sources after the run, when one regular
    // file is left, while the message accounts for all four.
    driver::clearShownBoxes();
    driver::click(IDC_CONVERT);
    // Two gone, one a folder: none of them can be read.
    expectInformationShown("1 image(s) processed.\r\n3 file(s) could not be converted: 3 could not be read.");
    EXPECT_EQ(folderEntries(out.unixPath()).size(), 1u);
}

TEST_F(RobustnessTest, BadStoredSettingsOpenASaneWindow) {
    TestFolder out("settings-out");
    const char* numericSettings[] = {"Height", "Width", "AspectRatio", "LowerCase", "WhiteSpace",
                                     "NamingConvention", "FileFormat", "ImageQuality"};
    const char* texts[] = {"1e999", "-0", "&H7FFFFFFF", "&Q777", "  \t12", "-1e999", "nan"};
    for (const char* name : numericSettings) {
        // The 5000 nines carry no terminating zero, while the texts added below include theirs.
        // Three raw values and seven texts for each of eight settings make 80 windows.
        std::vector<std::pair<unsigned long, std::vector<unsigned char>>> values = {
            {4, {0xFF, 0xFF, 0xFF, 0x7F}}, {3, {0x01, 0x02, 0x03}}, {1, std::vector<unsigned char>(5000, '9')}};
        for (const char* text : texts) values.push_back({1, std::vector<unsigned char>(text, text + strlen(text) + 1)});
        for (const auto& [type, data] : values) {
            SCOPED_TRACE(std::string(name) + " type " + std::to_string(type) + " '" +
                         std::string(data.begin(), data.end()).substr(0, 12) + "'");
            // Clears the previous round's value, so each window meets a single bad setting. The
            // options are reset as well because they live in this process and outlast the window.
            driver::removeStoredSettings();
            conversionOptions = ConversionOptions{};
            driver::storeRawSetting(name, type, data);
            openWithFolders(in.windowsPath(), out.windowsPath());
            ASSERT_TRUE(driver::windowExists());
            int position = driver::trackbarPosition();
            EXPECT_TRUE(position >= 1 && position <= 5) << position;
            for (int box : {IDC_KEEP_ASPECT, IDC_LOWER_CASE, IDC_UNDERSCORES, IDC_NAMING}) {
                int state = driver::checkState(box);
                EXPECT_TRUE(state == 0 || state == 1) << "box " << box << " state " << state;
            }
            EXPECT_TRUE(conversionOptions.outputFormat >= Unchanged && conversionOptions.outputFormat <= Jpeg);
            driver::clearShownBoxes();
            driver::click(IDC_CONVERT);
            // The source folder is empty and the box's text is left open; what matters is that
            // Convert answers once and the window survives.
            EXPECT_EQ(driver::shownBoxes().size(), 1u);
            EXPECT_TRUE(driver::windowExists());
            driver::closeIfOpen();
        }
    }
}
