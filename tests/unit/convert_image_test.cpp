// convertImage end to end: real files through the real FreeImage, outputs
// decoded again with ImageMagick.
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "rules/conversion_options.h"
#include "convert/convert_image.h"
#include "jpeg/jpeg_verdict.h"
#include "images/colour_fixtures.h"
#include "images/exif_description.h"
#include "images/gif_maker.h"
#include "images/image_check.h"
#include "images/reference_conversion.h"
#include "image_common/save_output.h"
#include "support/test_folder.h"

namespace {

// Gives each test known globals and a folder of its own. convertImage takes its format, quality
// and aspect rule from conversionOptions and counts its successes in processedCount, so values
// left by one test would otherwise steer the next. Tests that need another format or a free aspect
// ratio set it after SetUp.
class ConvertImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        conversionOptions = ConversionOptions{};
        // With the aspect ratio kept, the height handed to convertImage is not used, which is why
        // many tests pass 1 or another arbitrary number for it.
        conversionOptions.keepAspectRatio = 1;
        conversionOptions.qualityLevel = 3;
        processedCount = 0;
    }
    TestFolder folder{"convert"};
};

// One conversion and the one file it must write: name, kind and size.
struct ConversionCase {
    // Also used as the target's name, so the converter has to change the extension itself where
    // the format asks for it.
    const char* source;
    int format;
    // Compared with its case: "porsche.GIF" and "porsche.gif" are different results.
    const char* output;
    const char* kind;
    unsigned width, height;
};

// Converts the case's source from `in` into a fresh folder, checks that it
// counted and wrote exactly the expected file, and returns that file decoded.
DecodedImage expectConverted(const TestFolder& in, const ConversionCase& c, int height, int width) {
    SCOPED_TRACE(std::string(c.source) + " format " + std::to_string(c.format));
    // A new folder per case, so that the listing below can hold nothing but this conversion's
    // output.
    TestFolder out("convert-out");
    conversionOptions.outputFormat = c.format;
    int countBefore = processedCount;
    // convertImage takes the height before the width, while ConversionCase lists the width first.
    // Both are plain ints, so the compiler does not notice a swap.
    EXPECT_TRUE(convertImage(height, width, in.windowsPath(c.source), out.windowsPath(c.source)));
    EXPECT_EQ(processedCount, countBefore + 1);
    // Comparing the whole listing also catches a second output or a temporary left beside the
    // right file.
    EXPECT_EQ(folderEntries(out.unixPath()), std::vector<std::string>{c.output});
    DecodedImage image = identifyImage(out.unixPath(c.output));
    EXPECT_EQ(image.kind, c.kind);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    return image;
}

// The bytes FreeImage is given for a file: what the checks leave of it.
ByteString asFreeImageSeesIt(const ByteString& jpeg) {
    return withEdits(jpeg.data(), jpeg.size(), checkPhoto(jpeg.data(), jpeg.size()).edits);
}

}  // namespace

TEST_F(ConvertImageTest, EverySourceKindToEveryOutputKind) {
    writeTestImage(folder.unixPath("made.jpg"), 640, 480);
    writeTestImage(folder.unixPath("made.gif"), 640, 480);
    copyFile(testdataPath("good/testorig.jpg"), folder.unixPath("testorig.jpg"));
    // Stored under an upper-case extension, as the hopper file below is under .jpeg. Unchanged
    // must keep such a spelling, while a chosen format writes its own: Gif turns porsche.GIF into
    // porsche.gif.
    copyFile(testdataPath("good/porsche.gif"), folder.unixPath("porsche.GIF"));
    copyFile(testdataPath("good/hopper_gray.jpg"), folder.unixPath("hopper_gray.jpeg"));
    copyFile(testdataPath("good/welcome2.gif"), folder.unixPath("welcome2.gif"));

    // The heights follow from the width of 320: a made image of 640x480 gives 480 * 320 / 640 =
    // 240.
    const ConversionCase cases[] = {
        {"made.jpg", Unchanged, "made.jpg", "JPEG", 320, 240},
        {"made.jpg", Gif, "made.gif", "GIF", 320, 240},
        {"made.gif", Unchanged, "made.gif", "GIF", 320, 240},
        {"made.gif", Jpeg, "made.jpg", "JPEG", 320, 240},
        {"testorig.jpg", Jpeg, "testorig.jpg", "JPEG", 320, 210},
        {"porsche.GIF", Unchanged, "porsche.GIF", "GIF", 320, 200},
        {"porsche.GIF", Gif, "porsche.gif", "GIF", 320, 200},
        {"hopper_gray.jpeg", Jpeg, "hopper_gray.jpg", "JPEG", 320, 320},
        {"hopper_gray.jpeg", Unchanged, "hopper_gray.jpeg", "JPEG", 320, 320},
        {"welcome2.gif", Jpeg, "welcome2.jpg", "JPEG", 320, 53},
    };
    // The height of 999 is a decoy; if it were used, no row would match.
    for (const ConversionCase& c : cases) expectConverted(folder, c, 999, 320);
}

