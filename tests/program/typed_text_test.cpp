// Text typed in any script, through the real program started as its own
// process, with real Unicode key input as an input method delivers it:
// the boxes, the saved settings and the output names carry it whole.
#include "program/program_fixture.h"
#include "support/test_folder.h"
#include "resources/control_ids.h"

class TypedTextTest : public ProgramTestBase {};

TEST_F(TypedTextTest, TextTypedInEveryScriptReachesTheBoxesTheSettingsAndTheNames) {
    TestFolder in("typed-in");
    copyFile(testdataPath("good/testorig.jpg"), in.unixPath("photo.jpg"));
    driver::storeSetting("Source", in.windowsPath());
    driver::storeSetting("NamingConvention", "1");
    driver::storeSetting("LowerCase", "0");
    const char* const texts[] = {"Café", "Фото", "Ελλάδα", "日本語", "x🙂"};
    const int parts[] = {IDC_PART1_EDIT, IDC_PART2_EDIT, IDC_PART3_EDIT};

    int process = outside::startProgram();
    ASSERT_GT(process, 0) << "the window never appeared";
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        TestFolder out("typed-out");
        outside::setText(IDC_DEST_EDIT, out.windowsPath());
        for (int part : parts) {
            EXPECT_TRUE(outside::typeInto(part, text)) << "box " << part << " shows " << outside::text(part);
        }
        ASSERT_TRUE(outside::sendMenuCommand(IDM_SAVE_SETTINGS));
        expectBox("Pixmere", "Settings are saved!");
        for (const char* name : {"Part1", "Part2", "Part3"})
            EXPECT_EQ(driver::storedSettingAsUnicode(name), std::optional<std::string>(text)) << name;

        ASSERT_TRUE(outside::pressButton(IDC_CONVERT));
        expectBox("Pixmere", "1 image(s) processed.");
        std::string name = std::string(text) + "_" + text + "_" + text + "_photo.jpg";
        EXPECT_EQ(folderEntries(out.unixPath()), std::vector<std::string>{name});
    }
    EXPECT_EQ(outside::closeProgram(process), 0);
}
