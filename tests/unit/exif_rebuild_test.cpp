// A photo's EXIF block made its resized copy's own: blocks made in code,
// rebuilt, and read back by FreeImage's EXIF reader against the source's.
#include <gtest/gtest.h>

#include <map>

#include <FreeImage.h>

#include "jpeg/exif_rebuild.h"
#include "jpeg/exif_soundness.h"
#include "images/exif_description.h"

namespace {

// TIFF field type codes. An entry's count is in units of its type, not in bytes: a kRational is
// two 32-bit numbers, so one rational is written with count 1 and two longValues, as {72, 1}
// below.
constexpr std::uint32_t kByte = 1, kAscii = 2, kShort = 3, kLong = 4, kRational = 5, kUndefined = 7;

// Bytes that count up from `first`, so a value copied from the wrong offset or cut short differs
// from its source; a constant fill would hide a shift. filled(20, 0x40) runs from 0x40 to 0x53.
ByteString filled(std::size_t size, unsigned char first) {
    ByteString bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(first + i);
    return bytes;
}

// A camera's block: a description in IFD0, Exif, GPS and Interoperability
// IFDs, an unknown tag, a MakerNote between other values, a preview.
MadeExif cameraBlock(bool bigEndian, std::vector<MadeIfd> order, MadeTag pixelX, MadeTag pixelY) {
    // Each list is in ascending tag order, as TIFF asks of an IFD. The two pixel sizes close the
    // Exif list because their numbers, 0xA002 and 0xA003, are its highest; a caller that appends a
    // tag has to keep this in mind.
    std::map<MadeIfd, std::vector<MadeTag>> tags = {
        {MadeIfd::Main,
         {{0x0100, kLong, 1, longValues(bigEndian, {4000})},
          {0x0101, kShort, 1, shortValues(bigEndian, {3000})},
          {0x010F, kAscii, 6, asciiValue("Canon")},
          {0x0112, kShort, 1, shortValues(bigEndian, {6})},
          {0x011A, kRational, 1, longValues(bigEndian, {72, 1})},
          {0x8298, kAscii, 14, asciiValue("(c) Somebody")},
          {0xC4A5, kUndefined, 20, filled(20, 0x40)}}},
        {MadeIfd::Exif,
         {{0x829A, kRational, 1, longValues(bigEndian, {1, 250})},
          {0x9003, kAscii, 20, asciiValue("2024:05:01 10:11:12")},
          {0x927C, kUndefined, 40, filled(40, 0x80)},
          {0x9286, kUndefined, 16, filled(16, 0x20)},
          pixelX,
          pixelY}},
        {MadeIfd::Interoperability, {{0x0001, kAscii, 4, asciiValue("R98")}}},
        {MadeIfd::Gps,
         {{0x0000, kByte, 4, {2, 3, 0, 0}},
          {0x0002, kRational, 3, longValues(bigEndian, {48, 1, 51, 1, 2400, 100})},
          // The Exif IFD's size tag's number, meaning nothing here: kept.
          {0xA002, kShort, 1, shortValues(bigEndian, {7})}}},
        {MadeIfd::Preview, {{0x0103, kShort, 1, shortValues(bigEndian, {6})}}},
    };
    MadeExif made;
    made.bigEndian = bigEndian;
    // The position in `order` becomes the index in made.ifds, which callers use to add tags to one
    // IFD. An IFD that `order` doesn't name is left out of the block.
    for (MadeIfd ifd : order) made.ifds.push_back({ifd, tags[ifd]});
    return made;
}

// Both orders keep Main at index 0 and Exif at index 2. The padding case below reaches them by
// those numbers, so moving either one would put its extra tags in another IFD.
const std::vector<MadeIfd> kPreviewFirst = {MadeIfd::Main, MadeIfd::Preview, MadeIfd::Exif, MadeIfd::Interoperability,
                                            MadeIfd::Gps};
const std::vector<MadeIfd> kPreviewLast = {MadeIfd::Main, MadeIfd::Gps, MadeIfd::Exif, MadeIfd::Interoperability,
                                           MadeIfd::Preview};

// A source block and the size of the copy it is rebuilt for; the name appears in the trace when a
// check fails.
struct RebuildCase {
    const char* name;
    MadeExif source;
    unsigned width, height;
};

// Builds the same six cases in both byte orders, twelve in all, since sizes have to be read and
// written in the order the block declares.
std::vector<RebuildCase> rebuildCases() {
    std::vector<RebuildCase> cases;
    for (bool bigEndian : {false, true}) {
        MadeTag shortX{0xA002, kShort, 1, shortValues(bigEndian, {4000})};
        MadeTag shortY{0xA003, kShort, 1, shortValues(bigEndian, {3000})};
        MadeTag longX{0xA002, kLong, 1, longValues(bigEndian, {4000})};
        MadeTag longY{0xA003, kLong, 1, longValues(bigEndian, {3000})};
        cases.push_back({"preview before Exif, SHORT sizes", cameraBlock(bigEndian, kPreviewFirst, shortX, shortY), 320, 240});
        cases.push_back({"preview after Exif, LONG sizes", cameraBlock(bigEndian, kPreviewLast, longX, longY), 320, 240});
        // 70000 doesn't fit in 16 bits (it would be cut to 4464), while 52500 does. One case
        // therefore covers a size that must change type beside one that need not.
        cases.push_back({"a SHORT size past 65535 becomes LONG", cameraBlock(bigEndian, kPreviewFirst, shortX, shortY),
                         70000, 52500});
        // Two SHORTs still fit in the entry's four value bytes, so only the count tells this entry
        // from a proper single size.
        MadeTag twoX{0xA002, kShort, 2, shortValues(bigEndian, {4000, 1})};
        cases.push_back({"a size of two values is left out", cameraBlock(bigEndian, kPreviewLast, twoX, shortY), 320, 240});
        MadeExif padded = cameraBlock(bigEndian, kPreviewLast, shortX, shortY);
        // The added numbers are higher than the tags already in either IFD, so the entries stay
        // sorted.
        padded.ifds[0].second.push_back({0xEA1C, kUndefined, 64, ByteString(64, 0)});
        padded.ifds[2].second.push_back({0xEA1C, kUndefined, 32, ByteString(32, 0)});
        padded.ifds[2].second.push_back({0xEA1D, kLong, 1, longValues(bigEndian, {0x1000})});
        cases.push_back({"padding and offset schema", padded, 320, 240});
        // No preview, MakerNote or padding here. The IFD0 sizes also have the opposite types to
        // cameraBlock's: a SHORT width and a LONG height.
        MadeExif noWeight;
        noWeight.bigEndian = bigEndian;
        noWeight.ifds = {{MadeIfd::Main, {{0x0100, kShort, 1, shortValues(bigEndian, {4000})},
                                          {0x0101, kLong, 1, longValues(bigEndian, {3000})},
                                          {0x0112, kShort, 1, shortValues(bigEndian, {3})}}},
                         {MadeIfd::Exif, {shortX, shortY}}};
        cases.push_back({"nothing to leave out, IFD0 sizes", noWeight, 320, 240});
    }
    return cases;
}

}  // namespace

