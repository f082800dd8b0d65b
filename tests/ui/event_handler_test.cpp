// What the window does for each user action: browsing, size boxes, toggles,
// format buttons, About and Exit.
#include <filesystem>

#include "support/test_folder.h"
#include "resources/version.h"
#include "ui/ui_fixture.h"

// Drives the window from inside the test process: each test opens it, acts on controls by their
// ids through the driver, and reads back texts, enabled states, check marks, recorded boxes and
// pickers, and the shared conversionOptions. The fixture clears saved settings and options first,
// so a test that wants a folder in place stores it before opening the window. Picker answers are
// also set before the click that asks for one. Boxes shown by one step count in the next check,
// because the expect helpers demand exactly one.
class EventHandlerTest : public UiTest {};

TEST_F(EventHandlerTest, BrowsingFillsTheBoxThroughTheRealPicker) {
    TestFolder source("pick-source");
    TestFolder destination("pick-destination");
    driver::openMainWindow(true);
    // Neither folder has been stored, so both boxes start empty and Convert has nothing to work
    // with.
    ASSERT_FALSE(driver::isEnabled(IDC_CONVERT));

    driver::setPickerAnswer(source.windowsPath());
    driver::click(IDC_SOURCE_BROWSE);
    ASSERT_EQ(driver::shownPickers().size(), 1u);
    EXPECT_EQ(driver::shownPickers()[0].title.empty(), false);
    // The record holds the buttons' states from the time the picker was open; the isEnabled call
    // below reads the state after it has closed.
    EXPECT_FALSE(driver::shownPickers()[0].sourceBrowseEnabled) << "disabled while its picker is open";
    EXPECT_TRUE(driver::shownPickers()[0].destBrowseEnabled);
    EXPECT_TRUE(driver::isEnabled(IDC_SOURCE_BROWSE));
    EXPECT_EQ(driver::text(IDC_SOURCE_EDIT), source.windowsPath());
    EXPECT_FALSE(driver::isEnabled(IDC_CONVERT)) << "the destination is still empty";

    driver::setPickerAnswer(destination.windowsPath());
    driver::click(IDC_DEST_BROWSE);
    EXPECT_EQ(driver::text(IDC_DEST_EDIT), destination.windowsPath());
    EXPECT_TRUE(driver::isEnabled(IDC_CONVERT));
    EXPECT_EQ(driver::focusedControlId(), IDC_CONVERT);
    // The warning check further down requires exactly one box, so none may have been shown up to
    // here.
    EXPECT_TRUE(driver::shownBoxes().empty());

    // The folder the other box shows, same text: refused, box kept.
    driver::setPickerAnswer(source.windowsPath());
    driver::click(IDC_DEST_BROWSE);
    expectWarningShown("Identical source- and destination\r\nfolders are not allowed!");
    EXPECT_EQ(driver::text(IDC_DEST_EDIT), destination.windowsPath());
    EXPECT_TRUE(driver::isEnabled(IDC_DEST_BROWSE));

    // Cancelling empties the box and disables Convert.
    driver::setPickerAnswer("");
    driver::click(IDC_SOURCE_BROWSE);
    EXPECT_EQ(driver::text(IDC_SOURCE_EDIT), "");
    // The destination is still filled in: one empty box is enough to disable Convert.
    EXPECT_FALSE(driver::isEnabled(IDC_CONVERT));
}

