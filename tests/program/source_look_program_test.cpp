// A photo with a colour profile and a turned photo through the real program,
// to JPEG and to GIF: each output shows what its source shows.
#include <gtest/gtest.h>

#include "program/program_fixture.h"
#include "images/colour_fixtures.h"
#include "support/test_folder.h"

namespace {

class ProgramSourceLookTest : public ProgramTestBase {};

const std::vector<Rgb> kColours = {{220, 40, 40}, {40, 180, 60}, {40, 80, 220}, {230, 180, 140}};

}  // namespace

TEST_F(ProgramSourceLookTest, ProfiledAndTurnedPhotosShowAsTheirSources) {
    TestFolder in("look-program-in");
    Bytes adobe = rgbProfile(RgbSpace::AdobeRgb, 2.1);
    std::vector<Rgb> inAdobe;
    for (const Rgb& colour : kColours) inAdobe.push_back(fromSrgb(adobe, colour));
    Picture profiled = patches(inAdobe, 32);  // 128x32
    writeJpeg(in.unixPath("adobe.jpg"), profiled, false, adobe, 0);
    // Stored 64x32 with its left half red: shown turned clockwise, red on top.
    Picture stored;
    stored.width = 64;
    stored.height = 32;
    for (unsigned i = 0; i < 64u * 32u; ++i) stored.pixels.push_back(kColours[i % 64 < 32 ? 0 : 2]);
    writeJpeg(in.unixPath("turned.jpg"), stored, false, Bytes(), 6);

    TestFolder jpegs = convertFolder(in, "2", 2);
    EXPECT_EQ(embeddedProfile(jpegs.unixPath("adobe.jpg")), adobe);
    EXPECT_EQ(storedOrientation(jpegs.unixPath("turned.jpg")), 6);

    TestFolder gifs = convertFolder(in, "1", 2);
    Picture gif = readPicture(gifs.unixPath("adobe.gif"));
    ASSERT_EQ(gif.width, 64u);
    for (unsigned i = 0; i < kColours.size(); ++i)
        EXPECT_LT(deltaE(shown(Bytes(), kColours[i]), shown(Bytes(), gif.at(i * 16 + 8, 8))), 2.0) << "patch " << i;
    // Shown 32x64, so 64 wide it is 64x128.
    Picture turned = readPicture(gifs.unixPath("turned.gif"));
    ASSERT_EQ(turned.width, 64u);
    ASSERT_EQ(turned.height, 128u);
    EXPECT_LT(deltaE(shown(Bytes(), kColours[0]), shown(Bytes(), turned.at(32, 32))), 2.0) << "red on top";
    EXPECT_LT(deltaE(shown(Bytes(), kColours[2]), shown(Bytes(), turned.at(32, 96))), 2.0) << "blue below";
}
