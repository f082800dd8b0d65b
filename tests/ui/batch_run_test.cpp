// Convert pressed in the real window over real folders.
#include <algorithm>
#include <filesystem>
#include <set>

#include "images/image_check.h"
#include "support/screen_pixels.h"
#include "support/test_folder.h"
#include "ui/ui_fixture.h"

namespace {

// Shared by all the size cases: an empty, unreadable or out-of-range number in either box must
// give this same text.
const char kSizeWarning[] = "Image dimensions are incorrect!\r\nPlease correct height and/or width.";

// Without a backslash rfind gives npos, and npos + 1 wraps to 0, so a bare name comes back whole.
std::string fileName(const std::string& windowsPath) { return windowsPath.substr(windowsPath.rfind('\\') + 1); }

// Earlier boxes are forgotten first, so an expectation that follows sees what this press showed.
// Callers read the results as soon as this returns, without pumping, so they rely on the whole run
// finishing inside the click.
void pressConvert() {
    driver::clearShownBoxes();
    driver::click(IDC_CONVERT);
}

// The state that must hold after a finished run and after a refused one alike. The caption is
// compared with its ampersand, so a progress caption left on the button fails here.
void expectIdle() {
    EXPECT_TRUE(driver::isEnabled(IDC_SOURCE_BROWSE));
    EXPECT_TRUE(driver::isEnabled(IDC_DEST_BROWSE));
    EXPECT_TRUE(driver::isEnabled(IDC_CONVERT));
    EXPECT_EQ(driver::text(IDC_CONVERT), "&Convert");
}

// The Convert button's face as the display shows it.
std::vector<unsigned char> convertButtonOnScreen() {
    // Screen coordinates, because the pixels are read from the display and not from the window.
    driver::Rect r = driver::controlScreenRect(IDC_CONVERT);
    return buttonFaceOnScreen({r.left, r.top, r.right, r.bottom});
}

// Lives outside the test because setBeforeConversion takes a plain function pointer, and a lambda
// that captures cannot become one. It outlasts the test that fills it, so it is cleared before
// use.
std::vector<std::vector<unsigned char>> buttonsSeen;

}  // namespace

// Fixture for runs over two folders, in and out. A test writes its files through unixPath, hands
// the program the same folders through windowsPath, starts the observer if it wants the calls,
// presses Convert, and then compares the recorded calls, the box shown and the files on disk.
// Observation has to start before the press, since the calls are recorded while the run goes on.
class BatchRunTest : public UiTest {
protected:
    // GoogleTest builds a new fixture object for each test, so these folders are not shared
    // between tests.
    TestFolder in{"batch-in"};
    TestFolder out{"batch-out"};
};