// Under the UTF-8 code page a path of fewer than MAX_PATH letters can take
// more than MAX_PATH bytes; the picker's answer must still arrive whole.
TEST_F(EventHandlerTest, APickedFolderInAnotherScriptArrivesWhole) {
    // Each level has 24 characters but takes 45 bytes in UTF-8, as its 21 Cyrillic letters need
    // two bytes each. Six levels and five slashes make 149 characters and 275 bytes, so the
    // relative part alone already passes 260 bytes.
    TestFolder root("Фотографии");
    std::string relative;
    for (int level = 0; level < 6; ++level) relative += (level ? "/" : "") + std::string("Летние снимки из отпуска");
    std::filesystem::create_directories(root.unixPath(relative));
    std::string folder = root.windowsPath(relative);
    // Guards the premise: with a shorter path the test would pass without trying the long case.
    ASSERT_GT(folder.size(), 260u);

    driver::openMainWindow(true);
    driver::setPickerAnswer(folder);
    driver::click(IDC_SOURCE_BROWSE);
    ASSERT_EQ(driver::shownPickers().size(), 1u);
    EXPECT_EQ(driver::text(IDC_SOURCE_EDIT), folder);
}

// The refusal of identical folders goes by the text as written, so a path that differs only in
// case passes without a warning.
TEST_F(EventHandlerTest, TheSameFolderInOtherLettersIsAccepted) {
    TestFolder folder("pick-case");
    std::string otherCase = folder.windowsPath();
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold.
    for (char& c : otherCase) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    driver::storeSetting("Destination", otherCase);
    driver::openMainWindow(true);
    driver::setPickerAnswer(folder.windowsPath());
    driver::click(IDC_SOURCE_BROWSE);
    EXPECT_EQ(driver::text(IDC_SOURCE_EDIT), folder.windowsPath());
    EXPECT_TRUE(driver::shownBoxes().empty());
    EXPECT_TRUE(driver::isEnabled(IDC_CONVERT));
}

TEST_F(EventHandlerTest, SizeBoxesSelectAnOutOfRangeText) {
    driver::openMainWindow(true);
    // Keeping the aspect ratio starts switched on, so this one click switches it off.
    driver::click(IDC_KEEP_ASPECT);  // the height box is enabled
    struct Case { const char* text; bool selected; };
    // The accepted range is 1 to 250000; the cases include both ends and the values just outside
    // them.
    const Case cases[] = {{"0", true}, {"250001", true}, {"abc", true}, {"1", false}, {"250000", false}, {"12", false}};
    for (int box : {IDC_WIDTH_EDIT, IDC_HEIGHT_EDIT}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("box ") + std::to_string(box) + " '" + c.text + "'");
            driver::setText(box, c.text);
            // A rejected text is selected from start to end: "250001" must give (0, 6). For an
            // accepted text any other selection will do.
            std::pair<int, int> selection = driver::selection(box);
            int length = static_cast<int>(std::string(c.text).size());
            if (c.selected)
                EXPECT_EQ(selection, (std::pair<int, int>(0, length)));
            else
                EXPECT_NE(selection, (std::pair<int, int>(0, length)));
            EXPECT_EQ(driver::text(box), c.text) << "the text is never changed";
        }
    }
    EXPECT_TRUE(driver::shownBoxes().empty()) << "nothing is reported before Convert";
}