TEST_F(ConvertImageTest, WithoutAspectTheImageIsStretchedAndEnlarged) {
    copyFile(testdataPath("good/testorig.jpg"), folder.unixPath("a.jpg"));
    conversionOptions.keepAspectRatio = 0;
    // Height 700 and width 50, far from the source's shape, so a conversion that still kept the
    // aspect ratio could not produce both.
    EXPECT_TRUE(convertImage(700, 50, folder.windowsPath("a.jpg"), folder.windowsPath("b.jpg")));
    DecodedImage image = identifyImage(folder.unixPath("b.jpg"));
    EXPECT_EQ(image.width, 50u);
    EXPECT_EQ(image.height, 700u);
}

TEST_F(ConvertImageTest, QualityLevelsSelectTheFiveJpegQualities) {
    writeTestImage(folder.unixPath("a.jpg"), 400, 300);
    // Indexed by level - 1, so the default level 3 stands for quality 50.
    const int expectedQuality[] = {10, 25, 50, 75, 100};
    for (int level = 1; level <= 5; ++level) {
        conversionOptions.qualityLevel = level;
        std::string name = "q" + std::to_string(level) + ".jpg";
        ASSERT_TRUE(convertImage(1, 200, folder.windowsPath("a.jpg"), folder.windowsPath(name)));
        // ImageMagick works the quality out from the tables in the file, so this checks what was
        // really written and not what was asked for.
        EXPECT_EQ(identifyImage(folder.unixPath(name)).quality, expectedQuality[level - 1]) << "level " << level;
    }
}

