// Where the real program keeps its settings, started as its own process:
// the user's own key, which a standard user may write, with the machine-wide
// key read only while the user has none.
#include "program/program_fixture.h"
#include "resources/control_ids.h"

namespace {

using driver::Scope;

class SettingsLocationTest : public ProgramTestBase {};

// The width box of a fresh start of the program.
std::string widthShownAtStart() {
    int process = outside::startProgram();
    if (process <= 0) return "(the window never appeared)";
    std::string width = outside::text(IDC_WIDTH_EDIT);
    EXPECT_EQ(outside::closeProgram(process), 0);
    return width;
}

}  // namespace

TEST_F(SettingsLocationTest, SaveWritesTheUsersKeyAndARestartShowsIt) {
    int process = outside::startProgram();
    ASSERT_GT(process, 0) << "the window never appeared";
    outside::setText(IDC_WIDTH_EDIT, "640");
    outside::setText(IDC_PART1_EDIT, "Лето");
    ASSERT_TRUE(outside::sendMenuCommand(IDM_SAVE_SETTINGS));
    expectBox("Pixmere", "Settings are saved!");
    EXPECT_EQ(outside::closeProgram(process), 0);

    EXPECT_EQ(driver::storedSetting("Width", Scope::User), std::optional<std::string>("640"));
    EXPECT_EQ(driver::storedSettingAsUnicode("Part1", Scope::User), std::optional<std::string>("Лето"));
    EXPECT_EQ(driver::storedValueNames(Scope::User).size(), 13u);
    EXPECT_FALSE(driver::settingsKeyExists(Scope::MachineWide)) << "nothing is written machine-wide";
    EXPECT_EQ(widthShownAtStart(), "640");
}

TEST_F(SettingsLocationTest, MachineWideValuesLoadUntilTheUserHasKeysOfTheirOwn) {
    driver::storeSetting("Width", "111", Scope::MachineWide);
    EXPECT_EQ(widthShownAtStart(), "111") << "values kept only machine-wide load";
    driver::storeSetting("Width", "333", Scope::User);
    EXPECT_EQ(widthShownAtStart(), "333") << "where both exist, the user's win";
}

TEST_F(SettingsLocationTest, RemoveLeavesNothingThatLoads) {
    driver::storeSetting("Width", "111", Scope::MachineWide);
    driver::storeSetting("Width", "333", Scope::User);
    int process = outside::startProgram();
    ASSERT_GT(process, 0) << "the window never appeared";
    ASSERT_TRUE(outside::sendMenuCommand(IDM_REMOVE_SETTINGS));
    expectBox("Pixmere", "Settings are removed!");
    EXPECT_EQ(outside::closeProgram(process), 0);
    EXPECT_FALSE(driver::settingsKeyExists(Scope::User));
    EXPECT_FALSE(driver::settingsKeyExists(Scope::MachineWide));
    EXPECT_EQ(widthShownAtStart(), "320") << "the next start shows the defaults";
}

// As on a standard user's desktop: the machine-wide key may be read but not
// written or deleted. Wine lets everyone write HKEY_CLASSES_ROOT, so the
// refusal is an access list on the key, which the registry enforces.
TEST_F(SettingsLocationTest, AMachineWideKeyTheUserMayNotChangeIsNamedOnRemove) {
    driver::storeSetting("Width", "111", Scope::MachineWide);
    ASSERT_TRUE(driver::denyChangesToStoredSettings(Scope::MachineWide))
        << "the registry must refuse for this test to mean anything";

    int process = outside::startProgram();
    ASSERT_GT(process, 0) << "the window never appeared";
    outside::setText(IDC_WIDTH_EDIT, "444");
    ASSERT_TRUE(outside::sendMenuCommand(IDM_SAVE_SETTINGS));
    expectBox("Pixmere", "Settings are saved!");
    EXPECT_EQ(outside::closeProgram(process), 0);
    EXPECT_EQ(widthShownAtStart(), "444");

    process = outside::startProgram();
    ASSERT_GT(process, 0) << "the window never appeared";
    ASSERT_TRUE(outside::sendMenuCommand(IDM_REMOVE_SETTINGS));
    expectBox("Warning",
              "Your settings are removed, but settings saved for all users remain.\r\n"
              "Removing them needs an administrator.");
    EXPECT_EQ(outside::closeProgram(process), 0);
    EXPECT_FALSE(driver::settingsKeyExists(Scope::User));
    EXPECT_EQ(driver::storedSetting("Width", Scope::MachineWide), std::optional<std::string>("111"));
    driver::allowChangesToStoredSettings(Scope::MachineWide);
}