TEST_F(EventHandlerTest, TogglesEnableTheirBoxesAndSetTheOptions) {
    driver::openMainWindow(true);
    // Typed while the box is still disabled; the text must survive both toggles below.
    driver::setText(IDC_HEIGHT_EDIT, "123");
    driver::click(IDC_KEEP_ASPECT);
    EXPECT_TRUE(driver::isEnabled(IDC_HEIGHT_EDIT));
    EXPECT_EQ(conversionOptions.keepAspectRatio, 0);
    driver::click(IDC_KEEP_ASPECT);
    EXPECT_FALSE(driver::isEnabled(IDC_HEIGHT_EDIT));
    EXPECT_EQ(conversionOptions.keepAspectRatio, 1);
    EXPECT_EQ(driver::text(IDC_HEIGHT_EDIT), "123");

    driver::click(IDC_UNDERSCORES);
    EXPECT_EQ(conversionOptions.underscoreWhitespace, 0);
    driver::click(IDC_UNDERSCORES);
    EXPECT_EQ(conversionOptions.underscoreWhitespace, 1);

    driver::click(IDC_NAMING);
    EXPECT_EQ(conversionOptions.useNamingConvention, 1);
    for (int id : {IDC_PART1_EDIT, IDC_PART2_EDIT, IDC_PART3_EDIT}) EXPECT_TRUE(driver::isEnabled(id));
    driver::setText(IDC_PART3_EDIT, "kept");
    driver::click(IDC_NAMING);
    EXPECT_EQ(conversionOptions.useNamingConvention, 0);
    for (int id : {IDC_PART1_EDIT, IDC_PART2_EDIT, IDC_PART3_EDIT}) EXPECT_FALSE(driver::isEnabled(id));
    EXPECT_EQ(driver::text(IDC_PART3_EDIT), "kept");
    // Only the edit boxes follow the naming toggle; their labels stay enabled when it is off.
    for (int id : {IDC_PART1_LABEL, IDC_PART2_LABEL, IDC_PART3_LABEL}) EXPECT_TRUE(driver::isEnabled(id));

    // Lower case changes nothing but its own check mark.
    ConversionOptions before = conversionOptions;
    driver::click(IDC_LOWER_CASE);
    EXPECT_EQ(driver::checkState(IDC_LOWER_CASE), 0);
    EXPECT_EQ(conversionOptions.lowerCaseNames, before.lowerCaseNames);
    EXPECT_EQ(conversionOptions.keepAspectRatio, before.keepAspectRatio);
    EXPECT_FALSE(driver::isEnabled(IDC_HEIGHT_EDIT));
}

TEST_F(EventHandlerTest, FormatButtonsSetTheOutputFormat) {
    driver::openMainWindow(true);
    struct Case { int button; int format; };
    // Unchanged comes last, so its click has to undo the Jpeg choice made just before it.
    for (const Case& c : {Case{IDC_FORMAT_GIF, Gif}, Case{IDC_FORMAT_JPEG, Jpeg}, Case{IDC_FORMAT_UNCHANGED, Unchanged}}) {
        driver::click(c.button);
        EXPECT_EQ(conversionOptions.outputFormat, c.format);
        EXPECT_EQ(driver::checkState(c.button), 1);
    }
}

TEST_F(EventHandlerTest, AboutShowsSevenLines) {
    driver::openMainWindow(true);
    driver::sendMenuCommand(IDM_ABOUT);
    expectInformationShown(
        "Pixmere\r\nVersion " PIXMERE_RELEASE "\r\n\r\nImage Converter and Resizer\r\n\r\nThe Pixmere developers\r\n"
        "developers@pixmere.example");
}

TEST_F(EventHandlerTest, ExitClosesWithoutSaving) {
    driver::openMainWindow(true);
    // Gives the window a changed value that a save on exit would leave behind in the settings.
    driver::setText(IDC_WIDTH_EDIT, "999");
    driver::sendMenuCommand(IDM_EXIT);
    EXPECT_EQ(driver::runLoopUntilClosed(), 0);
    EXPECT_TRUE(driver::storedValueNames().empty());
}

TEST_F(EventHandlerTest, ConvertAndBrowseIgnoreOtherNotificationCodes) {
    TestFolder source("codes");
    TestFolder destination("codes-out");
    driver::storeSetting("Source", source.windowsPath());
    driver::storeSetting("Destination", destination.windowsPath());
    driver::openMainWindow(true);
    // An empty answer would clear the source box if a browse button did react, which the text
    // check below would catch.
    driver::setPickerAnswer("");
    for (int id : {IDC_CONVERT, IDC_SOURCE_BROWSE, IDC_DEST_BROWSE}) driver::sendCommand(id, 5);
    EXPECT_TRUE(driver::shownBoxes().empty());
    EXPECT_TRUE(driver::shownPickers().empty());
    EXPECT_EQ(driver::text(IDC_SOURCE_EDIT), source.windowsPath());
    // Code 1 does start a run, unlike the 5 sent above; the source folder is empty, so the count
    // is 0.
    driver::sendCommand(IDC_CONVERT, 1);
    expectInformationShown("0 image(s) processed.");
}
