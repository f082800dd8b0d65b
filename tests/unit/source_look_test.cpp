// Outputs show what their sources show: colour profiles carried into JPEGs
// and applied to GIFs, EXIF orientations applied to GIFs. Sources are made
// here with profiles built from their primaries; colours are judged as a
// colour-managed viewer shows them (CIEDE2000), never by raw values.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "rules/conversion_options.h"
#include "convert/convert_image.h"
#include "images/colour_fixtures.h"
#include "image_common/colour_profile.h"
#include "support/test_folder.h"

namespace {

// The colours of the patches, as sRGB shows them: all inside sRGB, so both
// a JPEG and a GIF can show them.
const std::vector<Rgb> kSrgbColours = {{220, 40, 40}, {40, 180, 60}, {40, 80, 220}, {230, 180, 140}};
const std::vector<Rgb> kGreyLevels = {{40, 40, 40}, {100, 100, 100}, {160, 160, 160}, {220, 220, 220}};
constexpr unsigned kPatch = 32;

class SourceLookTest : public ::testing::Test {
protected:
    void SetUp() override {
        conversionOptions = ConversionOptions{};
        conversionOptions.keepAspectRatio = 1;
        conversionOptions.qualityLevel = 5;
        processedCount = 0;
    }
    // Converts in/name into a fresh folder and returns the output's Unix path.
    std::string converted(const std::string& name, int format, int width, int height = 1) {
        TestFolder out("look-out");
        conversionOptions.outputFormat = format;
        EXPECT_TRUE(convertImage(height, width, in.windowsPath(name), out.windowsPath(name))) << name;
        std::string stem = name.substr(0, name.rfind('.'));
        return out.unixPath(format == Gif ? stem + ".gif" : stem + ".jpg");
    }
    TestFolder in{"look-in"};
};

struct ProfileCase {
    const char* name;
    std::function<Bytes()> profile;  // empty: untagged
    bool grey;
};

// Each patch's centre in the output (rescaled to half size) shows the same
// colour as the source's patch, within ΔE 2.
void expectPatchesShownAsSource(const Bytes& sourceProfile, const Picture& source, const Bytes& outputProfile,
                                const std::string& output) {
    Picture picture = readPicture(output);
    ASSERT_EQ(picture.width, source.width / 2);
    for (unsigned i = 0; i < source.width / kPatch; ++i) {
        Lab expected = shown(sourceProfile, source.at(i * kPatch + kPatch / 2, kPatch / 2));
        Lab actual = shown(outputProfile, picture.at(i * kPatch / 2 + kPatch / 4, kPatch / 4));
        EXPECT_LT(deltaE(expected, actual), 2.0) << "patch " << i;
    }
}

}  // namespace

TEST_F(SourceLookTest, ProfiledPatchesLookTheSameInJpegAndGifOutputs) {
    const ProfileCase cases[] = {
        {"untagged", [] { return Bytes(); }, false},
        {"srgb", [] { return rgbProfile(RgbSpace::Srgb, 2.1); }, false},
        {"display-p3", [] { return rgbProfile(RgbSpace::DisplayP3, 2.1); }, false},
        {"adobe-rgb", [] { return rgbProfile(RgbSpace::AdobeRgb, 2.1); }, false},
        {"prophoto", [] { return rgbProfile(RgbSpace::ProPhoto, 2.1); }, false},
        {"display-p3-v4", [] { return rgbProfile(RgbSpace::DisplayP3, 4.3); }, false},
        {"grey", [] { return greyProfile(); }, true},
    };
    for (const ProfileCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes profile = c.profile();
        std::vector<Rgb> colours;
        for (const Rgb& colour : c.grey ? kGreyLevels : kSrgbColours)
            colours.push_back(c.grey ? colour : fromSrgb(profile, colour));
        Picture source = patches(colours, kPatch);
        std::string name = std::string(c.name) + ".jpg";
        writeJpeg(in.unixPath(name), source, c.grey, profile, 0);

        std::string jpeg = converted(name, Jpeg, source.width / 2);
        EXPECT_EQ(embeddedProfile(jpeg), profile) << "the JPEG carries the source's profile byte for byte";
        expectPatchesShownAsSource(profile, source, profile, jpeg);

        std::string gif = converted(name, Gif, source.width / 2);
        expectPatchesShownAsSource(profile, source, Bytes(), gif);
    }
}