TEST_F(BatchRunTest, ConvertsExactlyTheVisibleJpegAndGifFilesWithProgressMarks) {
    writeTestImage(in.unixPath("a.jpg"), 640, 480);
    writeTestImage(in.unixPath("b.JPEG"), 320, 200);
    writeTestImage(in.unixPath("c.gif"), 100, 50);
    // All four hold the valid JPEG bytes of a.jpg, so what keeps them out of the run must be the
    // extension (d, e) or the attribute set below (g, h), not unreadable content.
    for (const char* other : {"d.png", "e.jpe", "g.jpg", "h.jpg"}) copyFile(in.unixPath("a.jpg"), in.unixPath(other));
    // A folder with an image's name: matching the extension alone would wrongly pick it up.
    std::filesystem::create_directory(in.unixPath("f.jpg"));
    driver::setFileAttributes(in.windowsPath("g.jpg"), true, false);
    driver::setFileAttributes(in.windowsPath("h.jpg"), false, true);

    openWithFolders(in.windowsPath(), out.windowsPath());
    driver::observeConversions();
    pressConvert();

    std::vector<driver::ConversionCall> calls = driver::conversionCalls();
    // Must be an ASSERT: the loop below indexes captions by call, and a fourth call would read
    // past its three entries.
    ASSERT_EQ(calls.size(), 3u);
    // A set, because the order in which a folder is listed is not part of what is tested; the
    // captions, by contrast, follow the order of the calls.
    std::set<std::string> converted;
    // Padded with spaces to one length, 14 characters each, and the comparison includes the
    // padding.
    const char* captions[] = {"Processing .  ", "Processing .. ", "Processing ..."};
    for (std::size_t i = 0; i < calls.size(); ++i) {
        converted.insert(fileName(calls[i].sourcePath));
        EXPECT_EQ(calls[i].convertCaption, captions[i]);
        EXPECT_FALSE(calls[i].convertEnabled);
        EXPECT_FALSE(calls[i].sourceBrowseEnabled);
        EXPECT_EQ(calls[i].width, 320);
        EXPECT_EQ(calls[i].sourcePath, in.windowsPath(fileName(calls[i].sourcePath)));
    }
    EXPECT_EQ(converted, (std::set<std::string>{"a.jpg", "b.JPEG", "c.gif"}));
    expectInformationShown("3 image(s) processed.");

    // Lower case is on by default: names are folded, kinds kept.
    EXPECT_EQ(folderEntries(out.unixPath()), (std::vector<std::string>{"a.jpg", "b.jpeg", "c.gif"}));
    // Width 320 applies to all and the height follows the shape: 640x480 gives 480 * 320 / 640 =
    // 240, 320x200 stays as it is, and 100x50 is enlarged to 320x160.
    struct Output { const char* name; const char* kind; unsigned width, height; };
    for (const Output& o : {Output{"a.jpg", "JPEG", 320, 240}, Output{"b.jpeg", "JPEG", 320, 200},
                            Output{"c.gif", "GIF", 320, 160}}) {
        DecodedImage image = identifyImage(out.unixPath(o.name));
        EXPECT_EQ(image.kind, o.kind) << o.name;
        EXPECT_EQ(image.width, o.width) << o.name;
        EXPECT_EQ(image.height, o.height) << o.name;
    }
    expectIdle();
    // The run disables the button that was pressed, so the focus and the arrow cursor are checked
    // separately from the enabled states.
    EXPECT_TRUE(driver::cursorIsArrow());
    EXPECT_EQ(driver::focusedControlId(), IDC_CONVERT);
}

TEST_F(BatchRunTest, EachCaptionOfARunIsOnTheScreenWhenItIsSet) {
    // What the display shows, not what the button holds: a run retrieves no
    // message, and Wine shows a window's painting only when it waits for one.
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) writeTestImage(in.unixPath(name), 64, 48);
    openWithFolders(in.windowsPath(), out.windowsPath());
    // Taken before the run, as the picture the first progress caption has to differ from.
    std::vector<unsigned char> idle = convertButtonOnScreen();
    // With no pixels to compare, the checks below would say nothing about the captions, so the
    // test stops here.
    ASSERT_FALSE(idle.empty()) << "import could not read the display";
    buttonsSeen.clear();
    driver::observeConversions();
    driver::setBeforeConversion([](std::size_t, const std::string&) { buttonsSeen.push_back(convertButtonOnScreen()); });
    pressConvert();
    // Taken off before the next ASSERT, which can leave the test early and would otherwise leave
    // the hook set for later tests.
    driver::setBeforeConversion(nullptr);
    // Four files, because the dots come in a cycle of four: one, two, three, none.
    ASSERT_EQ(buttonsSeen.size(), 4u);
    // "Processing .  ", ".. ", "...", then "    ": a caption each time, and
    // each another than the one before it.
    for (std::size_t i = 0; i < buttonsSeen.size(); ++i) {
        EXPECT_GT(pixelsOffTheFace(buttonsSeen[i]), 20) << "caption " << i << " not on the screen";
        EXPECT_NE(buttonsSeen[i], i == 0 ? idle : buttonsSeen[i - 1]) << "caption " << i << " as before it";
    }
}