// Each block is rebuilt, then source and copy are both wrapped in a JPEG and read by the same
// reader, so the comparison is of what a reader finds and not of byte layout.
TEST(ExifRebuildTest, CopiesKeepTheDescriptionLeaveTheWeightAndSayTheirSize) {
    for (const RebuildCase& c : rebuildCases()) {
        SCOPED_TRACE(std::string(c.name) + (c.source.bigEndian ? ", big-endian" : ", little-endian"));
        ByteString source = madeExifBlock(c.source);
        // Checked first because an unsound source gives an empty result, which would look like a
        // failure of the rebuild.
        ASSERT_TRUE(isSoundExif(source.data(), source.size()));
        ByteString copy = exifForResizedCopy(source.data(), source.size(), c.width, c.height);
        ExifDescription read = readExifDescription(jpegCarryingExif(source));
        // With no tags read from the source there would be no description to compare the copy
        // with.
        ASSERT_FALSE(read.tags.empty());
        EXPECT_EQ(descriptionFaults(read, readExifDescription(jpegCarryingExif(copy)), c.width, c.height),
                  std::vector<std::string>{});
        // Rebuilding must settle at once: its own output, given the same size again, comes back
        // byte for byte.
        EXPECT_EQ(exifForResizedCopy(copy.data(), copy.size(), c.width, c.height), copy) << "rebuilt twice";
    }
}

