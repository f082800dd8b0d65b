// The window at the prefix's display scale, in-process: ctest runs these at
// 96, 120, 144 and 192 DPI (scripts/at-dpi sets the prefix's LogPixels).
#include "support/display_scale.h"
#include "ui/ui_fixture.h"

namespace {

class DisplayScaleTest : public UiTest {};

// The smallest screen people use at each scale, less a taskbar of 40
// pixels at 100 %: 100 % on 1366x768 laptops, 125 % and 150 % on 1920x1080,
// 200 % on 2560x1440 and larger.
scale::Box usualWorkArea(int dpi) {
    int taskbar = 40 * dpi / 96;
    if (dpi <= 96) return scale::Box{0, 0, 1366, 768 - taskbar};
    if (dpi <= 144) return scale::Box{0, 0, 1920, 1080 - taskbar};
    return scale::Box{0, 0, 2560, 1440 - taskbar};
}

}  // namespace

TEST_F(DisplayScaleTest, BaseUnitsComeFromTheFontMadeForThisDpi) {
    driver::openMainWindow(false);
    int dpi = scale::dpi();
    scale::BaseUnits font = scale::dialogFontUnits();
    driver::Rect base = driver::mapDialogUnits(0, 0, 4, 8);
    EXPECT_EQ(base.width(), font.x) << "at " << dpi << " DPI";
    EXPECT_EQ(base.height(), font.y) << "at " << dpi << " DPI";
    if (dpi > 96) {
        EXPECT_GT(base.width(), 6);
        EXPECT_GT(base.height(), 13);
    }
}

TEST_F(DisplayScaleTest, TheWindowFitsTheScreenOfThisScale) {
    driver::openMainWindow(false);
    driver::Rect window = driver::windowRect();
    scale::Box work = usualWorkArea(scale::dpi());
    EXPECT_LE(window.width(), work.width());
    EXPECT_LE(window.height(), work.height());
}

TEST_F(DisplayScaleTest, IconsAreLoadedAtTheSizesOfThisScale) {
    driver::openMainWindow(false);
    EXPECT_EQ(driver::windowIconSize(true), scale::bigIconSize());
    EXPECT_EQ(driver::windowIconSize(false), scale::smallIconSize());
    if (scale::dpi() == 96) {
        EXPECT_EQ(scale::bigIconSize(), 32);
        EXPECT_EQ(scale::smallIconSize(), 16);
    }
}
