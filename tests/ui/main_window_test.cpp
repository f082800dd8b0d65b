// The main window as it really is under Wine: controls, geometry, Tab order,
// menu, the handler's start messages and how the window ends.
#include <algorithm>

#include "resources/version.h"
#include "ui/ui_fixture.h"

namespace {

// One row of the expected layout. Position and size are in dialog units and are converted to
// pixels when compared. The style is compared in full, but of exStyle only the bit 0x200. Row
// order counts as well: 1009 stands before 1008 and 1011 before 1010, because that is the order in
// which they are created.
struct ExpectedControl {
    int id;
    const char* className;
    const char* caption;
    int x, y, width, height;
    unsigned long style, exStyle;
};

// The window's controls in creation (= Z) order, in dialog units.
const ExpectedControl kExpected[] = {
    {1001, "Button", "", -2, -1, 160, 5, 0x50000007, 0},
    {1002, "Static", "Source Folder:", 10, 10, 50, 10, 0x50000000, 0},
    {1003, "Edit", "", 10, 20, 115, 10, 0x50010880, 0x200},
    {1004, "Button", "..", 130, 20, 15, 10, 0x50010000, 0},
    {1005, "Static", "Destination Folder:", 10, 40, 60, 10, 0x50000000, 0},
    {1006, "Edit", "", 10, 50, 115, 10, 0x50010880, 0x200},
    {1007, "Button", "..", 130, 50, 15, 10, 0x50010000, 0},
    {1009, "Static", "Width (in pixels):", 10, 70, 55, 10, 0x50000000, 0},
    {1008, "Static", "Height (in pixels):", 70, 70, 55, 10, 0x50000000, 0},
    {1011, "Edit", "", 10, 80, 50, 10, 0x50012080, 0x200},
    {1010, "Edit", "", 70, 80, 55, 10, 0x50012080, 0x200},
    {1012, "Button", "Preserve aspect ratio (proportional)", 10, 100, 125, 10, 0x50010003, 0},
    {1013, "Button", "Filenames to lower case", 10, 115, 90, 10, 0x50010003, 0},
    {1014, "Button", "Filename whitespace to underscores", 10, 130, 127, 10, 0x50010003, 0},
    {1015, "Button", "Use file-naming convention", 10, 145, 97, 10, 0x50010003, 0},
    {1016, "Static", "Part 1", 22, 160, 19, 10, 0x50000000, 0},
    {1017, "Edit", "", 45, 158, 100, 12, 0x50010080, 0x200},
    {1018, "Static", "Part 2", 22, 175, 19, 12, 0x50000000, 0},
    {1019, "Edit", "", 45, 173, 100, 12, 0x50010080, 0x200},
    {1020, "Static", "Part 3", 22, 190, 19, 10, 0x50000000, 0},
    {1021, "Edit", "", 45, 188, 100, 12, 0x50010080, 0x200},
    {1022, "Button", "Leave file format unchanged", 10, 212, 102, 10, 0x50020009, 0},
    {1023, "Button", "Convert to GIF file format", 10, 227, 90, 10, 0x50010009, 0},
    {1024, "Button", "Convert to JPEG file format", 10, 242, 100, 10, 0x50010009, 0},
    {1025, "Static", "Image Quality Level", 10, 258, 62, 10, 0x50000000, 0},
    {1026, "Static", "Low", 10, 273, 14, 10, 0x50000000, 0},
    {1027, "msctls_trackbar32", "", 25, 273, 104, 10, 0x50020001, 0},
    {1028, "Static", "High", 130, 273, 15, 10, 0x50000000, 0},
    {1029, "Button", "&Convert", 10, 295, 135, 15, 0x50010000, 0},
};

std::string upper(std::string text) {
    // The text is a by-value copy, so the caller's string stays as it is. The leading :: picks the
    // plain C function; std::toupper also exists as a template, which transform could not resolve.
    std::transform(text.begin(), text.end(), text.begin(), ::toupper);
    return text;
}

bool sawMessage(const std::vector<driver::HandlerCall>& calls, unsigned message) {
    return std::any_of(calls.begin(), calls.end(), [&](const driver::HandlerCall& c) { return c.message == message; });
}

}  // namespace

class MainWindowTest : public UiTest {};