TEST_F(SourceLookTest, ProfilesThatDoNotFitAreIgnoredAndTheImageConvertsAsUntagged) {
    // A CMYK photo decodes to RGB, so its CMYK profile no longer describes
    // the pixels; a damaged profile describes nothing. Either output is then
    // byte for byte the output of the same file without the profile.
    ASSERT_EQ(std::system(("convert -size 96x32 xc:'rgb(220,40,40)' xc:'rgb(40,180,60)' +append -colorspace CMYK "
                           "-quality 95 '" + in.unixPath("cmyk-plain.jpg") + "'").c_str()), 0);
    Picture colourful = patches(kSrgbColours, kPatch);
    writeJpeg(in.unixPath("rgb-plain.jpg"), colourful, false, Bytes(), 0);
    Picture grey = patches(kGreyLevels, kPatch);
    writeJpeg(in.unixPath("grey-plain.jpg"), grey, true, Bytes(), 0);
    struct Case {
        const char* plain;
        Bytes profile;
        const char* tagged;
    } cases[] = {
        {"cmyk-plain.jpg", cmykProfile(), "cmyk-tagged.jpg"},
        {"rgb-plain.jpg", damagedProfile(), "damaged-tagged.jpg"},
        {"rgb-plain.jpg", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'r', 'o', 'f', 'i', 'l', 'e'}, "garbage-tagged.jpg"},
        {"rgb-plain.jpg", greyProfile(), "rgb-with-grey-profile.jpg"},
        {"grey-plain.jpg", rgbProfile(RgbSpace::AdobeRgb, 2.1), "grey-with-rgb-profile.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tagged);
        writeBytes(in.unixPath(c.tagged), withProfile(readBytes(in.unixPath(c.plain)), c.profile));
        ASSERT_EQ(embeddedProfile(in.unixPath(c.tagged)), c.profile) << "the source carries the profile";
        for (int format : {Jpeg, Gif}) {
            std::string plain = converted(c.plain, format, 48);
            std::string tagged = converted(c.tagged, format, 48);
            EXPECT_EQ(readBytes(tagged), readBytes(plain)) << "format " << format;
        }
    }
    EXPECT_EQ(processedCount, 20);
}

TEST_F(SourceLookTest, RealProfiledPhotosKeepTheirProfileAndTheirColours) {
    // A profile too big for one marker, and an XYB JPEG, whose pixel values
    // mean nothing without their profile. Ignoring either profile moves the
    // mean colour far beyond the bound.
    for (const char* name : {"icc_profile_big.jpg", "sample-xyb.jpg"}) {
        SCOPED_TRACE(name);
        copyFile(testdataPath(std::string("good/") + name), in.unixPath(name));
        Bytes profile = embeddedProfile(in.unixPath(name));
        ASSERT_FALSE(profile.empty());
        Lab source = meanShown(profile, readPicture(in.unixPath(name)));

        std::string jpeg = converted(name, Jpeg, 128);
        EXPECT_EQ(embeddedProfile(jpeg), profile);
        std::string gif = converted(name, Gif, 128);
        Lab output = meanShown(Bytes(), readPicture(gif));
        EXPECT_LT(deltaE(source, output), 2.0);
        EXPECT_GT(deltaE(source, meanShown(Bytes(), readPicture(in.unixPath(name)))), deltaE(source, output))
            << "the profile matters for this photo";
    }
}

