// The window, its menu commands and its shortcuts, through the real program
// started as its own process and driven from outside.
#include "program/program_fixture.h"
#include "resources/control_ids.h"
#include "resources/version.h"

namespace {

// Acts on the running program as a user would, by its shortcuts, menu commands and controls, and
// compares the boxes it shows and the settings it leaves with what is expected. The fixture clears
// the stored settings around each test, so a value such as width 320 is the program's own default.
// Settings a test wants loaded are stored before the program starts, and a box is answered before
// the next step.
enum Key : int { kControl = 0x11, kF1 = 0x70 };

class ProgramWindowTest : public ProgramTestBase {};

}  // namespace

TEST_F(ProgramWindowTest, MenuCommandsAndShortcutsDoWhatTheyName) {
    int process = outside::startProgram();
    ASSERT_GT(process, 0) << "the window never appeared";
    EXPECT_EQ(outside::caption(), "Pixmere");
    EXPECT_TRUE(outside::hasMenu());
    // Walks the identifiers as one unbroken range, so a number in it that no control uses fails
    // here.
    for (int id = IDC_TOP_FRAME; id <= IDC_CONVERT; ++id) EXPECT_TRUE(outside::hasControl(id)) << "control " << id;
    EXPECT_FALSE(outside::isEnabled(IDC_CONVERT)) << "no folders chosen yet";
    EXPECT_EQ(outside::text(IDC_WIDTH_EDIT), "320");

    outside::pressKeys({kF1});
    expectBox("Pixmere",
              "Pixmere\r\nVersion " PIXMERE_RELEASE "\r\n\r\nImage Converter and Resizer\r\n\r\n"
              "The Pixmere developers\r\ndevelopers@pixmere.example");

    outside::setText(IDC_WIDTH_EDIT, "640");
    // A letter's virtual-key code equals its capital's character code, so S and X need no entry in
    // Key.
    outside::pressKeys({kControl, 'S'});
    expectBox("Pixmere", "Settings are saved!");
    EXPECT_EQ(driver::storedSetting("Width"), std::optional<std::string>("640"));

    ASSERT_TRUE(outside::sendMenuCommand(IDM_REMOVE_SETTINGS));
    expectBox("Pixmere", "Settings are removed!");
    // With the value gone here, its absence after Ctrl+X shows that leaving did not write it back.
    EXPECT_FALSE(driver::storedSetting("Width").has_value());

    outside::pressKeys({kControl, 'X'});
    EXPECT_EQ(outside::closeProgram(process), 0) << "Ctrl+X ends the program with 0";
    EXPECT_FALSE(driver::storedSetting("Width").has_value()) << "Exit saves nothing";
}

TEST_F(ProgramWindowTest, ConvertWithAnInvalidSizeWarns) {
    // Convert stays disabled until folders are chosen, so both are stored to make the button
    // pressable.
    driver::storeSetting("Source", "T:\\");
    driver::storeSetting("Destination", "T:\\nowhere");
    driver::storeSetting("AspectRatio", "0");
    driver::storeSetting("Height", "0");
    int process = outside::startProgram();
    ASSERT_GT(process, 0) << "the window never appeared";
    ASSERT_TRUE(outside::pressButton(IDC_CONVERT));
    expectBox("Warning", "Image dimensions are incorrect!\r\nPlease correct height and/or width.");
    EXPECT_EQ(outside::closeProgram(process), 0);
}
