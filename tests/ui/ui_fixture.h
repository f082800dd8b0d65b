#pragma once
// Each UI test starts from no saved settings, fresh options and no window.
#include <gtest/gtest.h>

#include "rules/conversion_options.h"
#include "support/window_driver.h"
#include "resources/control_ids.h"

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver::closeIfOpen();
        driver::removeStoredSettings();
        driver::setPickerAnswer("");
        conversionOptions = ConversionOptions{};
        processedCount = 0;
    }
    void TearDown() override {
        driver::closeIfOpen();
        driver::removeStoredSettings();
    }
};

// Virtual-key codes used by the keyboard tests.
enum Key : int {
    kShift = 0x10, kControl = 0x11, kAlt = 0x12, kEscape = 0x1B, kReturn = 0x0D, kF1 = 0x70, kF4 = 0x73,
};

// Opens the window with these folders saved, so Convert starts enabled.
inline void openWithFolders(const std::string& source, const std::string& destination) {
    driver::storeSetting("Source", source);
    driver::storeSetting("Destination", destination);
    driver::openMainWindow(true);
}

// The one message box a step showed; fails the test when there was not
// exactly one.
inline driver::ShownBox onlyShownBox() {
    std::vector<driver::ShownBox> boxes = driver::shownBoxes();
    std::string shown;
    for (const driver::ShownBox& box : boxes) shown += "\n  " + box.caption + ": " + box.text;
    EXPECT_EQ(boxes.size(), 1u) << "boxes shown:" << shown;
    return boxes.empty() ? driver::ShownBox{} : boxes.back();
}

namespace detail {
inline void expectOnlyBox(const std::string& caption, const std::string& text, bool warning) {
    driver::ShownBox box = onlyShownBox();
    EXPECT_EQ(box.caption, caption);
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.exclamationIcon, warning);
    EXPECT_EQ(box.informationIcon, !warning);
    EXPECT_FALSE(box.hasOwner);
    EXPECT_FALSE(box.mainWindowEnabled) << "task-modal";
}
}  // namespace detail

// The step showed exactly one warning ("Warning", exclamation icon, no owner,
// task-modal) with this text.
inline void expectWarningShown(const std::string& text) { detail::expectOnlyBox("Warning", text, true); }

// The step showed exactly one result or confirmation ("Pixmere", information
// icon, no owner, task-modal) with this text.
inline void expectInformationShown(const std::string& text) { detail::expectOnlyBox("Pixmere", text, false); }