TEST_F(MainWindowTest, ControlsAreCreatedAsTheTableSays) {
    driver::openMainWindow(false);
    std::vector<driver::ControlInfo> controls = driver::childControlsInZOrder();
    // The loop indexes both lists with the same i, so a differing count has to stop the test
    // before it reads past the table.
    ASSERT_EQ(controls.size(), std::size(kExpected));
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ExpectedControl& e = kExpected[i];
        const driver::ControlInfo& c = controls[i];
        SCOPED_TRACE("control " + std::to_string(e.id));
        EXPECT_EQ(c.id, e.id);
        // Window class names are not case-sensitive, so "Button" and "BUTTON" count as the same
        // class.
        EXPECT_EQ(upper(c.className), upper(e.className));
        EXPECT_EQ(c.caption, e.caption);
        EXPECT_EQ(c.style, e.style);
        // Other extended bits are masked out, so ones that the system adds itself do not fail the
        // test.
        EXPECT_EQ(c.exStyle & 0x200, e.exStyle);
        // Four horizontal units make one base width and eight vertical units one base height. With
        // the 6x13 base, the corner (10, 80) of control 1011 lands on pixel (15, 130).
        EXPECT_EQ(c.rect, driver::mapDialogUnits(e.x, e.y, e.width, e.height));
    }
}

TEST_F(MainWindowTest, GeometryCentredWithTheMenuTakenFromTheClientArea) {
    driver::openMainWindow(false);
    driver::Rect units = driver::mapDialogUnits(0, 0, 155, 332);
    driver::Rect client = driver::clientRect();
    int menu = driver::menuBarHeight();
    // With a height of 0 the sum below could hold for a window that has no menu bar at all.
    ASSERT_GT(menu, 0);
    EXPECT_EQ(client.width(), units.width());
    EXPECT_EQ(client.height() + menu, units.height()) << "the menu bar comes out of the client area";

    // Built from the full template size, not from the smaller client area, so a window that had
    // grown by the height of its menu bar would fail here.
    driver::Rect outer = driver::outerRectForClient(units.width(), units.height());
    driver::Rect window = driver::windowRect();
    EXPECT_EQ(window.width(), outer.width()) << "the outer size stays as the template made it";
    EXPECT_EQ(window.height(), outer.height());

    driver::Rect work = driver::workArea();
    // Each integer halving can drop half a pixel, and the window's position is rounded as well,
    // hence the tolerance of 2 pixels.
    EXPECT_NEAR(window.left + window.width() / 2, work.left + work.width() / 2, 2);
    EXPECT_NEAR(window.top + window.height() / 2, work.top + work.height() / 2, 2);

    // Convert is the lowest control and ends at unit 310 of 332. The 22 units left are about 35
    // pixels at a base height of 13, and the menu bar has to fit into them. A taller menu bar or a
    // lower button would cut Convert off.
    driver::Rect convert = driver::mapDialogUnits(10, 295, 135, 15);
    EXPECT_LE(convert.bottom, client.bottom) << "Convert must be fully visible";
}

// Windows draws "MS Sans Serif" 8 with dialog base units of 6x13; with any
// other font the template's controls grow and their captions stop fitting.
TEST_F(MainWindowTest, WindowsFontGivesWindowsBaseUnitsAndEveryCaptionFits) {
    driver::openMainWindow(false);
    // Exactly 4 by 8 units, so the resulting rectangle is the base unit itself.
    driver::Rect base = driver::mapDialogUnits(0, 0, 4, 8);
    EXPECT_EQ(base.width(), 6);
    EXPECT_EQ(base.height(), 13);
    EXPECT_EQ(driver::controlFontFace(1002), "MS Sans Serif");

    // The labels, check boxes and format buttons. The list is kept by hand, so a new control with
    // a caption has to be added here to be measured.
    const int captioned[] = {1002, 1005, 1008, 1009, 1012, 1013, 1014, 1015, 1016, 1018,
                             1020, 1022, 1023, 1024, 1025, 1026, 1028};
    for (int id : captioned) {
        driver::CaptionFit fit = driver::captionFit(id);
        SCOPED_TRACE("control " + std::to_string(id) + " \"" + driver::text(id) + "\"");
        // An empty or unmeasured caption would have width 0 and pass the fit check without proving
        // anything.
        EXPECT_GT(fit.textWidth, 0);
        EXPECT_LE(fit.textWidth, fit.roomWidth);
        EXPECT_LE(fit.textHeight, fit.roomHeight);
    }
}