TEST_F(BatchRunTest, SizeBoxesOutsideTheRangeStopTheRunBeforeAnythingChanges) {
    writeTestImage(in.unixPath("a.jpg"), 64, 48);
    openWithFolders(in.windowsPath(), out.windowsPath());
    driver::observeConversions();
    struct Case { const char* height; const char* width; };
    // The height box is disabled (aspect kept) and still examined.
    const Case cases[] = {{"", "320"}, {"abc", "320"}, {"0", "320"}, {"0.6", "320"}, {"250000.4", "320"},
                          {"240", ""}, {"240", "250001"}, {"240", "-5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("height '") + c.height + "' width '" + c.width + "'");
        // Both boxes are written on each pass, so a bad value from the case before cannot cause
        // the warning.
        driver::setText(IDC_HEIGHT_EDIT, c.height);
        driver::setText(IDC_WIDTH_EDIT, c.width);
        pressConvert();
        expectWarningShown(kSizeWarning);
        expectIdle();
    }
    // Observation began once, before the loop, so this covers all eight cases together.
    EXPECT_TRUE(driver::conversionCalls().empty());
    EXPECT_TRUE(folderEntries(out.unixPath()).empty());
}

TEST_F(BatchRunTest, SizeReadingsAreRoundedTiesToEven) {
    writeTestImage(in.unixPath("a.jpg"), 8, 8);
    openWithFolders(in.windowsPath(), out.windowsPath());
    driver::click(IDC_KEEP_ASPECT);  // off: the height box counts
    driver::observeConversions();
    struct Case { const char* height; const char* width; int expectedHeight, expectedWidth; const char* message; };
    // 250000 passes the check, but no JPEG can be that large (65535 at most):
    // the image is honestly reported as not converted.
    const char* written = "1 image(s) processed.";
    // The size passes the check and reaches convertImage, which is why a call is still recorded
    // for these cases; the failure is counted afterwards, with its reason.
    const char* refused = "0 image(s) processed.\r\n1 file(s) could not be converted: 1 too large to convert.";
    // Text is read as far as it makes a number: "12abc" is 12, leading blanks are skipped, and
    // &H10 is hexadecimal 16. Halves go to the even neighbour, so 2.5 becomes 2 while 3.5 becomes
    // 4.
    const Case cases[] = {{"12abc", "1", 12, 1, written}, {"2.5", "3.5", 2, 4, written},
                          {"1", "250000", 1, 250000, refused}, {"250000", "1", 250000, 1, refused},
                          {"  7", "&H10", 7, 16, written}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("height '") + c.height + "' width '" + c.width + "'");
        driver::setText(IDC_HEIGHT_EDIT, c.height);
        driver::setText(IDC_WIDTH_EDIT, c.width);
        // Started again for each case, since the check below expects exactly one call per press.
        driver::observeConversions();
        pressConvert();
        std::vector<driver::ConversionCall> calls = driver::conversionCalls();
        // Stops the test before calls[0] is read from an empty list.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].height, c.expectedHeight);
        EXPECT_EQ(calls[0].width, c.expectedWidth);
        expectInformationShown(c.message);
    }
}