namespace {

// Where a pixel shown at (x, y) is stored, for an image stored width x
// height, as EXIF defines its orientations.
void storedPosition(int orientation, unsigned width, unsigned height, unsigned x, unsigned y, unsigned& sx,
                    unsigned& sy) {
    switch (orientation) {
        case 2: sx = width - 1 - x; sy = y; break;
        case 3: sx = width - 1 - x; sy = height - 1 - y; break;
        case 4: sx = x; sy = height - 1 - y; break;
        case 5: sx = y; sy = x; break;
        case 6: sx = y; sy = height - 1 - x; break;
        case 7: sx = width - 1 - y; sy = height - 1 - x; break;
        case 8: sx = width - 1 - y; sy = x; break;
        default: sx = x; sy = y; break;
    }
}

}  // namespace

TEST_F(SourceLookTest, GifsStandAsTheirSourceIsShownAndJpegsKeepTheTag) {
    // Four quadrants of distinct colours, stored 64x48; every orientation
    // must put each colour where a viewer shows it.
    Picture stored;
    stored.width = 64;
    stored.height = 48;
    for (unsigned y = 0; y < stored.height; ++y)
        for (unsigned x = 0; x < stored.width; ++x)
            stored.pixels.push_back(kSrgbColours[(y < 24 ? 0 : 2) + (x < 32 ? 0 : 1)]);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        std::string name = "turned-" + std::to_string(orientation) + ".jpg";
        writeJpeg(in.unixPath(name), stored, false, Bytes(), orientation);

        // The width typed (32) is the picture's as shown: a photo shown
        // turned (48x64) has a copy stored 43x32, whose GIF is turned.
        bool swapped = orientation >= 5;
        const unsigned copyWidth = swapped ? 43u : 32u, copyHeight = swapped ? 32u : 24u;
        Picture gif = readPicture(converted(name, Gif, 32));
        ASSERT_EQ(gif.width, 32u);
        ASSERT_EQ(gif.height, swapped ? 43u : 24u);
        for (unsigned qy = 0; qy < 2; ++qy)
            for (unsigned qx = 0; qx < 2; ++qx) {
                unsigned x = gif.width / 4 + qx * gif.width / 2, y = gif.height / 4 + qy * gif.height / 2;
                unsigned sx, sy;
                storedPosition(orientation, copyWidth, copyHeight, x, y, sx, sy);
                Rgb expected = stored.at(sx * stored.width / copyWidth, sy * stored.height / copyHeight);
                EXPECT_LT(deltaE(shown(Bytes(), expected), shown(Bytes(), gif.at(x, y))), 2.0)
                    << "shown at " << x << "," << y;
            }

        std::string jpeg = converted(name, Jpeg, 32);
        Picture jpegPicture = readPicture(jpeg);
        EXPECT_EQ(jpegPicture.width, copyWidth);
        EXPECT_EQ(jpegPicture.height, copyHeight);
        EXPECT_EQ(storedOrientation(jpeg), orientation);
    }
}