TEST_F(MainWindowTest, TabVisitsTheSixteenStopsInOrder) {
    driver::openMainWindow(false);
    // These are exactly the rows of kExpected whose style has the bit 0x10000, in table order.
    // That is why 1011 comes before 1010, and why 1022 and the trackbar 1027 are left out. Moving
    // a row or changing that bit changes this list too.
    std::vector<int> expected = {1003, 1004, 1006, 1007, 1011, 1010, 1012, 1013,
                                 1014, 1015, 1017, 1019, 1021, 1023, 1024, 1029};
    EXPECT_EQ(driver::tabOrderFrom(IDC_SOURCE_EDIT), expected);
}

TEST_F(MainWindowTest, MenuReadBack) {
    driver::openMainWindow(false);
    std::vector<driver::MenuItem> bar = driver::menuBar();
    // Stops here if a menu is lost, since both entries are read by index below.
    ASSERT_EQ(bar.size(), 2u);
    EXPECT_EQ(bar[0].text, "&File");
    EXPECT_EQ(bar[1].text, "&Help");
    const unsigned kString = 0, kSeparator = 0x800;
    struct Item { const char* text; unsigned id; unsigned type; };
    // The ampersand marks the letter to press in the open menu, and the tab sets off the
    // shortcut's name. That name is only text; the keys themselves are tested in the keyboard
    // tests. The separator is an item too, so File has four children.
    const Item file[] = {{"&Save Settings\tCtrl+S", 501, kString},
                         {"&Remove Settings", 502, kString},
                         {"", 0, kSeparator},
                         {"E&xit\tCtrl+X", 503, kString}};
    ASSERT_EQ(bar[0].children.size(), std::size(file));
    for (std::size_t i = 0; i < std::size(file); ++i) {
        EXPECT_EQ(bar[0].children[i].text, file[i].text);
        EXPECT_EQ(bar[0].children[i].id, file[i].id);
        EXPECT_EQ(bar[0].children[i].type, file[i].type);
        // State 0 means neither greyed nor checked: every File item can be used as soon as the
        // window opens.
        EXPECT_EQ(bar[0].children[i].state, 0u);
    }
    ASSERT_EQ(bar[1].children.size(), 1u);
    EXPECT_EQ(bar[1].children[0].text, "&About ...\tF1");
    EXPECT_EQ(bar[1].children[0].id, 504u);
}

TEST_F(MainWindowTest, HandlerStartsWithInitDialogThenSizeAndNeverSeesActivate) {
    // Saved folders keep Convert enabled, so it can take the focus (Wine
    // gives no focus to a disabled control).
    driver::storeSetting("Source", "T:\\in");
    driver::storeSetting("Destination", "T:\\out");
    driver::openMainWindow(true);
    std::vector<driver::HandlerCall> calls = driver::handlerCalls();
    // The first two calls are read by index, so both must exist.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].message, driver::kInitDialog);
    EXPECT_EQ(calls[0].lParam, 0);
    EXPECT_EQ(calls[1].message, driver::kSize);
    // For a size message, 0 means an ordinary size, neither minimized nor maximized.
    EXPECT_EQ(calls[1].wParam, 0u);
    driver::Rect client = driver::clientRect();
    // The size message carries the width in the low 16 bits and the height above them: 200 by 500
    // would arrive as 500 * 65536 + 200 = 32768200. The client area is read after opening, so the
    // check also shows that the size did not change since that message.
    EXPECT_EQ(calls[1].lParam, static_cast<std::intptr_t>((client.height() << 16) | client.width()));
    EXPECT_FALSE(sawMessage(calls, driver::kActivate));
    // The handler's own filling of the boxes (EN_UPDATE, EN_CHANGE) never
    // comes back to it.
    const unsigned kEnChange = 0x300, kEnUpdate = 0x400;
    // Walks the whole list and records each offender with its control id instead of stopping at
    // the first. The high half of wParam is a notification code only in command messages, hence
    // the test of the message as well.
    for (const driver::HandlerCall& call : calls) {
        unsigned code = static_cast<unsigned>(call.wParam >> 16);
        if (call.message == driver::kCommand && (code == kEnChange || code == kEnUpdate))
            ADD_FAILURE() << "notification " << code << " from " << (call.wParam & 0xFFFF);
    }
    EXPECT_EQ(driver::focusedControlId(), IDC_CONVERT) << "the window opens with the focus on Convert";
}

