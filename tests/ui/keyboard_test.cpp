// The three shortcuts with real key input under Xvfb.
#include <algorithm>

#include "ui/ui_fixture.h"

namespace {

// A command message packs the id into the low 16 bits of wParam and the notification code into the
// next 16, so id 501 with code 1 arrives as 0x000101F5. lParam must be 0, because a control would
// put its window handle there.
bool sawCommand(unsigned id, unsigned code) {
    std::vector<driver::HandlerCall> calls = driver::handlerCalls();
    return std::any_of(calls.begin(), calls.end(), [&](const driver::HandlerCall& c) {
        return c.message == driver::kCommand && (c.wParam & 0xFFFF) == id && ((c.wParam >> 16) & 0xFFFF) == code &&
               c.lParam == 0;
    });
}

// Ignores the code and lParam, so a check that a command did not come covers menu, accelerator and
// control alike.
bool sawAnyCommand(unsigned id) {
    std::vector<driver::HandlerCall> calls = driver::handlerCalls();
    return std::any_of(calls.begin(), calls.end(), [&](const driver::HandlerCall& c) {
        return c.message == driver::kCommand && (c.wParam & 0xFFFF) == id;
    });
}

}  // namespace

class KeyboardTest : public UiTest {};

TEST_F(KeyboardTest, ShortcutsReachTheHandlerAsAcceleratorCommands) {
    driver::openMainWindow(true);
    driver::focusControl(IDC_CONVERT);
    driver::pressKeys({kF1});
    EXPECT_TRUE(sawCommand(IDM_ABOUT, 1));
    ASSERT_EQ(driver::shownBoxes().size(), 1u);
    EXPECT_EQ(driver::shownBoxes()[0].caption, "Pixmere");

    // The About box came up in between, so the focus is set again before the next keys.
    driver::focusControl(IDC_CONVERT);
    driver::pressKeys({kControl, 'S'});
    EXPECT_TRUE(sawCommand(IDM_SAVE_SETTINGS, 1));
    // The test has not touched the width, so 320 is what the window opened with.
    EXPECT_EQ(driver::storedSetting("Width"), std::optional<std::string>("320"));

    // Ctrl+X is taken even with the focus in an edit box: it closes the window
    // instead of cutting text, and saves nothing.
    driver::removeStoredSettings();
    // Ctrl+S has just written Width, so without the removal the last check would find that value
    // even if Exit saved nothing.
    driver::setText(IDC_WIDTH_EDIT, "640");
    driver::focusControl(IDC_WIDTH_EDIT);
    driver::pressKeys({kControl, 'X'});
    EXPECT_TRUE(sawCommand(IDM_EXIT, 1));
    EXPECT_EQ(driver::runLoopUntilClosed(), 0);
    EXPECT_FALSE(driver::storedSetting("Width").has_value());
}

TEST_F(KeyboardTest, ModifiersMustMatchExactly) {
    driver::openMainWindow(true);
    driver::focusControl(IDC_CONVERT);
    driver::pressKeys({kControl, kShift, 'X'});
    driver::pressKeys({kControl, kAlt, 'S'});
    driver::pressKeys({kShift, kF1});
    driver::pressKeys({'X'});
    driver::pressKeys({'S'});
    EXPECT_TRUE(driver::windowExists());
    EXPECT_FALSE(sawAnyCommand(IDM_EXIT));
    EXPECT_FALSE(sawAnyCommand(IDM_SAVE_SETTINGS));
    EXPECT_FALSE(sawAnyCommand(IDM_ABOUT));
    EXPECT_TRUE(driver::shownBoxes().empty());
}

TEST_F(KeyboardTest, PlainLettersAreTypedIntoTheFocusedBox) {
    // Turns the naming boxes on from the start; a disabled box could not take the focus.
    driver::storeSetting("NamingConvention", "1");
    driver::openMainWindow(true);
    driver::focusControl(IDC_PART1_EDIT);
    driver::pressKeys({'X'});
    driver::pressKeys({'S'});
    // The keys are named by their capital letters, but without Shift they type lower case.
    EXPECT_EQ(driver::text(IDC_PART1_EDIT), "xs");
    // The width box takes digits only.
    driver::focusControl(IDC_WIDTH_EDIT);
    // Emptied first, so that "7" alone proves the X was refused.
    driver::setText(IDC_WIDTH_EDIT, "");
    driver::pressKeys({'X'});
    driver::pressKeys({'7'});
    EXPECT_EQ(driver::text(IDC_WIDTH_EDIT), "7");
}
