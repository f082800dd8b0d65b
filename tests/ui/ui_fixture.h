#pragma once
// Each UI test starts from no saved settings, fresh options and no window.
#include <gtest/gtest.h>

#include "convert/conversion_options.h"
#include "support/window_driver.h"
#include "ui/control_ids.h"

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