TEST_F(ConvertImageTest, UnreadableSourcesAreNotConvertedNotCountedAndLeaveNothing) {
    writeBytes(folder.unixPath("x.jpg"), {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    copyFile(testdataPath("bad/truncated.jpeg"), folder.unixPath("truncated.jpg"));
    copyFile(testdataPath("bad/truncated.gif"), folder.unixPath("truncated.gif"));
    writeBytes(folder.unixPath("empty.jpg"), {});
    // The last name is never created, so a source that cannot be opened goes through the same
    // checks as the damaged ones.
    for (const char* name : {"x.jpg", "truncated.jpg", "truncated.gif", "empty.jpg", "missing.jpg"}) {
        // A folder per source, so that a partial output is blamed on the file that caused it.
        TestFolder out("convert-out");
        conversionOptions.outputFormat = Gif;
        EXPECT_FALSE(convertImage(1, 100, folder.windowsPath(name), out.windowsPath(name))) << name;
        EXPECT_TRUE(folderEntries(out.unixPath()).empty()) << name;
    }
    // Read once after the loop: a single wrong count among the five would show here.
    EXPECT_EQ(processedCount, 0);
}

TEST_F(ConvertImageTest, FailedSavesAreNotCounted) {
    writeTestImage(folder.unixPath("a.jpg"), 64, 48);
    // The destination folder does not exist: nothing can be written.
    EXPECT_FALSE(convertImage(1, 32, folder.windowsPath("a.jpg"), folder.windowsPath("missing\\a.jpg")));
    EXPECT_EQ(processedCount, 0);
    // The same source now succeeds, which shows that the missing folder caused the failure above,
    // and that the count moves from 0 to 1 just for the success.
    EXPECT_TRUE(convertImage(1, 32, folder.windowsPath("a.jpg"), folder.windowsPath("b.jpg")));
    EXPECT_EQ(processedCount, 1);
}

// The true height would be 5 * 320 / 4000 = 0.4, which is no image at all, so it is raised to one
// row. The 240 passed in plays no part.
TEST_F(ConvertImageTest, VeryWideSourceGetsHeightOne) {
    writeTestImage(folder.unixPath("wide.jpg"), 4000, 5);
    ASSERT_TRUE(convertImage(240, 320, folder.windowsPath("wide.jpg"), folder.windowsPath("out.jpg")));
    DecodedImage image = identifyImage(folder.unixPath("out.jpg"));
    EXPECT_EQ(image.width, 320u);
    EXPECT_EQ(image.height, 1u);
}

TEST_F(ConvertImageTest, RefusedHeightAndOverlongPathsWriteNothing) {
    writeTestImage(folder.unixPath("tall.jpg"), 1, 2000);
    // The width is 250000 here, and for a source of 1x2000 the height would come to 2000 * 250000
    // = 500 million rows. That has to be refused before anything is written.
    EXPECT_FALSE(convertImage(1, 250000, folder.windowsPath("tall.jpg"), folder.windowsPath("out.jpg")));
    EXPECT_FALSE(fileExists(folder.unixPath("out.jpg")));

    // A 1023-byte limit used to cut such a path into the name of another file.
    writeTestImage(folder.unixPath("a.jpg"), 16, 16);
    // Sized so that folder and name together pass 1100 characters, wherever the test folder lies.
    // The subtraction is unsigned, so the folder's own path must be shorter than that.
    std::string longName(1100 - folder.windowsPath().size(), 'n');
    EXPECT_FALSE(convertImage(1, 8, folder.windowsPath("a.jpg"), folder.windowsPath(longName + ".jpg")));
    // The full listing is compared because a shortened path would leave a file under a name this
    // test could not ask for. The expected names are in sorted order, not in the order of
    // creation.
    EXPECT_EQ(folderEntries(folder.unixPath()), (std::vector<std::string>{"a.jpg", "tall.jpg"}));
    EXPECT_EQ(processedCount, 0);
}

TEST_F(ConvertImageTest, GreyscaleJpegsBecomeGreyGifsAndStayGreyscaleJpegs) {
    // FreeImage loads these as 8-bit images, which its colour reduction
    // refuses; they must take the colour images' road to GIF.
    ASSERT_EQ(std::system(("convert -size 640x480 gradient:black-white -colorspace Gray -type Grayscale "
                           "-quality 90 '" + folder.unixPath("made_gray.jpg") + "'").c_str()), 0);
    copyFile(testdataPath("good/hopper_gray.jpg"), folder.unixPath("hopper_gray.jpg"));
    // Both roads are covered, to GIF and to JPEG. The heights follow from the width of 64: for the
    // 640x480 image, 480 * 64 / 640 = 48.
    const ConversionCase cases[] = {
        {"made_gray.jpg", Gif, "made_gray.gif", "GIF", 64, 48},
        {"hopper_gray.jpg", Gif, "hopper_gray.gif", "GIF", 64, 64},
        {"made_gray.jpg", Jpeg, "made_gray.jpg", "JPEG", 64, 48},
        {"hopper_gray.jpg", Unchanged, "hopper_gray.jpg", "JPEG", 64, 64},
    };
    for (const ConversionCase& c : cases) {
        DecodedImage image = expectConverted(folder, c, 1, 64);
        // The right kind and size are not enough: a colour reduction that tints the greys would
        // pass those, but not this.
        EXPECT_EQ(image.type, "Grayscale") << c.source;
    }
}

TEST_F(ConvertImageTest, ValidFilesConvertExactlyAsBareFreeImageDoes) {
    // The structure checks in front of FreeImage must not change any valid
    // file's pixels, and a photo's EXIF block must carry its description as
    // the copy's own (a malformed one is left out). A GIF whose first frame
    // shows transparency is shown as it plays instead, laid over white
    // (gif_animation_test).
    conversionOptions.keepAspectRatio = 0;
    conversionOptions.outputFormat = Jpeg;
    int compared = 0;
    for (const std::string& name : folderEntries(testdataPath("good"))) {
        SCOPED_TRACE(name);
        bool isGif = name.size() > 4 && name.substr(name.size() - 4) == ".gif";
        if (isGif) {
            std::optional<PlayedFrame> first = playedFirstFrame(testdataPath("good/" + name));
            if (first && hasTransparency(*first)) continue;
        }
        copyFile(testdataPath("good/" + name), folder.unixPath(name));
        TestFolder reference("reference");
        TestFolder ours("ours");
        std::string output = name.substr(0, name.rfind('.')) + ".jpg";
        // 50 x 40 as the picture is shown: a photo stored turned is
        // rescaled to 40 x 50 as stored.
        bool turned = false;
        try {
            turned = !isGif && storedOrientation(folder.unixPath(name)) >= 5;
        } catch (const std::exception&) {
            // FreeImage cannot decode it: neither can the conversion.
        }
        int width = turned ? 40 : 50, height = turned ? 50 : 40;
        bool expected = referenceConversionToJpeg(folder.unixPath(name), isGif, width, height, reference.unixPath(output));
        bool converted = convertImage(40, 50, folder.windowsPath(name), ours.windowsPath(output));
        EXPECT_EQ(converted, expected);
        if (!expected || !converted) continue;
        ++compared;
        std::vector<unsigned char> bytes = readBytes(testdataPath("good/" + name));
        EXPECT_TRUE(samePixels(reference.unixPath(output), ours.unixPath(output)));
        ExifDescription copy = readExifDescription(readBytes(ours.unixPath(output)));
        if (isGif)
            EXPECT_TRUE(copy.block.empty());
        else
            EXPECT_EQ(descriptionFaults(readExifDescription(asFreeImageSeesIt(bytes)), copy, width, height),
                      std::vector<std::string>{});
    }
    EXPECT_GT(compared, 40) << "the corpus should hold dozens of valid images";
}

TEST_F(ConvertImageTest, ResizedPhotosKeepTheirDescriptionWithNoNewWarnings) {
    // Camera and phone photos with previews and MakerNotes, and orientations:
    // the copy at 320 pixels carries what describes the picture, read back
    // by exiftool and exiv2 with no warning its source did not give.
    conversionOptions.outputFormat = Jpeg;
    const char* photos[] = {"camera-canon-eos6d.jpg", "camera-iphone6plus-orientation6.jpg", "camera-nikon-e995.jpg",
                            "bug143608-comment.jpg", "xmp_test.jpg", "rotation-5.jpg", "rotation-8.jpg"};
    for (const char* name : photos) {
        SCOPED_TRACE(name);
        std::string source = testdataPath(std::string("good/") + name);
        copyFile(source, folder.unixPath(name));
        TestFolder out("described");
        // The aspect ratio is kept here, so 320 is the width and the 1 is ignored.
        ASSERT_TRUE(convertImage(1, 320, folder.windowsPath(name), out.windowsPath(name)));
        std::string copy = out.unixPath(name);
        // The height depends on each photo, so the size that the description must state is taken
        // from the finished copy.
        DecodedImage image = identifyImage(copy);
        ExifDescription described = readExifDescription(readBytes(copy));
        // Asserted first, because the checks below are about a description that exists.
        ASSERT_FALSE(described.block.empty());
        EXPECT_EQ(descriptionFaults(readExifDescription(readBytes(source)), described, image.width, image.height),
                  std::vector<std::string>{});
        // Real photos often give warnings of their own, so the source's are collected and just
        // those may appear again for the copy.
        std::vector<std::string> before = metadataWarnings(source);
        for (const std::string& warning : metadataWarnings(copy))
            EXPECT_NE(std::find(before.begin(), before.end(), warning), before.end()) << warning;
    }
}

namespace {

// The field type codes of TIFF, whose structure EXIF uses.
constexpr std::uint32_t kAscii = 2, kShort = 3, kRational = 5, kUndefined = 7, kSignedLong = 9;

// A camera's block as the layouts below vary it: its Make, a date and an
// orientation in IFD0, exposure, sizes and a MakerNote in the Exif IFD, an
// Interoperability IFD and a preview.
MadeExif cameraDescription(bool bigEndian, const std::string& make, const std::vector<MadeTag>& sizes,
                           bool sizesInMain = false) {
    MadeExif made;
    made.bigEndian = bigEndian;
    // A rational is one value made of two longs, here 1/250, so its count is 1 although eight
    // bytes follow. The date's count of 20 is its 19 characters and the closing NUL.
    std::vector<MadeTag> exif = {{0x829A, kRational, 1, longValues(bigEndian, {1, 250})},
                                 {0x9003, kAscii, 20, asciiValue("2024:05:01 10:11:12")},
                                 {0x927C, kUndefined, 24, ByteString(24, 0x11)}};
    // The count includes the NUL: "FUJIFILM" has eight letters and is stored with a count of 9.
    // The layout test reads the Make back as the first tag of the first directory, so it has to
    // stay in this place.
    std::vector<MadeTag> main = {{0x010F, kAscii, static_cast<std::uint32_t>(make.size() + 1), asciiValue(make)},
                                 {0x0112, kShort, 1, shortValues(bigEndian, {6})},
                                 {0x0132, kAscii, 20, asciiValue("2024:05:01 10:11:12")}};
    // A reference, not a copy: the sizes must end up in one of the two lists before both are
    // copied into made.ifds below.
    std::vector<MadeTag>& sized = sizesInMain ? main : exif;
    // Appending keeps the tags in the ascending order TIFF asks for, since the sizes at 0xA002 and
    // 0xA003 are higher than the last tag of either list.
    sized.insert(sized.end(), sizes.begin(), sizes.end());
    made.ifds = {{MadeIfd::Main, main},
                 {MadeIfd::Exif, exif},
                 {MadeIfd::Interoperability, {{0x0001, kAscii, 4, asciiValue("R98")}}},
                 {MadeIfd::Preview, {{0x0103, kShort, 1, shortValues(bigEndian, {6})}}}};
    return made;
}

// Compares the raw value, closing NUL included, so a text that lost its terminator or gained
// padding does not match. The model is needed because the same tag number can occur in more than
// one directory.
bool hasTag(const ExifDescription& description, int model, unsigned id, const std::string& text) {
    for (const ReadTag& tag : description.tags)
        if (tag.model == model && tag.id == id && std::string(tag.value.begin(), tag.value.end()) == text + '\0')
            return true;
    return false;
}

}  // namespace

TEST_F(ConvertImageTest, EveryExifLayoutCamerasAndEditorsWriteConvertsWithItsDescription) {
    // Each row a layout real photos have: converted through the whole core
    // (a crash ends the test run), its copy read back by FreeImage's own
    // reader against the first block as FreeImage may read it.
    conversionOptions.outputFormat = Jpeg;
    auto size = [](bool big, std::uint32_t tag, std::uint32_t type, std::uint32_t value) {
        return MadeTag{tag, type, 1, type == kShort ? shortValues(big, {value}) : longValues(big, {value})};
    };
    struct Layout {
        const char* name;
        std::vector<MadeExif> blocks;
    };
    std::vector<Layout> layouts;
    for (bool big : {false, true}) {
        std::vector<MadeTag> shortSizes = {size(big, 0xA002, kShort, 4000), size(big, 0xA003, kShort, 3000)};
        MadeExif wrapping = cameraDescription(big, "FUJIFILM", shortSizes);
        wrapping.thumbnailOffset = 0xFFFFFFFA;  // + its 11 bytes wraps past 2^32 to 5
        layouts.push_back({"a thumbnail offset that wraps", {wrapping}});
        layouts.push_back({"SLONG sizes", {cameraDescription(big, "FUJIFILM", {size(big, 0xA002, kSignedLong, 6240),
                                                                                size(big, 0xA003, kSignedLong, 4160)})}});
        layouts.push_back({"sizes in IFD0", {cameraDescription(big, "Xiaomi", shortSizes, true)}});
        layouts.push_back({"two EXIF blocks", {cameraDescription(big, "FUJIFILM", shortSizes),
                                               cameraDescription(!big, "Minolta", shortSizes)}});
        MadeExif afterExif = cameraDescription(big, "Canon", shortSizes);
        afterExif.nextLinks[MadeIfd::Exif] = 0x00001234;
        layouts.push_back({"a stray next link after the Exif IFD", {afterExif}});
        MadeExif afterInteroperability = cameraDescription(big, "Canon", shortSizes);
        afterInteroperability.nextLinks[MadeIfd::Interoperability] = 0xFFFFFF00;
        layouts.push_back({"a stray next link after the Interoperability IFD", {afterInteroperability}});
        MadeExif outside = cameraDescription(big, "Canon", shortSizes);
        outside.nextLinks[MadeIfd::Main] = 0x7FFFFFFF;
        layouts.push_back({"IFD1 outside the block", {outside}});
    }
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(std::string(layout.name) + (layout.blocks[0].bigEndian ? ", big-endian" : ", little-endian"));
        std::vector<ByteString> blocks;
        for (const MadeExif& made : layout.blocks) blocks.push_back(madeExifBlock(made));
        ExifDescription first = readExifDescription(asFreeImageSeesIt(jpegCarryingExif(blocks[0])));
        std::string make(layout.blocks[0].ifds[0].second[0].value.begin(),
                         layout.blocks[0].ifds[0].second[0].value.end() - 1);
        ASSERT_TRUE(hasTag(first, FIMD_EXIF_MAIN, 0x010F, make)) << "the first block is read";
        ASSERT_TRUE(hasTag(first, FIMD_EXIF_EXIF, 0x9003, "2024:05:01 10:11:12"));
        writeBytes(folder.unixPath("layout.jpg"), jpegCarryingExif(blocks));
        TestFolder out("layout-out");
        ASSERT_TRUE(convertImage(1, 12, folder.windowsPath("layout.jpg"), out.windowsPath("layout.jpg")));
        ExifDescription copy = readExifDescription(readBytes(out.unixPath("layout.jpg")));
        DecodedImage image = identifyImage(out.unixPath("layout.jpg"));
        EXPECT_EQ(descriptionFaults(first, copy, image.width, image.height), std::vector<std::string>{});
    }
}

TEST_F(ConvertImageTest, CmykGreyAndProgressivePhotosDecodedReducedConvertAsTheBareCallsDo) {
    // Each kind of JPEG libjpeg decodes its own way, large enough to be
    // decoded at 1/8 for a copy 100 wide: the copy is the reference
    // conversion's, pixel for pixel.
    conversionOptions.keepAspectRatio = 0;
    conversionOptions.outputFormat = Jpeg;
    const char* kinds[][2] = {{"cmyk.jpg", "-colorspace CMYK"},
                              {"grey.jpg", "-colorspace Gray -type Grayscale"},
                              {"progressive.jpg", "-interlace Plane"}};
    for (const auto& [name, options] : kinds) {
        SCOPED_TRACE(name);
        // The pattern may differ from run to run. That does no harm, because both conversions read
        // the same file.
        ASSERT_EQ(std::system(("convert -size 1600x1200 plasma:fractal " + std::string(options) + " -quality 90 '" +
                               folder.unixPath(name) + "'").c_str()), 0);
        TestFolder reference("kinds-reference");
        TestFolder ours("kinds-ours");
        // Asserted, since without a reference there would be nothing to compare; note the width
        // first here and the height first in the next call.
        ASSERT_TRUE(referenceConversionToJpeg(folder.unixPath(name), false, 100, 75, reference.unixPath(name)));
        ASSERT_TRUE(convertImage(75, 100, folder.windowsPath(name), ours.windowsPath(name)));
        EXPECT_TRUE(samePixels(reference.unixPath(name), ours.unixPath(name)));
        DecodedImage image = identifyImage(ours.unixPath(name));
        EXPECT_EQ(image.width, 100u);
        EXPECT_EQ(image.height, 75u);
    }
}

TEST_F(ConvertImageTest, JpegOutputsCarryHuffmanTablesOfTheirOwnAndTheSamePixels) {
    // A camera photo saved as every JPEG output is, and with FreeImage's
    // standard tables: fewer bytes, not one pixel changed.
    std::unique_ptr<FIBITMAP, void (*)(FIBITMAP*)> photo(
        FreeImage_Load(FIF_JPEG, testdataPath("good/camera-canon-eos6d.jpg").c_str(), 0), FreeImage_Unload);
    // The unique_ptr calls FreeImage_Unload at the end of the test, also when one of the
    // assertions in the loop leaves early.
    ASSERT_TRUE(photo);
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE(level);
        std::string ours = "ours-" + std::to_string(level) + ".jpg", standard = "standard-" + std::to_string(level) + ".jpg";
        // Calls the saving step directly with the level, so neither resizing nor conversionOptions
        // has a say in the bytes.
        ASSERT_TRUE(saveJpeg(photo.get(), photo.get(), folder.windowsPath(ours), level));
        // FreeImage's names for the five steps, in the order of the levels, so that both files are
        // saved at the same quality.
        const int quality[] = {JPEG_QUALITYBAD, JPEG_QUALITYAVERAGE, JPEG_QUALITYNORMAL, JPEG_QUALITYGOOD,
                               JPEG_QUALITYSUPERB};
        ASSERT_TRUE(FreeImage_Save(FIF_JPEG, photo.get(), folder.unixPath(standard).c_str(), quality[level - 1]));
        // Has to hold together with the size check below: a smaller file alone could also come
        // from a lower quality.
        EXPECT_TRUE(samePixels(folder.unixPath(ours), folder.unixPath(standard)));
        EXPECT_LT(readBytes(folder.unixPath(ours)).size(), readBytes(folder.unixPath(standard)).size());
    }
}

