// The saved settings through the real registry of the test's Wine prefix and
// the real window.
#include <algorithm>

#include "ui/ui_fixture.h"

namespace {

// The save test sorts a copy of these and compares it with the sorted names found in the registry,
// so their order here is free. A setting that is added or dropped must be changed here too, or
// that comparison fails.
const char* const kValueNames[] = {"Source", "Destination", "Width", "Height", "AspectRatio", "LowerCase",
                                   "WhiteSpace", "NamingConvention", "Part1", "Part2", "Part3", "FileFormat",
                                   "ImageQuality"};

// Checks the controls and the global conversionOptions side by side, because a window could show a
// default that the conversion does not use. The window must already be open, and the globals must
// have been reset before it opened, or values from an earlier window could pass for defaults.
void expectDefaults() {
    EXPECT_EQ(driver::text(IDC_SOURCE_EDIT), "");
    EXPECT_EQ(driver::text(IDC_DEST_EDIT), "");
    EXPECT_EQ(driver::text(IDC_HEIGHT_EDIT), "240");
    EXPECT_EQ(driver::text(IDC_WIDTH_EDIT), "320");
    EXPECT_EQ(driver::checkState(IDC_KEEP_ASPECT), 1);
    EXPECT_EQ(driver::checkState(IDC_LOWER_CASE), 1);
    EXPECT_EQ(driver::checkState(IDC_UNDERSCORES), 1);
    EXPECT_EQ(driver::checkState(IDC_NAMING), 0);
    // Height is locked while the aspect ratio is kept, since it then follows from the width. The
    // AspectRatio row "0" in the next test shows the opposite state.
    EXPECT_FALSE(driver::isEnabled(IDC_HEIGHT_EDIT));
    for (int id : {IDC_PART1_EDIT, IDC_PART2_EDIT, IDC_PART3_EDIT}) {
        // The three name parts stay locked as long as the naming convention is off.
        EXPECT_FALSE(driver::isEnabled(id));
        EXPECT_EQ(driver::text(id), "");
    }
    EXPECT_EQ(driver::checkState(IDC_FORMAT_UNCHANGED), 1);
    EXPECT_EQ(driver::checkState(IDC_FORMAT_GIF), 0);
    EXPECT_EQ(driver::trackbarPosition(), 3);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside
    // std::pair<int, int>.
    EXPECT_EQ(driver::trackbarRange(), (std::pair<int, int>(1, 5)));
    // Convert is disabled because no source folder is set; the Source row in the next test enables
    // it with that one value.
    EXPECT_FALSE(driver::isEnabled(IDC_CONVERT));
    EXPECT_EQ(conversionOptions.keepAspectRatio, 1);
    EXPECT_EQ(conversionOptions.underscoreWhitespace, 1);
    EXPECT_EQ(conversionOptions.useNamingConvention, 0);
    EXPECT_EQ(conversionOptions.outputFormat, Unchanged);
}

}  // namespace

class SettingsTest : public UiTest {};

TEST_F(SettingsTest, StartWithoutSavedSettingsShowsTheDefaults) {
    driver::openMainWindow(true);
    expectDefaults();
}