TEST_F(BatchRunTest, DestinationNamesTakeThePrefixAndLowerCase) {
    writeTestImage(in.unixPath("A.jpg"), 16, 16);
    // Capitals in the folder's own name make it visible whether lower case reaches the folder part
    // of the path as well as the file name.
    TestFolder mixed("Batch-Mixed-Case");
    openWithFolders(in.windowsPath(), mixed.windowsPath());
    driver::click(IDC_NAMING);
    driver::observeConversions();
    struct Case { const char* part1; const char* part2; const char* part3; bool lowerCase; const char* expected; };
    // The three parts and the source name are joined with underscores, and an empty part keeps its
    // underscore: " x ", "" and "y" give x__y_A.jpg with the blanks gone, and three empty parts
    // give ___A.jpg.
    const Case cases[] = {
        {" x ", "", "y", false, "\\x__y_A.jpg"},
        {"", "", "", false, "\\___A.jpg"},
        {"P", "Q", "R", true, "\\p_q_r_a.jpg"},
    };
    for (const Case& c : cases) {
        driver::setText(IDC_PART1_EDIT, c.part1);
        driver::setText(IDC_PART2_EDIT, c.part2);
        driver::setText(IDC_PART3_EDIT, c.part3);
        // A click toggles the box, so it is pressed just when its state differs from the one the
        // case wants.
        if ((driver::checkState(IDC_LOWER_CASE) == 1) != c.lowerCase) driver::click(IDC_LOWER_CASE);
        driver::observeConversions();
        pressConvert();
        std::vector<driver::ConversionCall> calls = driver::conversionCalls();
        ASSERT_EQ(calls.size(), 1u);
        // Lower case folds the whole destination path, drive letter included. The start is
        // compared up to the hyphen after the given name.
        std::string folder = c.lowerCase ? std::string("t:\\batch-mixed-case-") : std::string("T:\\Batch-Mixed-Case-");
        EXPECT_EQ(calls[0].destinationPath.substr(0, folder.size()), folder);
        // Cut from the last backslash, which stays in the piece; the expected names therefore
        // begin with one.
        EXPECT_EQ(calls[0].destinationPath.substr(calls[0].destinationPath.rfind('\\')), c.expected);
        EXPECT_EQ(calls[0].sourcePath, in.windowsPath("A.jpg")) << "the source keeps its letter case";
    }
}

TEST_F(BatchRunTest, DriveRootJoinsWithOneBackslash) {
    TestFolder probe("root-probe");
    // The folder above a test folder is the root of drive T:, so this puts the image directly in
    // the root.
    std::string rootFile = probe.unixPath() + "/../root-image.jpg";
    writeTestImage(rootFile, 16, 16);
    // The root already ends in a backslash, unlike the other folders used here; joining with
    // another would give T:\\root-image.jpg.
    openWithFolders("T:\\", out.windowsPath());
    driver::observeConversions();
    pressConvert();
    // Removed before any check can end the test, since the root is outside the folders the test
    // owns.
    std::filesystem::remove(rootFile);
    std::vector<driver::ConversionCall> calls = driver::conversionCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].sourcePath, "T:\\root-image.jpg");
    // Lower case is on by default, so the destination's drive letter is expected as t, while the
    // source path above keeps its capital T.
    EXPECT_EQ(calls[0].destinationPath, out.windowsPath("root-image.jpg").insert(0, "").replace(0, 1, "t"));
}

TEST_F(BatchRunTest, NeverWritesOverItsOwnSources) {
    writeTestImage(in.unixPath("a.jpg"), 64, 48);
    writeTestImage(in.unixPath("b.gif"), 64, 48);
    writeTestImage(in.unixPath("c.JPG"), 64, 48);
    std::vector<std::vector<unsigned char>> before;
    for (const char* name : {"a.jpg", "b.gif", "c.JPG"}) before.push_back(readBytes(in.unixPath(name)));

    // The same folder written in other letters: every destination is a source.
    std::string sameFolderOtherCase = in.windowsPath();
    // Letter case does not tell files apart on Windows, so comparing the two folder texts exactly
    // would miss that they are one folder.
    std::transform(sameFolderOtherCase.begin(), sameFolderOtherCase.end(), sameFolderOtherCase.begin(), ::toupper);
    openWithFolders(in.windowsPath(), sameFolderOtherCase);
    pressConvert();
    expectInformationShown(
        "0 image(s) processed.\r\n3 file(s) could not be converted: 3 would replace a source file or another copy.");
    // Steps through before in the order it was filled; both lists of names must stay the same.
    int i = 0;
    for (const char* name : {"a.jpg", "b.gif", "c.JPG"}) EXPECT_EQ(readBytes(in.unixPath(name)), before[i++]) << name;
    // Nothing may be added either, such as a partly written output left beside the sources.
    EXPECT_EQ(folderEntries(in.unixPath()).size(), 3u);
}