TEST_F(ConvertImageTest, APhotoDecodedReducedKeepsItsOwnCommentsOnly) {
    // FreeImage notes the frame's size as comments when it decodes at a
    // reduction (and its GIF writer writes every comment); each copy
    // carries the source's comment and nothing else.
    ASSERT_EQ(std::system(("convert -size 1600x1200 gradient:red-blue -set comment 'Taken by us' '" +
                           folder.unixPath("commented.jpg") + "'").c_str()), 0);
    // Both formats are needed, because the comments reach the file through different writers.
    for (int format : {Jpeg, Gif}) {
        SCOPED_TRACE(format);
        conversionOptions.outputFormat = format;
        TestFolder out("commented-out");
        ASSERT_TRUE(convertImage(1, 100, folder.windowsPath("commented.jpg"), out.windowsPath("commented.jpg")));
        // The target was given as .jpg in both rounds; for Gif the converter replaces the
        // extension, so the file must be looked up under that name.
        std::string output = out.unixPath(format == Jpeg ? "commented.jpg" : "commented.gif");
        // Loads the header and the metadata without the pixels, which is enough for the comments
        // and the width.
        std::unique_ptr<FIBITMAP, void (*)(FIBITMAP*)> copy(
            FreeImage_Load(FreeImage_GetFileType(output.c_str(), 0), output.c_str(), FIF_LOAD_NOPIXELS),
            FreeImage_Unload);
        ASSERT_TRUE(copy);
        std::vector<std::string> comments;
        FITAG* tag = nullptr;
        // The search gives no handle when the image has no comments. The loop is then skipped and
        // the empty list fails the comparison below, without a null handle being used.
        FIMETADATA* search = FreeImage_FindFirstMetadata(FIMD_COMMENTS, copy.get(), &tag);
        for (bool more = search != nullptr; more; more = FreeImage_FindNextMetadata(search, &tag))
            comments.push_back(static_cast<const char*>(FreeImage_GetTagValue(tag)));
        // The handle belongs to the caller and must be closed, but just when there is one.
        if (search) FreeImage_FindCloseMetadata(search);
        // The exact list catches both faults: a lost comment and an added note about the frame's
        // size.
        EXPECT_EQ(comments, std::vector<std::string>{"Taken by us"});
        EXPECT_EQ(FreeImage_GetWidth(copy.get()), 100u);
    }
}

TEST_F(ConvertImageTest, HostileInputsAreRefusedBeforeFreeImageDecodes) {
    // A 9-component frame (heap overflow in FreeImage 3.18), a GIF frame
    // asking for 4 GB, a 12-bit JPEG.
    for (const char* file : {"bad/CVE-2017-2862.jpg", "bad/bug00005_2.gif", "good/monkey12.jpg"}) {
        // Keeps the part after the slash, so "bad/bug00005_2.gif" becomes "bug00005_2.gif" and the
        // copy lies directly in the test folder.
        std::string name = std::string(file).substr(std::string(file).find('/') + 1);
        copyFile(testdataPath(file), folder.unixPath(name));
        // The target has a name of its own, so that the source is not the file being written.
        EXPECT_FALSE(convertImage(1, 64, folder.windowsPath(name), folder.windowsPath("out-" + name))) << file;
    }
    // A refusal must not count as a processed image, whichever check made it.
    EXPECT_EQ(processedCount, 0);
}