TEST_F(SourceLookTest, TheSizeTypedIsThePictureAsShown) {
    // A photo stored 640x480 (a phone's portrait is stored turned).
    Picture stored;
    stored.width = 640;
    stored.height = 480;
    stored.pixels.assign(stored.width * stored.height, kSrgbColours[1]);
    struct Case {
        int orientation;
        bool keepAspectRatio;
        int width, height;
        unsigned jpegWidth, jpegHeight;  // as stored, the tag kept
        unsigned gifWidth, gifHeight;    // turned upright
    };
    const Case cases[] = {
        {1, true, 320, 1, 320, 240, 320, 240},   {3, true, 320, 1, 320, 240, 320, 240},
        {6, true, 320, 1, 427, 320, 320, 427},   {8, true, 320, 1, 427, 320, 320, 427},
        {5, true, 320, 1, 427, 320, 320, 427},   {1, false, 320, 200, 320, 200, 320, 200},
        {6, false, 320, 200, 200, 320, 320, 200}, {7, false, 320, 200, 200, 320, 320, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("orientation " + std::to_string(c.orientation) + (c.keepAspectRatio ? ", aspect kept" : ""));
        writeJpeg(in.unixPath("phone.jpg"), stored, false, Bytes(), c.orientation);
        conversionOptions.keepAspectRatio = c.keepAspectRatio;
        std::string jpeg = converted("phone.jpg", Jpeg, c.width, c.height);
        Picture jpegPicture = readPicture(jpeg);
        EXPECT_EQ(jpegPicture.width, c.jpegWidth);
        EXPECT_EQ(jpegPicture.height, c.jpegHeight);
        EXPECT_EQ(storedOrientation(jpeg), c.orientation);
        Picture gif = readPicture(converted("phone.jpg", Gif, c.width, c.height));
        EXPECT_EQ(gif.width, c.gifWidth);
        EXPECT_EQ(gif.height, c.gifHeight);
    }
}

TEST_F(SourceLookTest, TurnedCorpusPhotosGiveGifsOfTheShownSize) {
    for (int orientation : {1, 2, 3, 4, 5, 7, 8}) {
        std::string name = "rotation-" + std::to_string(orientation) + ".jpg";
        SCOPED_TRACE(name);
        copyFile(testdataPath("good/" + name), in.unixPath(name));
        Picture jpeg = readPicture(converted(name, Jpeg, 64));
        Picture gif = readPicture(converted(name, Gif, 64));
        EXPECT_EQ(gif.width, 64u) << "the width typed is the shown one";
        EXPECT_EQ(gif.width, orientation >= 5 ? jpeg.height : jpeg.width);
        EXPECT_EQ(gif.height, orientation >= 5 ? jpeg.width : jpeg.height);
    }
}

namespace {

// The JPEG with an EXIF block whose only entry is an Orientation of the
// given TIFF type (its value inline, little-endian), after the start of image.
Bytes withOrientationOfType(const Bytes& jpeg, unsigned type, std::uint32_t value) {
    const unsigned char exif[] = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01,
                                  static_cast<unsigned char>(type), 0, 1, 0, 0, 0,
                                  static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                  static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24),
                                  0, 0, 0, 0};
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    out.insert(out.end(), {0xFF, 0xE1, 0, static_cast<unsigned char>(sizeof exif + 2)});
    out.insert(out.end(), exif, exif + sizeof exif);
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

}  // namespace