TEST_F(MainWindowTest, EveryWayOfClosingEndsTheLoopWithZeroAfterWmClose) {
    // The close member is a plain function pointer, so the lambdas in the table must not capture
    // anything.
    struct Way { const char* name; void (*close)(); };
    const Way ways[] = {
        {"close box", [] { driver::postSystemClose(); }},
        {"File > Exit", [] { driver::sendMenuCommand(IDM_EXIT); }},
        {"Alt+F4", [] { driver::focusControl(IDC_CONVERT); driver::pressKeys({kAlt, kF4}); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Each way of closing destroys the window, so every pass opens a new one.
        driver::openMainWindow(true);
        way.close();
        EXPECT_EQ(driver::runLoopUntilClosed(), 0);
        // One copy of the list serves all the searches below; iterators can only be compared
        // within the same vector.
        std::vector<driver::HandlerCall> calls = driver::handlerCalls();
        auto position = [&](unsigned message) {
            return std::find_if(calls.begin(), calls.end(), [&](const driver::HandlerCall& c) { return c.message == message; });
        };
        // Both must be found before their order is compared. A missing destroy message would give
        // end(), which lies after every position, and the order check would pass wrongly.
        ASSERT_NE(position(driver::kClose), calls.end());
        ASSERT_NE(position(driver::kDestroy), calls.end());
        EXPECT_LT(position(driver::kClose), position(driver::kDestroy));
        EXPECT_NE(position(driver::kNcDestroy), calls.end());
    }
}

// Dialog message handling turns Escape into a cancel command and Enter into the default button's
// command, so the handler has to let both go by.
TEST_F(MainWindowTest, EscapeAndEnterDoNotCloseTheWindow) {
    driver::openMainWindow(true);
    driver::focusControl(IDC_WIDTH_EDIT);
    driver::pressKeys({kEscape});
    driver::pressKeys({kReturn});
    EXPECT_TRUE(driver::windowExists());
    // No message box may appear either. Each one is reported with its caption and text, so a
    // failure shows what the keys set off.
    for (const driver::ShownBox& box : driver::shownBoxes()) ADD_FAILURE() << box.caption << ": " << box.text;
}

TEST_F(MainWindowTest, IconAndVersionResources) {
    driver::openMainWindow(false);
    EXPECT_TRUE(driver::windowHasIcons()) << "icon 102 as the big and the small icon";
    // A version resource holds its numbers twice, as fixed binary fields and as strings. Both are
    // checked, since one can be changed without the other.
    EXPECT_EQ(driver::fixedFileVersion(), PIXMERE_VERSION_FULL);
    EXPECT_EQ(driver::fixedProductVersion(), PIXMERE_VERSION_FULL);
    EXPECT_EQ(driver::versionString("FileVersion"), PIXMERE_RELEASE);
    EXPECT_EQ(driver::versionString("ProductVersion"), PIXMERE_RELEASE_NOTE);
    EXPECT_EQ(driver::versionString("FileDescription"), "Image Converter and Resizer");
    EXPECT_EQ(driver::versionString("ProductName"), "Pixmere");
    // If the macro were empty, the comparison above would also accept a missing string.
    EXPECT_FALSE(driver::versionString("ProductVersion").empty());
    // Only the holder's name is looked for, so the rest of the notice may change.
    EXPECT_NE(driver::versionString("LegalCopyright").find("Pixmere developers"), std::string::npos);
}

// Windows reads the manifest as it starts the program: no elevation prompt,
// and the behaviour of Windows 10 and 11 rather than an older system's.
TEST_F(MainWindowTest, ManifestAsksForNoElevationAndNamesWindows10And11) {
    std::string manifest = driver::manifestText();
    // Each part is searched for as exact text, so different quotes or spacing in the manifest
    // would fail as well. The last part sets the UTF-8 code page, on which folder names in other
    // scripts depend.
    for (const char* part : {"level=\"asInvoker\"", "uiAccess=\"false\"",
                             "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",
                             "<activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">UTF-8"})
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
}
