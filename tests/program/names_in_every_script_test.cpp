// File and folder names in every script, through the real program started as
// its own process: its manifest makes every ANSI call carry UTF-8, which
// in-process tests of the code cannot show.
#include <gtest/gtest.h>

#include <set>

#include "program/program_fixture.h"
#include "images/image_check.h"
#include "support/outside_driver.h"
#include "support/test_folder.h"
#include "support/window_driver.h"
#include "resources/control_ids.h"

namespace {

// The source names, with an image of the corpus for each.
const char* const kSources[][2] = {
    {"Über Straße.jpg", "good/cat.jpg"},
    {"日本の写真.jpg", "good/harvesters.jpeg"},
    {"Фото Лето.JPG", "good/pil_sample_rgb.jpg"},
    {"Ελλάδα.gif", "good/hopper.gif"},
    {"plain.jpg", "good/app13.jpg"},
};

class ProgramTest : public ProgramTestBase {};

}  // namespace

TEST_F(ProgramTest, NamesInEveryScriptAreConvertedAndNamedAsTheOptionsSay) {
    TestFolder in("Исходные");
    for (const auto& source : kSources) copyFile(testdataPath(source[1]), in.unixPath(source[0]));
    auto sourcesBefore = folderSnapshot(in.unixPath());

    struct Case { bool lowerCase, underscores; std::set<std::string> outputs; };
    const Case cases[] = {
        {false, false, {"Über Straße.jpg", "日本の写真.jpg", "Фото Лето.JPG", "Ελλάδα.gif", "plain.jpg"}},
        {true, false, {"über straße.jpg", "日本の写真.jpg", "фото лето.jpg", "ελλάδα.gif", "plain.jpg"}},
        {false, true, {"Über_Straße.jpg", "日本の写真.jpg", "Фото_Лето.JPG", "Ελλάδα.gif", "plain.jpg"}},
        {true, true, {"über_straße.jpg", "日本の写真.jpg", "фото_лето.jpg", "ελλάδα.gif", "plain.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("lower case ") + (c.lowerCase ? "on" : "off") + ", underscores " +
                     (c.underscores ? "on" : "off"));
        TestFolder out("Выход");  // lower case also turns the folder's name to "выход"
        driver::storeSetting("Source", in.windowsPath());
        driver::storeSetting("Destination", out.windowsPath());
        driver::storeSetting("Width", "64");
        driver::storeSetting("Height", "48");
        driver::storeSetting("AspectRatio", "0");
        driver::storeSetting("LowerCase", c.lowerCase ? "1" : "0");
        driver::storeSetting("WhiteSpace", c.underscores ? "1" : "0");

        int process = outside::startProgram();
        ASSERT_GT(process, 0) << "the window never appeared";
        EXPECT_EQ(outside::text(IDC_SOURCE_EDIT), in.windowsPath());
        ASSERT_TRUE(outside::pressButton(IDC_CONVERT));
        expectBox("Pixmere", "5 image(s) processed.");
        EXPECT_EQ(outside::closeProgram(process), 0);

        std::vector<std::string> written = folderEntries(out.unixPath());
        EXPECT_EQ(std::set<std::string>(written.begin(), written.end()), c.outputs);
        for (const std::string& name : written) {
            DecodedImage image = identifyImage(out.unixPath(name));
            EXPECT_EQ(image.kind, name.substr(name.size() - 3) == "gif" ? "GIF" : "JPEG") << name;
            EXPECT_EQ(image.width, 64u) << name;
            EXPECT_EQ(image.height, 48u) << name;
        }
        EXPECT_TRUE(folderSnapshot(in.unixPath()) == sourcesBefore) << "a source changed";
    }
}

TEST_F(ProgramTest, FoldersAndPrefixInOtherScriptsAreSavedAndReadBackAfterARestart) {
    TestFolder in("Фотографии");
    TestFolder out("Готово");
    // A value written before the program declared UTF-8 (and kept its
    // settings machine-wide): the registry holds text as UTF-16 whatever code
    // page wrote it, so it still reads right.
    driver::storeSettingAsUnicode("Part3", "Café", driver::Scope::MachineWide);

    int process = outside::startProgram();
    ASSERT_GT(process, 0) << "the window never appeared";
    EXPECT_EQ(outside::text(IDC_PART3_EDIT), "Café");
    outside::setText(IDC_SOURCE_EDIT, in.windowsPath());
    outside::setText(IDC_DEST_EDIT, out.windowsPath());
    outside::setText(IDC_PART1_EDIT, "日本の旅");
    outside::setText(IDC_PART2_EDIT, "Ελλάδα");
    ASSERT_TRUE(outside::sendMenuCommand(IDM_SAVE_SETTINGS));
    std::optional<outside::ShownMessage> saved = outside::answerMessageBox(30000);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->caption, "Pixmere");
    EXPECT_EQ(saved->text, "Settings are saved!");
    EXPECT_EQ(outside::closeProgram(process), 0);

    // What the registry holds, read as Unicode: the same text in any program.
    EXPECT_EQ(driver::storedSettingAsUnicode("Source"), in.windowsPath());
    EXPECT_EQ(driver::storedSettingAsUnicode("Destination"), out.windowsPath());
    EXPECT_EQ(driver::storedSettingAsUnicode("Part1"), "日本の旅");
    EXPECT_EQ(driver::storedSettingAsUnicode("Part2"), "Ελλάδα");
    EXPECT_EQ(driver::storedSettingAsUnicode("Part3"), "Café");

    process = outside::startProgram();
    ASSERT_GT(process, 0) << "the window never appeared after the restart";
    EXPECT_EQ(outside::text(IDC_SOURCE_EDIT), in.windowsPath());
    EXPECT_EQ(outside::text(IDC_DEST_EDIT), out.windowsPath());
    EXPECT_EQ(outside::text(IDC_PART1_EDIT), "日本の旅");
    EXPECT_EQ(outside::text(IDC_PART2_EDIT), "Ελλάδα");
    EXPECT_EQ(outside::text(IDC_PART3_EDIT), "Café");
    EXPECT_EQ(outside::closeProgram(process), 0);
}