TEST_F(SourceLookTest, AnOrientationStoredAsAnyIntegerTurnsTheGif) {
    constexpr unsigned kByte = 1, kShort = 3, kLong = 4, kSlong = 9;
    struct Case {
        const char* what;
        unsigned type;
        std::uint32_t value;
        bool turned;
    };
    const Case cases[] = {
        {"SHORT 6", kShort, 6, true},
        {"LONG 6", kLong, 6, true},
        {"SLONG 6, as Panasonic writes it", kSlong, 6, true},
        {"SLONG -6", kSlong, 0xFFFFFFFA, false},
        {"LONG 9", kLong, 9, false},
        {"BYTE 6", kByte, 6, false},
    };
    writeJpeg(in.unixPath("plain.jpg"), patches(kSrgbColours, kPatch), false, Bytes(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(in.unixPath("turned.jpg"), withOrientationOfType(readBytes(in.unixPath("plain.jpg")), c.type, c.value));
        // Stored 128x32: shown turned it is 32x128, and 64 wide 64x256.
        Picture gif = readPicture(converted("turned.jpg", Gif, 64));
        EXPECT_EQ(gif.width, 64u);
        EXPECT_EQ(gif.height, c.turned ? 256u : 16u);
    }
}

TEST_F(SourceLookTest, APhotoDecodedWholeShowsItsColoursAsAccurateDecodersDo) {
    // Flat colours, tiny and not, at two qualities: a GIF of the photo at
    // its own size holds its one colour exactly, so it shows what the decode
    // gave. libjpeg's fast IDCT truncates (up to a few levels a channel
    // here); its accurate one is what careful viewers show.
    const Rgb colours[] = {{255, 255, 255}, {200, 30, 60}, {30, 120, 220}};
    for (int quality : {50, 90})
        for (unsigned side : {4u, 64u})
            for (Rgb colour : colours) {
                std::string what = std::to_string(colour.r) + "," + std::to_string(colour.g) + "," +
                                   std::to_string(colour.b);
                SCOPED_TRACE(what + " at quality " + std::to_string(quality) + ", " + std::to_string(side) + " px");
                std::string size = std::to_string(side) + "x" + std::to_string(side);
                ASSERT_EQ(std::system(("convert -size " + size + " xc:'rgb(" + what + ")' -sampling-factor 2x2 -quality " +
                                       std::to_string(quality) + " '" + in.unixPath("flat.jpg") + "'").c_str()), 0);
                Rgb accurate = readPicture(in.unixPath("flat.jpg"), true).at(side / 2, side / 2);
                Picture gif = readPicture(converted("flat.jpg", Gif, static_cast<int>(side)));
                ASSERT_EQ(gif.width, side);
                Rgb shown = gif.at(side / 2, side / 2);
                EXPECT_EQ(shown.r, accurate.r);
                EXPECT_EQ(shown.g, accurate.g);
                EXPECT_EQ(shown.b, accurate.b);
            }
}

TEST(ColourProfile, TheVerdictIsThatOfTheWholeTransformForEveryKindOfProfile) {
    // profileFits builds no optimized transform; whether a copy carries a
    // profile must not change for it.
    std::vector<std::pair<std::string, Bytes>> profiles = {
        {"sRGB 2.1", rgbProfile(RgbSpace::Srgb, 2.1)},       {"Display P3 4.3", rgbProfile(RgbSpace::DisplayP3, 4.3)},
        {"Adobe RGB 2.1", rgbProfile(RgbSpace::AdobeRgb, 2.1)}, {"ProPhoto 4.3", rgbProfile(RgbSpace::ProPhoto, 4.3)},
        {"grey", greyProfile()},                               {"CMYK LUT", cmykProfile()},
        {"damaged", damagedProfile()},                         {"not a profile", Bytes{'n', 'o', 't'}},
        {"XYB (LUT)", embeddedProfile(testdataPath("good/sample-xyb.jpg"))},
        {"large", embeddedProfile(testdataPath("good/icc_profile_big.jpg"))},
    };
    for (const auto& [name, profile] : profiles) {
        for (PixelLayout layout : {PixelLayout::Bgr8, PixelLayout::Grey8}) {
            SCOPED_TRACE(name + (layout == PixelLayout::Bgr8 ? " on colour" : " on grey"));
            unsigned char pixel[3] = {10, 20, 30}, out[3];
            bool transformed = convertToSrgb(profile.data(), profile.size(), layout, pixel, 3, out, 3, 1, 1);
            EXPECT_EQ(profileFits(profile.data(), profile.size(), layout), transformed);
        }
    }
}

TEST(ColourProfile, ARememberedVerdictFollowsTheBytesAndTheLayoutNotTheBuffer) {
    // Photo after photo may bring its profile in the same buffer at the same
    // size: a verdict remembered from the last one must not answer for
    // different bytes or for pixels of another layout.
    Bytes profile = rgbProfile(RgbSpace::Srgb, 2.1);
    const Bytes rgb = profile;
    Bytes grey = profile;
    std::memcpy(grey.data() + 16, "GRAY", 4);  // the header's colour space
    struct Ask {
        const Bytes* bytes;
        PixelLayout layout;
        bool fits;
    };
    const Ask asks[] = {
        {&rgb, PixelLayout::Bgr8, true},    {&rgb, PixelLayout::Grey8, false}, {&grey, PixelLayout::Bgr8, false},
        {&rgb, PixelLayout::Bgr8, true},    {&grey, PixelLayout::Bgr8, false}, {&rgb, PixelLayout::Bgr8, true},
    };
    for (const Ask& ask : asks) {
        profile = *ask.bytes;  // same size: std::vector keeps its buffer
        SCOPED_TRACE(std::string(ask.bytes == &rgb ? "RGB" : "GRAY") + (ask.layout == PixelLayout::Bgr8 ? " on colour" : " on grey"));
        EXPECT_EQ(profileFits(profile.data(), profile.size(), ask.layout), ask.fits);
    }
}