TEST_F(BatchRunTest, FilesWrittenIntoTheListedFolderAreNotConvertedAgain) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.gif"}) writeTestImage(in.unixPath(name), 32, 32);
    // Source and destination are one folder, so the outputs appear in the very folder being
    // listed. Were they picked up, names such as new___new___a.jpg would follow and the count
    // would pass 4.
    openWithFolders(in.windowsPath(), in.windowsPath());
    driver::click(IDC_NAMING);
    driver::setText(IDC_PART1_EDIT, "new");
    pressConvert();
    expectInformationShown("4 image(s) processed.");
    EXPECT_EQ(folderEntries(in.unixPath()),
              (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg", "d.gif", "new___a.jpg", "new___b.jpg",
                                        "new___c.jpg", "new___d.gif"}));
}

TEST_F(BatchRunTest, TwoSourcesMappingToOneNameWriteOnlyTheFirst) {
    writeTestImage(in.unixPath("a.jpg"), 64, 48);
    writeTestImage(in.unixPath("a.gif"), 32, 24);
    openWithFolders(in.windowsPath(), out.windowsPath());
    // With GIF as the output kind, a.jpg and a.gif both become a.gif. Which is listed first is
    // left open, so the checks look at the one file and its kind, not at its source.
    driver::click(IDC_FORMAT_GIF);
    pressConvert();
    expectInformationShown(
        "1 image(s) processed.\r\n1 file(s) could not be converted: 1 would replace a source file or another copy.");
    ASSERT_EQ(folderEntries(out.unixPath()), std::vector<std::string>{"a.gif"});
    EXPECT_EQ(identifyImage(out.unixPath("a.gif")).kind, "GIF");
}

TEST_F(BatchRunTest, ADestinationThatIsNoFolderIsSaidBeforeTheRun) {
    // Every file would fail alike: said once, and nothing is listed, tried
    // or written.
    writeTestImage(in.unixPath("a.jpg"), 32, 32);
    writeTestImage(in.unixPath("b.gif"), 32, 32);
    // A path that exists but is a file has to be refused just like one that does not exist.
    writeBytes(out.unixPath("a-file"), {'x'});
    for (const std::string& destination : {out.windowsPath("missing"), out.windowsPath("a-file")}) {
        SCOPED_TRACE(destination);
        // The window is opened once per pass, so settings from the pass before are dropped first.
        driver::removeStoredSettings();
        openWithFolders(in.windowsPath(), destination);
        driver::observeConversions();
        pressConvert();
        expectWarningShown("The destination folder does not exist!\r\nPlease choose an existing folder.");
        EXPECT_TRUE(driver::conversionCalls().empty());
        expectIdle();
    }
    // Also shows that the run did not create the folder that was not there.
    EXPECT_EQ(folderEntries(out.unixPath()), std::vector<std::string>{"a-file"});
}

TEST_F(BatchRunTest, EmptyFolderBoxesAreRefusedBeforeAnythingIsDisabled) {
    struct Case { std::string source, destination; };
    // One empty box is enough for the refusal, whichever it is.
    for (const Case& c : {Case{in.windowsPath(), ""}, Case{"", out.windowsPath()}}) {
        driver::removeStoredSettings();
        openWithFolders(c.source, c.destination);
        driver::observeConversions();
        pressConvert();
        expectWarningShown("Please choose a source and a destination folder.");
        expectIdle();
        EXPECT_TRUE(driver::conversionCalls().empty());
    }
}