TEST(ExifRebuildTest, BlocksThatCannotBeLaidOutAnewKeepEveryByteButTheirSize) {
    // Strip offsets point into the block; the MakerNote and the preview stay
    // with it rather than the orientation going.
    MadeExif made = cameraBlock(false, kPreviewLast, {0xA002, kShort, 1, shortValues(false, {4000})},
                                {0xA003, kShort, 1, shortValues(false, {3000})});
    made.ifds[0].second.push_back({0x0111, kLong, 1, longValues(false, {8})});
    ByteString source = madeExifBlock(made);
    ByteString copy = exifForResizedCopy(source.data(), source.size(), 320, 240);
    // Fatal on purpose: the loop below indexes the copy by the source's length.
    ASSERT_EQ(copy.size(), source.size());
    std::size_t changed = 0;
    // The comparison adds 1 for each differing byte. In little-endian order 4000 is A0 0F and 320
    // is 40 01, 3000 is B8 0B and 240 is F0 00, so both low bytes differ in each size, and the
    // upper two of a LONG stay zero.
    for (std::size_t i = 0; i < source.size(); ++i) changed += copy[i] != source[i];
    // 4000 x 3000 to 320 x 240 changes the two low bytes of each of the four
    // sizes, nothing else.
    EXPECT_EQ(changed, 8u);
    ExifDescription read = readExifDescription(jpegCarryingExif(copy));
    // Matches the model as well as the id, because the GPS IFD also holds a tag numbered 0xA002.
    // Two bytes, low one first, are enough for SHORT and LONG alike with sizes this small: 0x40 |
    // 0x01 << 8 is 320. A missing tag gives -1, which equals no expected size.
    auto value = [&](int model, unsigned id) {
        for (const ReadTag& tag : read.tags)
            if (tag.id == id && tag.model == model) return tag.value[0] | tag.value[1] << 8;
        return -1;
    };
    EXPECT_EQ(value(FIMD_EXIF_MAIN, 0x0100), 320);
    EXPECT_EQ(value(FIMD_EXIF_MAIN, 0x0101), 240);
    EXPECT_EQ(value(FIMD_EXIF_EXIF, 0xA002), 320);
    EXPECT_EQ(value(FIMD_EXIF_EXIF, 0xA003), 240);
}

TEST(ExifRebuildTest, UnsoundBlocksGiveNothing) {
    // Big-endian matters to the `looped` block: there the low byte of the header's IFD0 offset is
    // byte 7, whereas in a little-endian block it is byte 4.
    ByteString sound = madeExifBlock(cameraBlock(true, kPreviewFirst, {0xA002, kShort, 1, shortValues(true, {1})},
                                                 {0xA003, kShort, 1, shortValues(true, {1})}));
    // The header survives the cut, but whatever lay in the second half is gone.
    ByteString cut(sound.begin(), sound.begin() + sound.size() / 2);
    ByteString looped = sound;
    looped[7] = 0;  // IFD0 at offset 0: the header read as an IFD
    for (const ByteString& block : {ByteString{}, ByteString{'I', 'I', 42, 0}, cut, looped})
        EXPECT_TRUE(exifForResizedCopy(block.data(), block.size(), 10, 10).empty());
}

