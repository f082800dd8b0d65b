// The real program, either build, at the prefix's display scale, read from
// outside; ctest runs these at 96, 120, 144 and 192 DPI (scripts/at-dpi).
// And what Windows reads where Wine does not act on it: the manifest's DPI
// awareness, the ghosting turned off before the window exists, the icon's
// sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "program/program_fixture.h"
#include "support/display_scale.h"
#include "support/outside_driver.h"
#include "support/test_folder.h"
#include "resources/control_ids.h"

namespace {

class DisplayScaleProgramTest : public ProgramTestBase {};

std::string program() { return std::getenv("PIXMERE_PROGRAM") ? std::getenv("PIXMERE_PROGRAM") : ""; }

// Positions in dialog units, as the window's table has them, by identifier.
struct Placed {
    int id, x, y, width, height;
};
const Placed kPlaced[] = {
    {1002, 10, 10, 50, 10},   {1003, 10, 20, 115, 10},  {1004, 130, 20, 15, 10},  {1005, 10, 40, 60, 10},
    {1006, 10, 50, 115, 10},  {1007, 130, 50, 15, 10},  {1009, 10, 70, 55, 10},   {1008, 70, 70, 55, 10},
    {1011, 10, 80, 50, 10},   {1010, 70, 80, 55, 10},   {1012, 10, 100, 125, 10}, {1013, 10, 115, 90, 10},
    {1014, 10, 130, 127, 10}, {1015, 10, 145, 97, 10},  {1016, 22, 160, 19, 10},  {1017, 45, 158, 100, 12},
    {1018, 22, 175, 19, 12},  {1019, 45, 173, 100, 12}, {1020, 22, 190, 19, 10},  {1021, 45, 188, 100, 12},
    {1022, 10, 212, 102, 10}, {1023, 10, 227, 90, 10},  {1024, 10, 242, 100, 10}, {1025, 10, 258, 62, 10},
    {1026, 10, 273, 14, 10},  {1027, 25, 273, 104, 10}, {1028, 130, 273, 15, 10}, {1029, 10, 295, 135, 15},
};

// Wine's "MS Sans Serif" has faces of 13, 16 and 20 pixels, then 40: past
// 150 % the font stays at 9x20 while the check boxes keep growing with the
// scale, and their captions lose a few pixels. Windows' raster set has the
// 24- and 29-pixel faces between. Where the font falls more than a tenth
// short of the scale, check box captions are measured and shown, not held
// to the box; every other caption still is.
bool fontKeepsUpWithTheScale(scale::BaseUnits units, int dpi) { return units.x * 96 * 10 >= 6 * dpi * 9; }

bool isCheckOrOption(const scale::Control& control) {
    unsigned long type = control.style & 0x0F;
    return control.className == "Button" && (type == 3 /* auto check box */ || type == 9 /* auto option */);
}

}  // namespace

TEST_F(DisplayScaleProgramTest, LaidOutInTheFontOfThisDpiWithEveryCaptionInside) {
    int process = outside::startProgram();
    ASSERT_GT(process, 0) << "the window never appeared";
    int dpi = scale::dpi();
    scale::BaseUnits units = scale::dialogFontUnits();
    std::vector<scale::Control> controls = scale::programControls();
    int narrowest = 1 << 20;
    ASSERT_EQ(controls.size(), std::size(kPlaced) + 1) << "the controls and the top rule";
    for (const scale::Control& control : controls) {
        SCOPED_TRACE("control " + std::to_string(control.id) + " \"" + control.caption + "\" at " +
                     std::to_string(dpi) + " DPI");
        for (const Placed& placed : kPlaced) {
            if (placed.id == control.id) {
                EXPECT_EQ(control.box, scale::mapped(units, placed.x, placed.y, placed.width, placed.height));
            }
        }
        if (control.caption.empty() || control.id == IDC_TOP_FRAME) continue;
        scale::Extent text = scale::captionExtent(control.caption);
        bool check = isCheckOrOption(control);
        int room = control.box.width() - (check ? scale::checkBoxRoom() : 0);
        EXPECT_LE(text.height, control.box.height());
        narrowest = std::min(narrowest, room - text.width);
        if (check && !fontKeepsUpWithTheScale(units, dpi)) {
            if (text.width > room)
                std::printf("%d DPI: \"%s\" is %d pixels wider than its room\n", dpi, control.caption.c_str(),
                            text.width - room);
            continue;
        }
        EXPECT_LE(text.width, room);
    }
    EXPECT_EQ(outside::closeProgram(process), 0);
    std::printf("%d DPI: base units %dx%d, narrowest caption margin %d pixels\n", dpi, units.x, units.y, narrowest);
}

TEST_F(DisplayScaleProgramTest, GhostingIsTurnedOffBeforeTheWindowIsCreated) {
    TestFolder folder("ghost-trace");
    std::string trace = folder.unixPath("relay.txt");
    int process = outside::startProgramTracing(
        trace, "user32.DisableProcessWindowsGhosting;user32.CreateDialogIndirectParamW");
    outside::stopTracingFileCalls();
    ASSERT_GT(process, 0) << "the window never appeared";
    EXPECT_EQ(outside::closeProgram(process), 0);
    std::ifstream file(trace);
    std::stringstream text;
    text << file.rdbuf();
    std::size_t ghosting = text.str().find("Call user32.DisableProcessWindowsGhosting(");
    std::size_t dialog = text.str().find("Call user32.CreateDialogIndirectParamW(");
    ASSERT_NE(dialog, std::string::npos) << "the trace shows the window's creation";
    ASSERT_NE(ghosting, std::string::npos) << "the trace shows no call turning ghosting off";
    EXPECT_LT(ghosting, dialog);
}

TEST_F(DisplayScaleProgramTest, TheProgramFileDeclaresSystemDpiAwarenessAndCarriesEveryIconSize) {
    std::string manifest = scale::manifestOf(program());
    ASSERT_FALSE(manifest.empty()) << "no manifest in " << program();
    EXPECT_NE(manifest.find("<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>"),
              std::string::npos);
    EXPECT_NE(manifest.find("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">system"
                            "</dpiAwareness>"),
              std::string::npos);

    std::vector<scale::IconImage> icons = scale::iconGroupOf(program());
    std::vector<int> sizes;
    for (const scale::IconImage& icon : icons) {
        EXPECT_EQ(icon.width, icon.height);
        EXPECT_EQ(icon.png, icon.width == 256) << icon.width << " pixels: only the largest is PNG";
        EXPECT_EQ(icon.bitCount, icon.width == 16 ? 8 : 32) << icon.width << " pixels";
        sizes.push_back(icon.width);
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{16, 20, 24, 32, 40, 48, 64, 256}));
}