TEST_F(BatchRunTest, FolderWithoutImagesReportsZero) {
    writeBytes(in.unixPath("notes.txt"), {'x'});
    openWithFolders(in.windowsPath(), out.windowsPath());
    pressConvert();
    // Having nothing to convert is a plain result: an information box, with no line about
    // failures.
    expectInformationShown("0 image(s) processed.");
    expectIdle();
}

TEST_F(BatchRunTest, ALongDestinationPathStillNeverReachesASource) {
    // The source folder reached again through a long path: a link inside a
    // deep folder chain pointing back at it.
    writeTestImage(in.unixPath("a.jpg"), 32, 32);
    std::vector<unsigned char> before = readBytes(in.unixPath("a.jpg"));
    std::string deep = out.unixPath();
    std::string deepWindows = out.windowsPath();
    for (int i = 0; i < 3; ++i) {
        // A different letter for each level, k, l and m, at 90 characters each.
        std::string level(90, static_cast<char>('k' + i));
        deep += "/" + level;
        deepWindows += "\\" + level;
    }
    std::filesystem::create_directories(deep);
    // Made through the Unix path, so the program meets the link only under its long Windows path.
    std::filesystem::create_directory_symlink(in.unixPath(), deep + "/back");
    deepWindows += "\\back";
    // Guards the test's own premise: three levels of 91 with their backslashes and 5 for \back
    // make 278 before the out folder is counted. A shorter path would not exercise the long form.
    ASSERT_GT(deepWindows.size(), 260u);
    openWithFolders(in.windowsPath(), deepWindows);
    pressConvert();
    expectInformationShown(
        "0 image(s) processed.\r\n1 file(s) could not be converted: 1 would replace a source file or another copy.");
    EXPECT_EQ(readBytes(in.unixPath("a.jpg")), before);
}

TEST_F(BatchRunTest, AFolderOfThousandsWritesEveryOutputOnceAndReplacesEarlierOnesInAnyCase) {
    const int count = 3000;
    // One image is encoded and its bytes are written under each name, which is far cheaper than
    // encoding 3000. The seed is then removed so that it does not count as a source.
    writeTestImage(in.unixPath("seed.jpg"), 8, 6);
    std::vector<unsigned char> seed = readBytes(in.unixPath("seed.jpg"));
    std::filesystem::remove(in.unixPath("seed.jpg"));
    std::set<std::string> expected;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.JPG", i);
        writeBytes(in.unixPath(name), seed);
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        expected.insert(lower);
    }
    // Earlier outputs at two of the names: one in the very letters this run
    // writes, one in other letters (the same file to Windows).
    writeTestImage(out.unixPath("img_0007.jpg"), 30, 30);
    writeTestImage(out.unixPath("IMG_0008.JPG"), 30, 30);
    // Replacing a file keeps the spelling it already has on disk, so this name stays in capitals
    // although the run asks for lower case.
    expected.erase("img_0008.jpg");
    expected.insert("IMG_0008.JPG");

    openWithFolders(in.windowsPath(), out.windowsPath());
    // Differs from the 30 pixels of the earlier outputs, so the width check at the end tells a
    // replaced file from one left alone.
    driver::setText(IDC_WIDTH_EDIT, "16");
    pressConvert();
    expectInformationShown(std::to_string(count) + " image(s) processed.");
    std::vector<std::string> written = folderEntries(out.unixPath());
    EXPECT_EQ(std::set<std::string>(written.begin(), written.end()), expected);
    EXPECT_EQ(written.size(), static_cast<std::size_t>(count));
    for (const char* replaced : {"img_0007.jpg", "IMG_0008.JPG"})
        EXPECT_EQ(identifyImage(out.unixPath(replaced)).width, 16u) << replaced;
    EXPECT_EQ(folderEntries(in.unixPath()).size(), static_cast<std::size_t>(count));
}