TEST(ExifRebuildTest, TangledBlocksComeOutSound) {
    // A sound block whose GPS IFD lies in the value of the Exif IFD's
    // PixelYDimension: setting the size in place would give the GPS IFD 240
    // entries past the end. It must come out as it came in, and sound.
    const ByteString tangled = {
        'I', 'I', 42, 0, 8, 0, 0, 0,
        2, 0, 0x69, 0x87, 4, 0, 1, 0, 0, 0, 38, 0, 0, 0, 0x25, 0x88, 4, 0, 1, 0, 0, 0, 48, 0, 0, 0, 0, 0, 0, 0,
        1, 0, 0x03, 0xA0, 4, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    };
    // An IFD entry takes 12 bytes, so 240 of them would need 2880, far more than this block holds.
    // Soundness is asserted before the rebuild to show that any damage would come from the rebuild
    // itself.
    ASSERT_TRUE(isSoundExif(tangled.data(), tangled.size()));
    ByteString copy = exifForResizedCopy(tangled.data(), tangled.size(), 320, 240);
    EXPECT_TRUE(isSoundExif(copy.data(), copy.size()));
    // Soundness alone would also pass for a block that had lost or altered something, so the bytes
    // are compared too.
    EXPECT_EQ(copy, tangled);

    // Found by the fuzz target when the Exif IFD's next link was judged: a
    // block whose entries lie inside one another's bytes, with a preview
    // and a stray link after the Exif IFD. It is laid out anew now, sound.
    const ByteString found = {
        0x4d, 0x4d, 0x00, 0x2a, 0x00, 0x00, 0x00, 0x08, 0x00, 0x07, 0x01, 0x12, 0x00, 0x03, 0x00, 0x00,
        0x00, 0x00, 0xfb, 0x01, 0x00, 0x00, 0x01, 0x1a, 0x00, 0x05, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
        0x00, 0x62, 0x01, 0x1b, 0x00, 0x05, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x6a, 0x01, 0x28,
        0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x01, 0x01, 0x00, 0x02, 0x00, 0x00,
        0x00, 0x24, 0x00, 0x00, 0x00, 0x72, 0x01, 0x32, 0x00, 0x02, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00,
        0x00, 0x96, 0x87, 0x69, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xac, 0x00, 0x00,
        0x00, 0xd8, 0x00, 0x1e, 0x84, 0x80, 0x00, 0x00, 0x27, 0x10, 0x00, 0x1e, 0x84, 0x80, 0x00, 0xfd,
        0x27, 0x10, 0x41, 0x64, 0x6f, 0x62, 0x65, 0x20, 0x50, 0x68, 0x6f, 0x74, 0x6f, 0xad, 0x43, 0x70,
        0x68, 0x20, 0x43, 0x20, 0x6f, 0x32, 0x30, 0x31, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x74, 0x6f, 0x73, 0x68, 0x29, 0x00, 0x32, 0x30, 0x31, 0x35, 0x3a, 0x30, 0x33, 0x3a, 0x31, 0x33,
        0x20, 0x32, 0x33, 0x3a, 0x30, 0x33, 0x3a, 0x30, 0x39, 0x00, 0x00, 0x00, 0x00, 0x03, 0xa0, 0x01,
        0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0xff, 0xff, 0x00, 0x00, 0xa0, 0x02, 0x00, 0x04, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x01, 0x00, 0xc8, 0xa0, 0x03, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0xce, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xc7,
        0xd9,
    };
    ASSERT_TRUE(isSoundExif(found.data(), found.size()));
    ByteString rebuilt = exifForResizedCopy(found.data(), found.size(), 320, 240);
    EXPECT_TRUE(isSoundExif(rebuilt.data(), rebuilt.size()));
    EXPECT_LT(rebuilt.size(), found.size()) << "laid out without the preview";
    // A second pass over the new layout must find nothing more to drop or move.
    EXPECT_EQ(exifForResizedCopy(rebuilt.data(), rebuilt.size(), 320, 240), rebuilt) << "rebuilt twice";
}