// Stores one value per row and leaves the others absent, so what a row checks can come from that
// value alone.
TEST_F(SettingsTest, StoredValuesAsTheWindowShowsThem) {
    struct Case {
        const char* name;
        const char* stored;
        // A plain function pointer is enough because the lambdas capture nothing; they read the
        // window and the global options.
        void (*check)();
    };
    // A value that is present but not a number does not fall back to its default: "abc" unticks
    // AspectRatio, which is ticked by default, and puts the quality at 1, not 3. Fractions are
    // cut, so "1.4" counts as 1 and "4.5" as 4, and the quality is held within 1 to 5, so 7
    // becomes 5 and 0 becomes 1.
    const Case cases[] = {
        {"FileFormat", "1", [] { EXPECT_EQ(driver::checkState(IDC_FORMAT_GIF), 1);
                                 EXPECT_EQ(driver::checkState(IDC_FORMAT_UNCHANGED), 0);
                                 EXPECT_EQ(conversionOptions.outputFormat, Gif); }},
        {"FileFormat", "2", [] { EXPECT_EQ(driver::checkState(IDC_FORMAT_JPEG), 1);
                                 EXPECT_EQ(driver::checkState(IDC_FORMAT_UNCHANGED), 0);
                                 EXPECT_EQ(conversionOptions.outputFormat, Jpeg); }},
        {"FileFormat", "3", [] { EXPECT_EQ(driver::checkState(IDC_FORMAT_UNCHANGED), 1);
                                 EXPECT_EQ(conversionOptions.outputFormat, Unchanged); }},
        {"FileFormat", "x", [] { EXPECT_EQ(driver::checkState(IDC_FORMAT_UNCHANGED), 1);
                                 EXPECT_EQ(conversionOptions.outputFormat, Unchanged); }},
        {"FileFormat", " 1", [] { EXPECT_EQ(driver::checkState(IDC_FORMAT_UNCHANGED), 1);
                                  // FileFormat is matched as exact text, unlike the numeric
                                  // settings: the leading space is enough to make " 1" unknown,
                                  // which gives Unchanged.
                                  EXPECT_EQ(driver::checkState(IDC_FORMAT_GIF), 0);
                                  EXPECT_EQ(conversionOptions.outputFormat, Unchanged); }},
        {"AspectRatio", "0", [] { EXPECT_EQ(driver::checkState(IDC_KEEP_ASPECT), 0);
                                  EXPECT_TRUE(driver::isEnabled(IDC_HEIGHT_EDIT));
                                  EXPECT_EQ(conversionOptions.keepAspectRatio, 0); }},
        {"AspectRatio", "abc", [] { EXPECT_EQ(driver::checkState(IDC_KEEP_ASPECT), 0); }},
        {"AspectRatio", "1.4", [] { EXPECT_EQ(driver::checkState(IDC_KEEP_ASPECT), 1);
                                    EXPECT_FALSE(driver::isEnabled(IDC_HEIGHT_EDIT)); }},
        {"ImageQuality", "7", [] { EXPECT_EQ(driver::trackbarPosition(), 5); }},
        {"ImageQuality", "abc", [] { EXPECT_EQ(driver::trackbarPosition(), 1); }},
        {"ImageQuality", "0", [] { EXPECT_EQ(driver::trackbarPosition(), 1); }},
        {"ImageQuality", "4.5", [] { EXPECT_EQ(driver::trackbarPosition(), 4); }},
        {"Height", "", [] { EXPECT_EQ(driver::text(IDC_HEIGHT_EDIT), ""); }},
        {"NamingConvention", "1", [] { EXPECT_TRUE(driver::isEnabled(IDC_PART2_EDIT));
                                       EXPECT_EQ(conversionOptions.useNamingConvention, 1); }},
        {"Source", "T:\\photos", [] { EXPECT_EQ(driver::text(IDC_SOURCE_EDIT), "T:\\photos");
                                      EXPECT_TRUE(driver::isEnabled(IDC_CONVERT)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = '" + c.stored + "'");
        // SetUp runs once for the whole test, not per row, so the registry and the global options
        // are cleared here. Otherwise a format set by one row would still be there in the next.
        driver::removeStoredSettings();
        conversionOptions = ConversionOptions{};
        // Must come before the window opens, because the settings are loaded at its start.
        driver::storeSetting(c.name, c.stored);
        driver::openMainWindow(true);
        c.check();
        driver::closeIfOpen();
    }
}

// Covers values of the wrong type, of too great a length and without a terminator. The last of
// these is still readable, so it keeps its text.
TEST_F(SettingsTest, ValuesThatCannotBeReadWholeReadAsTheirDefaults) {
    driver::storeRawSetting("Width", 4 /* REG_DWORD */, {0x40, 0x01, 0, 0});
    // Taken as text, these two bytes would show as 99; the 240 expected below proves that the
    // value's type is looked at.
    driver::storeRawSetting("Height", 3 /* REG_BINARY */, {'9', '9'});
    // A text this long is dropped, not shortened: the field must be empty, not filled with the
    // first part of the text.
    driver::storeSetting("Source", std::string(5000, 's'));
    // Two bytes and no NUL, so the reader has to end the text itself to give exactly "ab".
    driver::storeRawSetting("Part1", 1 /* REG_SZ without its NUL */, {'a', 'b'});
    driver::openMainWindow(true);
    EXPECT_EQ(driver::text(IDC_WIDTH_EDIT), "320");
    EXPECT_EQ(driver::text(IDC_HEIGHT_EDIT), "240");
    EXPECT_EQ(driver::text(IDC_SOURCE_EDIT), "");
    EXPECT_EQ(driver::text(IDC_PART1_EDIT), "ab");
}

TEST_F(SettingsTest, SaveWritesTheWindowStateAndRemoveBringsBackTheDefaults) {
    driver::openMainWindow(true);
    // Longer than a setting can hold; the table below expects the first 1023 characters to be
    // stored.
    driver::setText(IDC_SOURCE_EDIT, std::string(1500, 'p'));
    driver::setText(IDC_DEST_EDIT, "T:\\out");
    // Zero and the empty height are no usable sizes, but saving does not judge them: the fields
    // are stored as typed.
    driver::setText(IDC_WIDTH_EDIT, "0");
    driver::setText(IDC_HEIGHT_EDIT, "");
    // The box starts ticked, so one click stores AspectRatio as 0 and unlocks the height field.
    driver::click(IDC_KEEP_ASPECT);
    driver::click(IDC_NAMING);
    // The spaces on both sides must survive, since they would be part of the file names.
    driver::setText(IDC_PART2_EDIT, " two ");
    driver::click(IDC_FORMAT_JPEG);
    driver::sendMenuCommand(IDM_SAVE_SETTINGS);

    expectInformationShown("Settings are saved!");
    const std::pair<const char*, std::string> expected[] = {
        {"Source", std::string(1023, 'p')}, {"Destination", "T:\\out"}, {"Width", "0"}, {"Height", ""},
        {"AspectRatio", "0"}, {"LowerCase", "1"}, {"WhiteSpace", "1"}, {"NamingConvention", "1"},
        {"Part1", ""}, {"Part2", " two "}, {"Part3", ""}, {"FileFormat", "2"}, {"ImageQuality", "3"}};
    // Comparing with an optional tells an absent value from an empty one: Height and Part1 must
    // exist and hold an empty text.
    for (const auto& [name, text] : expected) EXPECT_EQ(driver::storedSetting(name), std::optional<std::string>(text)) << name;
    EXPECT_FALSE(driver::settingsKeyExists(driver::Scope::MachineWide)) << "only the user's key is written";
    // Exactly the thirteen values (Wine lists them sorted, so the order of
    // writing cannot be read back here).
    std::vector<std::string> names = driver::storedValueNames();
    std::vector<std::string> expectedNames(std::begin(kValueNames), std::end(kValueNames));
    std::sort(names.begin(), names.end());
    std::sort(expectedNames.begin(), expectedNames.end());
    EXPECT_EQ(names, expectedNames);

    // Saved values come back at the next start, out-of-range size included.
    driver::closeIfOpen();
    driver::openMainWindow(true);
    EXPECT_EQ(driver::text(IDC_WIDTH_EDIT), "0");
    EXPECT_EQ(driver::checkState(IDC_FORMAT_JPEG), 1);
    EXPECT_TRUE(driver::isEnabled(IDC_HEIGHT_EDIT));

    // The check for a box demands exactly one, so the box from the save has to be forgotten first.
    driver::clearShownBoxes();
    driver::sendMenuCommand(IDM_REMOVE_SETTINGS);
    expectInformationShown("Settings are removed!");
    EXPECT_EQ(driver::text(IDC_WIDTH_EDIT), "0") << "remove leaves the window as it is";
    driver::closeIfOpen();
    // The options are a global that outlives the window. Resetting them stands for a new start of
    // the program, so the defaults checked next come from loading and not from the last run.
    conversionOptions = ConversionOptions{};
    driver::openMainWindow(true);
    expectDefaults();

    // Removing what is not there still counts as removed.
    driver::removeStoredSettings();
    driver::clearShownBoxes();
    driver::sendMenuCommand(IDM_REMOVE_SETTINGS);
    expectInformationShown("Settings are removed!");
}

TEST_F(SettingsTest, SaveThatCannotWriteWarnsInsteadOfConfirming) {
    // Set up before the window opens and asserted, because with a writable key the save would
    // succeed and the warning could not appear.
    ASSERT_TRUE(driver::denyChangesToStoredSettings()) << "the registry must refuse for this test to mean anything";
    driver::openMainWindow(true);
    driver::sendMenuCommand(IDM_SAVE_SETTINGS);
    expectWarningShown("Settings could not be saved!");
    // The right to change the key has to be given back before TearDown removes the stored
    // settings. The checks above do not end the test when they fail, so this line is still
    // reached.
    driver::allowChangesToStoredSettings();
}

TEST_F(SettingsTest, RemoveThatCannotDeleteWarnsInsteadOfConfirming) {
    // A key with a subkey cannot be deleted by RegDeleteKey.
    driver::storeSetting("Width", "100");
    driver::storeSubkey("left-by-another-program");
    driver::openMainWindow(true);
    driver::sendMenuCommand(IDM_REMOVE_SETTINGS);
    expectWarningShown("Settings could not be removed!");
    // A refused removal must leave the values as they were, not an emptied key.
    EXPECT_EQ(driver::storedSetting("Width"), std::optional<std::string>("100"));
}

// Calls the store's own read and write with a key path, without a window. What is written under
// "pixmere" is then found in the machine-wide scope.
TEST_F(SettingsTest, StoreStripsKeyPathBackslashesAndCutsLongTexts) {
    // Unescaped, the path has two backslashes before the name and three after it; all five must
    // go, so that the value lands in the same key as under the plain name.
    EXPECT_TRUE(driver::writeSettingAt("\\\\pixmere\\\\\\", "Part1", "value"));
    EXPECT_EQ(driver::storedSetting("Part1", driver::Scope::MachineWide), std::optional<std::string>("value"));
    EXPECT_EQ(driver::readSettingAt("\\pixmere\\", "Part1", "default"), "value");
    EXPECT_EQ(driver::readSettingAt("pixmere", "Missing", "default"), "default");
    // The 1023-character limit holds for the default too, even when the key does not exist.
    EXPECT_EQ(driver::readSettingAt("pixmere-nowhere", "Part1", std::string(1500, 'd')), std::string(1023, 'd'));
    // 1024 is the shortest length that gets cut. The write still reports success, so a caller is
    // not told of the lost character.
    EXPECT_TRUE(driver::writeSettingAt("pixmere", "Part2", std::string(1024, 'x')));
    EXPECT_EQ(driver::storedSetting("Part2", driver::Scope::MachineWide), std::optional<std::string>(std::string(1023, 'x')));
    EXPECT_EQ(driver::readSettingAt("pixmere", "Part2", ""), std::string(1023, 'x'));
    driver::storeSetting("Part3", "", driver::Scope::MachineWide);
    EXPECT_EQ(driver::readSettingAt("pixmere", "Part3", "default"), "") << "an empty value is not the default";
}

// Windows shows the user's key inside HKEY_CLASSES_ROOT and lets it hide the
// machine-wide key of the same name; Wine merges neither, so the program
// chooses itself, and these hold under both.
TEST_F(SettingsTest, TheUsersKeyHidesTheMachineWideOneWholly) {
    struct Case {
        const char* what;
        bool machineWide, user;
        const char* width;   // what the window shows
        const char* height;
    };
    const Case cases[] = {
        {"machine-wide only", true, false, "111", "222"},
        {"user's only", false, true, "333", "240"},
        {"both", true, true, "333", "240"},  // the user's lacks Height: its default, not the machine's
        {"neither", false, false, "320", "240"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A key left in either scope by the row before would change this one; "neither" depends on
        // both being gone.
        driver::removeStoredSettings();
        if (c.machineWide) {
            driver::storeSetting("Width", "111", driver::Scope::MachineWide);
            driver::storeSetting("Height", "222", driver::Scope::MachineWide);
        }
        // The user's key gets no Height on purpose. In the "both" row a merge of the two keys
        // would show 222, while 240 proves that the machine-wide key is not consulted at all.
        if (c.user) driver::storeSetting("Width", "333");
        driver::openMainWindow(true);
        EXPECT_EQ(driver::text(IDC_WIDTH_EDIT), c.width);
        EXPECT_EQ(driver::text(IDC_HEIGHT_EDIT), c.height);
        driver::closeIfOpen();
    }
}

TEST_F(SettingsTest, RemoveDeletesBothKeysWhereTheUserMay) {
    driver::storeSetting("Width", "111", driver::Scope::MachineWide);
    driver::storeSetting("Width", "333");
    driver::openMainWindow(true);
    driver::sendMenuCommand(IDM_REMOVE_SETTINGS);
    expectInformationShown("Settings are removed!");
    // The keys themselves must be gone, not just their values: an empty user's key left behind
    // could still hide the machine-wide one.
    EXPECT_FALSE(driver::settingsKeyExists(driver::Scope::User));
    EXPECT_FALSE(driver::settingsKeyExists(driver::Scope::MachineWide));
}

// A standard user may read the machine-wide key but neither write nor delete
// it. Wine lets everyone write HKEY_CLASSES_ROOT, so the refusal is made real
// with an access list on the key itself, which the registry enforces.
TEST_F(SettingsTest, AMachineWideKeyTheUserMayNotChangeStillLetsThemSaveAndIsNamedOnRemove) {
    // Stored first, because the next step takes away the right to write here.
    driver::storeSetting("Width", "111", driver::Scope::MachineWide);
    ASSERT_TRUE(driver::denyChangesToStoredSettings(driver::Scope::MachineWide))
        << "the registry must refuse for this test to mean anything";

    driver::openMainWindow(true);
    EXPECT_EQ(driver::text(IDC_WIDTH_EDIT), "111");
    driver::setText(IDC_WIDTH_EDIT, "444");
    driver::sendMenuCommand(IDM_SAVE_SETTINGS);
    expectInformationShown("Settings are saved!");
    // The window was filled from the machine-wide key, yet the save goes to the user's, so the
    // refusal on the first does not matter.
    EXPECT_EQ(driver::storedSetting("Width"), std::optional<std::string>("444"));
    driver::closeIfOpen();
    driver::openMainWindow(true);
    EXPECT_EQ(driver::text(IDC_WIDTH_EDIT), "444") << "the user's saved values load";

    driver::clearShownBoxes();
    driver::sendMenuCommand(IDM_REMOVE_SETTINGS);
    expectWarningShown(
        "Your settings are removed, but settings saved for all users remain.\r\n"
        "Removing them needs an administrator.");
    // One refused key does not stop the other from being deleted: the user's key is gone while the
    // machine-wide value still reads 111.
    EXPECT_FALSE(driver::settingsKeyExists(driver::Scope::User));
    EXPECT_EQ(driver::storedSetting("Width", driver::Scope::MachineWide), std::optional<std::string>("111"));
    // Lifts the refusal so that TearDown can remove the key and later tests find none.
    driver::allowChangesToStoredSettings(driver::Scope::MachineWide);
}