// Windows can end a listing with an error part-way (ERROR_MORE_DATA at some
// CJK names under the UTF-8 code page when short names are asked for); Wine
// never does, so the listing's one call for the next entry is made to fail
// that way after the second name. The run converts what it saw and says
// the folder was not read whole, instead of a count that looks complete.
TEST_F(BatchRunTest, AListingCutShortIsToldNotHidden) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}) writeTestImage(in.unixPath(name), 64, 48);
    openWithFolders(in.windowsPath(), out.windowsPath());
    driver::failListingsAfterNames(2, 234 /* ERROR_MORE_DATA */);
    pressConvert();
    // Restored before the checks, both for the second press below and so that later tests list
    // folders normally.
    driver::failListingsAfterNames(-1, 0);
    expectInformationShown(
        "2 image(s) processed.\r\n"
        "The source folder could not be read to its end: some of its files were not converted.");
    EXPECT_EQ(folderEntries(out.unixPath()).size(), 2u);

    // Listed whole again, the same folder converts every file.
    pressConvert();
    expectInformationShown("5 image(s) processed.");
}

TEST_F(BatchRunTest, NamesOfEveryScriptAndLengthAreListedWhole) {
    // Scripts of two, three and four UTF-8 bytes per character, a blank inside a name, capitals,
    // and long names, so that a name cut short or converted through a narrower code page would not
    // match.
    std::set<std::string> names = {"日本の写真.jpg", "中文名字.jpg", "한국어.jpg", "Фото Лето.JPG", "Ελλάδα.gif",
                                   "x🙂.jpg", "a.jpg", std::string(200, 'L') + ".jpg",
                                   std::string(60, 'z') + "日本語" + std::string(60, 'y') + ".jpg"};
    for (const std::string& name : names) writeTestImage(in.unixPath(name), 64, 48);
    // Stored before the window opens so that it starts with them. With both off, names pass
    // through unchanged, and the written set can be compared directly with the source set.
    driver::storeSetting("LowerCase", "0");
    driver::storeSetting("WhiteSpace", "0");
    openWithFolders(in.windowsPath(), out.windowsPath());
    pressConvert();
    expectInformationShown(std::to_string(names.size()) + " image(s) processed.");
    std::vector<std::string> written = folderEntries(out.unixPath());
    EXPECT_EQ(std::set<std::string>(written.begin(), written.end()), names);
}

// Windows refuses a path of 260 characters or more unless it is whole and in
// the "\\?\" form; a network path needs "\\?\UNC\". Shorter paths stay as
// written, so nothing changes where nothing was wrong.
TEST(WidePathForms, LongPathsTakeTheFormWindowsReachesAtAnyLength) {
    const std::string name(255, 'n');  // the longest name NTFS allows
    struct Case { std::string path, form; };
    // In the "\\?\" form Windows no longer resolves "." and "..", so they have to be gone from the
    // result; a path already in that form must not get the prefix twice. The last path is 262
    // characters long, 3 + 150 + 1 + 4 + 100 + 4, just past the limit.
    const Case cases[] = {
        {"T:\\short\\a.jpg", "T:\\short\\a.jpg"},
        {"T:\\" + name + "\\a.jpg", "\\\\?\\T:\\" + name + "\\a.jpg"},
        {"T:\\x\\..\\" + name + "\\.\\a.jpg", "\\\\?\\T:\\" + name + "\\a.jpg"},
        {"\\\\server\\share\\" + name + "\\a.jpg", "\\\\?\\UNC\\server\\share\\" + name + "\\a.jpg"},
        {"\\\\?\\T:\\" + name + "\\a.jpg", "\\\\?\\T:\\" + name + "\\a.jpg"},
        {"T:\\" + std::string(150, 'n') + "\\Фото" + std::string(100, 'y') + ".jpg",
         "\\\\?\\T:\\" + std::string(150, 'n') + "\\Фото" + std::string(100, 'y') + ".jpg"},
    };
    for (const Case& c : cases) EXPECT_EQ(driver::widePathForm(c.path), c.form) << c.path;
}
