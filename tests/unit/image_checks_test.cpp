// The structure checks in front of FreeImage, on small hand-made byte strings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "gif/gif_check.h"
#include "gif/gif_cost.h"
#include "images/crafted_jpegs.h"
#include "jpeg/exif_reader_reach.h"
#include "jpeg/exif_soundness.h"
#include "jpeg/jpeg_cost.h"
#include "jpeg/jpeg_verdict.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A TIFF block (what follows "Exif\0\0") written field by field.
class Tiff {
public:
    explicit Tiff(bool bigEndian = false) : big_(bigEndian) {
        bytes_ = big_ ? Bytes{'M', 'M'} : Bytes{'I', 'I'};
        u16(42);
        u32(8);
    }
    Tiff& u16(std::uint32_t v) {
        if (big_) bytes_.insert(bytes_.end(), {byte(v >> 8), byte(v)});
        else bytes_.insert(bytes_.end(), {byte(v), byte(v >> 8)});
        return *this;
    }
    Tiff& u32(std::uint32_t v) {
        if (big_) bytes_.insert(bytes_.end(), {byte(v >> 24), byte(v >> 16), byte(v >> 8), byte(v)});
        else bytes_.insert(bytes_.end(), {byte(v), byte(v >> 8), byte(v >> 16), byte(v >> 24)});
        return *this;
    }
    Tiff& entry(std::uint32_t tag, std::uint32_t type, std::uint32_t count, std::uint32_t value) {
        return u16(tag).u16(type).u32(count).u32(value);
    }
    Tiff& raw(const Bytes& more) {
        bytes_.insert(bytes_.end(), more.begin(), more.end());
        return *this;
    }
    const Bytes& bytes() const { return bytes_; }

private:
    static unsigned char byte(std::uint32_t v) { return static_cast<unsigned char>(v & 0xFF); }
    bool big_;
    Bytes bytes_;
};

bool sound(const Tiff& tiff) { return isSoundExif(tiff.bytes().data(), tiff.bytes().size()); }

constexpr std::uint32_t kAscii = 2, kLong = 4, kRational = 5;

}  // namespace

TEST(ExifCheck, SoundBlocksPass) {
    // One IFD, a value kept inline.
    EXPECT_TRUE(sound(Tiff().u16(1).entry(0x010F, kAscii, 4, 0x00636261).u32(0)));
    // Big-endian, a value stored after the IFD (offset 26 = 8 + 2 + 12 + 4).
    EXPECT_TRUE(sound(Tiff(true).u16(1).entry(0x011A, kRational, 1, 26).u32(0).u32(72).u32(1)));
    // An Exif sub-IFD and a second IFD in the chain.
    EXPECT_TRUE(sound(Tiff().u16(1).entry(0x8769, kLong, 1, 26).u32(32)
                          .u16(0).u32(0)      // Exif IFD at 26, empty
                          .u16(0).u32(0)));   // IFD1 at 32, empty
    // Links FreeImage does not follow as IFDs of the description: IFD0's
    // next one past the end or back to itself (the preview's part, proved
    // apart), a stray next link after the Exif IFD.
    EXPECT_TRUE(sound(Tiff().u16(0).u32(4000)));
    EXPECT_TRUE(sound(Tiff().u16(0).u32(8)));
    EXPECT_TRUE(sound(Tiff().u16(1).entry(0x8769, kLong, 1, 26).u32(0).u16(0).u32(0xFFFFFF00)));
}

TEST(ExifCheck, EveryWayABlockCanLieIsCaught) {
    struct Case { const char* what; Tiff tiff; };
    const Case cases[] = {
        {"bad byte order", Tiff().raw({})},
        {"offset past the end", Tiff().u16(1).entry(0x010F, kAscii, 10, 100).u32(0)},
        {"value running past the end", Tiff().u16(1).entry(0x010F, kAscii, 10, 20).u32(0)},
        {"count overflows 32 bits", Tiff().u16(1).entry(0x010F, kLong, 0x40000001, 8).u32(0)},
        {"entries cut off", Tiff().u16(3).entry(0x010F, kAscii, 4, 0)},
        {"unknown field type", Tiff().u16(1).entry(0x010F, 99, 1, 0).u32(0)},
        {"sub-IFD links loop", Tiff().u16(1).entry(0x8769, kLong, 1, 8).u32(0)},
        {"sub-IFD past the end", Tiff().u16(1).entry(0x8769, kLong, 1, 4000).u32(0)},
        {"sub-IFD entries cut off", Tiff().u16(1).entry(0x8769, kLong, 1, 26).u32(0).u16(2)},
        {"no IFD at all", Tiff().raw({})},
    };
    for (const Case& c : cases) {
        Bytes bytes = c.tiff.bytes();
        std::string what = c.what;
        if (what == "bad byte order") bytes[1] = 'M';
        if (what == "no IFD at all") bytes[4] = bytes[5] = bytes[6] = bytes[7] = 0;
        if (what == "bad byte order" || what == "no IFD at all") bytes.insert(bytes.end(), {0, 0, 0, 0, 0, 0});
        EXPECT_FALSE(isSoundExif(bytes.data(), bytes.size())) << c.what;
    }
    Bytes wrongMagic = Tiff().u16(0).u32(0).bytes();
    wrongMagic[2] = 43;
    EXPECT_FALSE(isSoundExif(wrongMagic.data(), wrongMagic.size())) << "not 42";
    EXPECT_FALSE(isSoundExif(wrongMagic.data(), 7)) << "shorter than a header";
}

namespace {

// A minimal JPEG: SOI, optional extra segments, SOF0, SOS, EOI.
Bytes jpeg(int precision, int width, int height, int components, const Bytes& before = {}) {
    Bytes b = {0xFF, 0xD8};
    b.insert(b.end(), before.begin(), before.end());
    int length = 8 + 3 * components;
    b.insert(b.end(), {0xFF, 0xC0, static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length),
                       static_cast<unsigned char>(precision), static_cast<unsigned char>(height >> 8),
                       static_cast<unsigned char>(height), static_cast<unsigned char>(width >> 8),
                       static_cast<unsigned char>(width), static_cast<unsigned char>(components)});
    for (int c = 0; c < components; ++c) b.insert(b.end(), {static_cast<unsigned char>(c + 1), 0x11, 0});
    b.insert(b.end(), {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x12, 0x34, 0xFF, 0xD9});
    return b;
}

Bytes exifSegment(const Bytes& tiff) {
    int length = 2 + 6 + static_cast<int>(tiff.size());
    Bytes b = {0xFF, 0xE1, static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length),
               'E', 'x', 'i', 'f', 0, 0};
    b.insert(b.end(), tiff.begin(), tiff.end());
    return b;
}

bool decodable(const Bytes& b) { return checkPhoto(b.data(), b.size()).decodable(); }
JpegRefusal refusal(const Bytes& b) { return checkPhoto(b.data(), b.size()).refusal; }

}  // namespace

TEST(JpegCheck, FrameHeaderDecidesWhatFreeImageMayDecode) {
    struct Case { int precision, width, height, components; JpegRefusal expected; };
    const JpegRefusal ok = JpegRefusal::None, unsafe = JpegRefusal::UnsafeFrame;
    const Case cases[] = {
        {8, 16, 16, 1, ok}, {8, 16, 16, 3, ok}, {8, 16, 16, 4, ok}, {8, 65535, 4096, 3, ok},
        {8, 16, 16, 2, unsafe}, {8, 16, 16, 9, unsafe}, {12, 16, 16, 3, unsafe}, {8, 0, 16, 3, unsafe},
        {8, 16, 0, 3, unsafe}, {8, 65535, 65535, 3, JpegRefusal::FrameTooLarge},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusal(jpeg(c.precision, c.width, c.height, c.components)), c.expected)
            << c.precision << "-bit " << c.width << "x" << c.height << " with " << c.components << " components";
    // Lossless and hierarchical frames libjpeg refuses itself.
    for (unsigned char marker : {0xC3, 0xC5, 0xCB, 0xCF}) {
        Bytes frame = jpeg(8, 16, 16, 3);
        frame[3] = marker;
        EXPECT_EQ(refusal(frame), JpegRefusal::UndecodedFrame) << std::hex << int(marker);
    }
}

TEST(JpegCheck, BrokenMarkerStructureIsRefused) {
    Bytes good = jpeg(8, 16, 16, 3);
    EXPECT_TRUE(decodable(good));

    Bytes notJpeg = good;
    notJpeg[1] = 0xD9;
    EXPECT_EQ(refusal(notJpeg), JpegRefusal::NotJpeg);
    EXPECT_EQ(refusal(Bytes{}), JpegRefusal::NotJpeg);
    EXPECT_EQ(refusal(Bytes{0xFF, 0xD8, 0xFF, 0xD9}), JpegRefusal::NoScan);                  // ends before any frame
    EXPECT_EQ(refusal(Bytes(good.begin(), good.begin() + 12)), JpegRefusal::CutBeforeScan);  // frame header cut off

    Bytes scanFirst = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xD9};
    EXPECT_EQ(refusal(scanFirst), JpegRefusal::BadScan);

    Bytes longSegment = jpeg(8, 16, 16, 3, {0xFF, 0xFE, 0x40, 0x00, 'x'});  // comment claims 16 KB
    EXPECT_EQ(refusal(longSegment), JpegRefusal::CutBeforeScan);

    // Stray bytes and a stuffed FF00 between segments are left to the decoder.
    EXPECT_TRUE(decodable(jpeg(8, 16, 16, 3, {0x12, 0xFF, 0x00, 0x34})));
}

TEST(JpegCheck, UnsoundExifSegmentsAreNamedExactlyAndCutOut) {
    Bytes soundExif = exifSegment(Tiff().u16(1).entry(0x010F, kAscii, 4, 0x00636261).u32(0).bytes());
    JpegCheck kept = checkPhoto(jpeg(8, 16, 16, 3, soundExif).data(), jpeg(8, 16, 16, 3, soundExif).size());
    EXPECT_TRUE(kept.decodable());
    EXPECT_TRUE(kept.edits.empty());

    Bytes badExif = exifSegment(Tiff().u16(1).entry(0x010F, kAscii, 10, 100).u32(0).bytes());
    Bytes file = jpeg(8, 16, 16, 3, badExif);
    JpegCheck check = checkPhoto(file.data(), file.size());
    ASSERT_TRUE(check.decodable());
    ASSERT_EQ(check.edits.size(), 1u);
    EXPECT_EQ(check.edits[0].offset, 2u);
    EXPECT_EQ(check.edits[0].length, badExif.size());
    EXPECT_EQ(withEdits(file.data(), file.size(), check.edits), jpeg(8, 16, 16, 3));

    // A second EXIF block, sound or not, is cut: the first is the photo's.
    Bytes bothSegments(soundExif);
    bothSegments.resize(2 * soundExif.size());
    std::copy(soundExif.begin(), soundExif.end(), bothSegments.begin() + soundExif.size());
    Bytes twice = jpeg(8, 16, 16, 3, bothSegments);
    JpegCheck second = checkPhoto(twice.data(), twice.size());
    ASSERT_EQ(second.edits.size(), 1u);
    EXPECT_EQ(withEdits(twice.data(), twice.size(), second.edits), jpeg(8, 16, 16, 3, soundExif));

    // Other APP1 segments (XMP) are not EXIF and stay.
    Bytes xmp = {0xFF, 0xE1, 0x00, 0x09, 'h', 't', 't', 'p', ':', '/', 0};
    EXPECT_TRUE(checkPhoto(jpeg(8, 16, 16, 3, xmp).data(), jpeg(8, 16, 16, 3, xmp).size()).edits.empty());
}

namespace {

Bytes littleEndian(std::initializer_list<std::pair<std::uint32_t, int>> numbers) {
    Bytes bytes;
    for (auto [value, size] : numbers)
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    return bytes;
}

Bytes text(const std::string& letters, std::size_t size) {
    Bytes field(letters.begin(), letters.end());
    field.resize(size, 0);
    return field;
}

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes bytes;
    for (const Bytes& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

// IFD0 (Make, a link to the Exif IFD) at 8, the Make's text at 38, the Exif
// IFD with one MakerNote entry at 48, the MakerNote's bytes at 66.
Bytes blockWithMakerNote(const std::string& make, const Bytes& makerNote) {
    Tiff tiff;
    tiff.u16(2).entry(0x010F, kAscii, static_cast<std::uint32_t>(make.size() + 1), 38).entry(0x8769, kLong, 1, 48);
    tiff.u32(0).raw(text(make, 10)).u16(1).entry(0x927C, 7, static_cast<std::uint32_t>(makerNote.size()), 66);
    return tiff.u32(0).raw(makerNote).bytes();
}

// IFD0 at 8, empty, its next link to IFD1 at 14, whose thumbnail is named
// by `offset` and `length`; `after` at 44.
Bytes blockWithPreview(std::uint32_t offset, std::size_t length, const Bytes& after = {}) {
    return Tiff().u16(0).u32(14).u16(2).entry(0x0201, kLong, 1, offset)
        .entry(0x0202, kLong, 1, static_cast<std::uint32_t>(length)).u32(0).raw(after).bytes();
}

// A MakerNote that is an IFD from its first byte, with one entry.
Bytes makerNoteIfd(std::uint32_t tag, std::uint32_t type, std::uint32_t count) {
    return joined({littleEndian({{1, 2}, {tag, 2}, {type, 2}, {count, 4}, {0, 4}, {0, 4}}), text("", 8)});
}

}  // namespace

TEST(JpegCheck, TheWholeFileIsWalkedAsLibjpegWalksIt) {
    // A five-byte APP1 FreeImage would compare six bytes of, wherever the
    // walk finds it.
    const Bytes shortApp1 = {0xFF, 0xE1, 0x00, 0x07, 'E', 'x', 'i', 'f', 0};
    auto withTail = [](const Bytes& tail) {
        Bytes file = jpeg(8, 16, 16, 3);
        file.insert(file.end() - 2, tail.begin(), tail.end());  // before the end of image
        return file;
    };
    struct Case {
        const char* what;
        Bytes file;
        std::size_t cutAt;  // where the short APP1 starts
    };
    const std::size_t afterScan = jpeg(8, 16, 16, 3).size() - 2;
    const Case cases[] = {
        {"after the scan's data", withTail(shortApp1), afterScan},
        {"after stuffed bytes and a restart marker in the scan's data", withTail(joined({{0xFF, 0x00, 0xFF, 0xD3, 7}, shortApp1})),
         afterScan + 5},
        // libjpeg takes a marker it does not know as standing alone, and
        // FreeImage has it go on byte by byte: what a length would skip is read.
        {"behind an unknown marker's would-be length", withTail(joined({{0xFF, 0x05, 0x00, 0x20}, shortApp1})),
         afterScan + 4},
        {"between two scans", withTail(joined({shortApp1, {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x02, 0x00, 0x00, 0x3F, 0x00, 9}})),
         afterScan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JpegCheck check = checkPhoto(c.file.data(), c.file.size());
        ASSERT_TRUE(check.decodable());
        ASSERT_EQ(check.edits.size(), 1u);
        EXPECT_EQ(check.edits[0].offset, c.cutAt);
        EXPECT_EQ(check.edits[0].length, shortApp1.size());
        EXPECT_TRUE(check.edits[0].replacement.empty());
    }
    // What ends the image for libjpeg ends the walk: nothing after the end
    // of image is judged.
    Bytes afterEnd = jpeg(8, 16, 16, 3);
    afterEnd.insert(afterEnd.end(), shortApp1.begin(), shortApp1.end());
    EXPECT_TRUE(checkPhoto(afterEnd.data(), afterEnd.size()).edits.empty());
    // A segment cut off by the file's end after the scan goes, to the end.
    Bytes cutOff = jpeg(8, 16, 16, 3);
    cutOff.resize(cutOff.size() - 2);
    cutOff.insert(cutOff.end(), {0xFF, 0xE1, 0x01, 0x00, 'E', 'x'});
    JpegCheck truncated = checkPhoto(cutOff.data(), cutOff.size());
    ASSERT_TRUE(truncated.decodable());
    ASSERT_EQ(truncated.edits.size(), 1u);
    EXPECT_EQ(truncated.edits[0].offset + truncated.edits[0].length, cutOff.size());
    // What libjpeg refuses after the scan, it refuses: a second frame, a
    // second start of image.
    const Bytes frame = jpeg(8, 16, 16, 3);
    EXPECT_EQ(refusal(withTail(Bytes(frame.begin() + 2, frame.begin() + 21))), JpegRefusal::SecondFrame);
    EXPECT_EQ(refusal(withTail({0xFF, 0xD8})), JpegRefusal::SecondStartOfImage);
}

TEST(JpegCheck, SegmentsFreeImageReadsPastAreCutOrMended) {
    struct Case {
        const char* what;
        Bytes segment;
        enum { Kept, Cut, Mended } edit;
    };
    const Bytes iptcRecords = {0x1C, 0x02, 0x00, 0x00, 0x01, 0x04};
    const Case cases[] = {
        {"JFIF header", {0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 2, 0, 0, 1, 0, 1, 0, 0}, Case::Kept},
        {"APP0 of four bytes", {0xFF, 0xE0, 0x00, 0x06, 'J', 'F', 'I', 'F'}, Case::Cut},
        {"JFXX thumbnail", {0xFF, 0xE0, 0x00, 0x0A, 'J', 'F', 'X', 'X', 0, 0x10, 0xFF, 0xD8}, Case::Cut},
        {"APP1 of no bytes", {0xFF, 0xE1, 0x00, 0x02}, Case::Cut},
        {"APP1 of six bytes, XMP's start", {0xFF, 0xE1, 0x00, 0x08, 'h', 't', 't', 'p', ':', '/'}, Case::Kept},
        {"IPTC record version of one byte at the end", joined({{0xFF, 0xED, 0x00, 0x08}, iptcRecords}), Case::Mended},
        {"IPTC record version of two bytes", {0xFF, 0xED, 0x00, 0x09, 0x1C, 0x02, 0x00, 0x00, 0x02, 0x00, 0x04},
         Case::Kept},
        {"IPTC record version of one byte, more after",
         joined({{0xFF, 0xED, 0x00, 0x0D}, iptcRecords, {0x1C, 0x02, 0x05, 0x00, 0x00}}), Case::Kept},
        {"comment of no bytes", {0xFF, 0xFE, 0x00, 0x02}, Case::Kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = jpeg(8, 16, 16, 3, c.segment);
        JpegCheck check = checkPhoto(file.data(), file.size());
        ASSERT_TRUE(check.decodable());
        ASSERT_EQ(check.edits.size(), c.edit == Case::Kept ? 0u : 1u);
        if (c.edit == Case::Kept) continue;
        EXPECT_EQ(check.edits[0].offset, 2u);
        EXPECT_EQ(check.edits[0].length, c.segment.size());
        if (c.edit == Case::Cut) {
            EXPECT_TRUE(check.edits[0].replacement.empty());
        } else {
            // The same segment, one byte longer: a zero for FreeImage's
            // second byte, inside the segment.
            Bytes mended = c.segment;
            mended.push_back(0);
            mended[3] += 1;
            EXPECT_EQ(check.edits[0].replacement, mended);
        }
    }
}

TEST(ExifReach, WhatFreeImageWouldReadOutsideTheBlockIsNamedAndUnlinked) {
    const Bytes thumbnail = jpeg(8, 8, 8, 3), fiveComponents = jpeg(8, 8, 8, 5);
    const Bytes arithmeticPreview = emptyScans(0xCA, 2048, 2048, 1200), huffmanPreview = emptyScans(0xC2, 2048, 2048, 1200);
    const Bytes fujifilm = text("FUJIFILM", 8);
    struct Case {
        const char* what;
        Bytes block;
        bool preview, makerNote;  // unproved
    };
    const Case cases[] = {
        {"thumbnail offset + length wraps past 2^32", blockWithPreview(0xFFFFFFF0, 0x20), true, false},
        {"thumbnail past the end, FreeImage's own test", blockWithPreview(44, 1000, {1, 2, 3, 4}), false, false},
        {"thumbnail inside the block, no JPEG", blockWithPreview(44, 4, {1, 2, 3, 4}), false, false},
        {"thumbnail a JPEG FreeImage may decode", blockWithPreview(44, thumbnail.size(), thumbnail), false, false},
        {"thumbnail a JPEG of 5 components", blockWithPreview(44, fiveComponents.size(), fiveComponents), true, false},
        {"IFD1 on the block's last byte", Tiff().u16(0).u32(17).raw({0, 0, 0, 0}).bytes(), true, false},
        // The preview's time counts against its tenth too: 1,200 refinement
        // scans over 2048 x 2048 are cheap coded by Huffman, not arithmetic.
        {"thumbnail arithmetic-coded, past a tenth of the bounds",
         blockWithPreview(44, arithmeticPreview.size(), arithmeticPreview), true, false},
        {"thumbnail Huffman-coded, the same scans", blockWithPreview(44, huffmanPreview.size(), huffmanPreview), false,
         false},
        {"Fujifilm MakerNote, its IFD inside",
         blockWithMakerNote("Fujifilm", joined({fujifilm, littleEndian({{12, 4}, {0, 2}, {0, 4}, {0, 4}})})), false,
         false},
        {"Fujifilm MakerNote, its IFD past the end",
         blockWithMakerNote("Fujifilm", joined({fujifilm, littleEndian({{60, 4}, {0, 2}, {0, 4}, {0, 4}})})), false,
         true},
        {"Canon array tag of 16-bit numbers", blockWithMakerNote("Canon", makerNoteIfd(0x0001, 3, 2)), false, false},
        {"Canon array tag of bytes, read as 16-bit numbers", blockWithMakerNote("Canon", makerNoteIfd(0x0001, 1, 4)),
         false, true},
        {"MakerNote shorter than the signatures, at the block's end", blockWithMakerNote("Canon", Bytes(8, 0)), false,
         true},
        {"Nikon type 3 MakerNote, its IFD at 18",
         blockWithMakerNote("NIKON", joined({text("Nikon", 6), {2, 0}, Bytes(10, 0), makerNoteIfd(1, 3, 1)})), false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(isSoundExif(c.block.data(), c.block.size()));
        UnprovedParts parts = unprovedParts(c.block.data(), c.block.size(), 0, previewFits);
        EXPECT_EQ(parts.preview, c.preview);
        EXPECT_EQ(parts.makerNotes.size(), c.makerNote ? 1u : 0u);
        // In a file, such a block is kept with those parts unlinked: the
        // same length, sound, nothing left unproved, the Exif IFD still there.
        Bytes file = jpeg(8, 16, 16, 3, exifSegment(c.block));
        JpegCheck check = checkPhoto(file.data(), file.size());
        ASSERT_EQ(check.edits.size(), parts.none() ? 0u : 1u);
        if (parts.none()) continue;
        const Bytes& replaced = check.edits[0].replacement;
        ASSERT_EQ(replaced.size(), check.edits[0].length);
        Bytes repaired(replaced.begin() + 10, replaced.end());
        EXPECT_TRUE(isSoundExif(repaired.data(), repaired.size()));
        EXPECT_TRUE(unprovedParts(repaired.data(), repaired.size(), 0, previewFits).none());
        if (c.makerNote) {
            EXPECT_EQ(repaired[48], 0) << "the Exif IFD keeps no entry";
        }
        if (c.preview) {
            EXPECT_EQ(repaired[10] | repaired[11] << 8 | repaired[12] << 16, 0) << "IFD0's next link";
        }
    }
}

namespace {

// `tail` before the end of image of a small baseline JPEG: after its one
// scan's data.
Bytes beforeTheEnd(const Bytes& tail) {
    Bytes file = jpeg(8, 16, 16, 3);
    file.insert(file.end() - 2, tail.begin(), tail.end());
    return file;
}

}  // namespace

TEST(JpegCheck, ACutTakesItsFillRunAndLeavesNothingToJoin) {
    const Bytes soundExif = exifSegment(Tiff().u16(0).u32(0).bytes());
    struct Kind {
        const char* what;
        Bytes before, cut;  // the cut segment, and what must stand before it
    };
    const Kind kinds[] = {
        {"APP1 shorter than EXIF's signature", {}, {0xFF, 0xE1, 0x00, 0x02}},
        {"APP0 shorter than JFIF's", {}, {0xFF, 0xE0, 0x00, 0x04, 'J', 'F'}},
        {"JFXX thumbnail", {}, joined({{0xFF, 0xE0, 0x00, 0x08}, text("JFXX", 5), {0x10}})},
        {"second EXIF block", soundExif, soundExif},
    };
    struct Place {
        const char* what;
        Bytes (*file)(const Bytes& inserted);
    };
    const Place places[] = {
        {"before the frame", [](const Bytes& inserted) { return jpeg(8, 16, 16, 3, inserted); }},
        {"after the scan's data", [](const Bytes& inserted) { return beforeTheEnd(inserted); }},
        {"right after a restart marker",
         [](const Bytes& inserted) { return beforeTheEnd(joined({{0xFF, 0xD3}, inserted, {7}})); }},
        {"between two scans",
         [](const Bytes& inserted) {
             return beforeTheEnd(joined({inserted, {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x02, 0x00, 0x00, 0x3F, 0x00, 9}}));
         }},
    };
    for (const Kind& kind : kinds)
        for (const Place& place : places) {
            SCOPED_TRACE(std::string(kind.what) + ", " + place.what);
            Bytes file = place.file(joined({kind.before, fillRunBefore(kind.cut)}));
            JpegCheck check = checkPhoto(file.data(), file.size());
            ASSERT_EQ(check.refusal, JpegRefusal::None);
            ASSERT_EQ(check.edits.size(), 1u);
            // The whole run goes with the segment: libjpeg skips the tail
            // after it as junk, as it did in the file.
            EXPECT_EQ(check.editedBytes, place.file(joined({kind.before, hiddenExifTail()})));
        }
}

TEST(JpegCheck, EditedBytesMustWalkAsTheFileDid) {
    const Bytes file = jpeg(8, 16, 16, 3, fillRunBefore({0xFF, 0xE1, 0x00, 0x02}));
    JpegCheck first = walkJpeg(file.data(), file.size(), 0, previewFits);
    ASSERT_EQ(first.edits.size(), 1u);
    EXPECT_EQ(walkEdited(file.data(), file.size(), first, 0, previewFits).refusal, JpegRefusal::None);
    // The cut as it stood before, from the marker's own 0xFF: the fill byte
    // left behind makes an EXIF segment of the tail, which no walk of the
    // file examined.
    JpegCheck leftBehind = first;
    leftBehind.edits[0].offset += 1;
    leftBehind.edits[0].length -= 1;
    EXPECT_EQ(walkEdited(file.data(), file.size(), leftBehind, 0, previewFits).refusal, JpegRefusal::EditsJoinBytes);
}

TEST(JpegCost, EachCodingProcessIsChargedAtItsOwnRate) {
    // Scans with no data over a grey 16384 x 16384 frame: libjpeg's
    // arithmetic decoder runs every refinement scan's loop over all 63
    // coefficients of every block all the same, its Huffman decoder stops.
    struct Case {
        const char* what;
        Bytes file;
        bool acceptable;
    };
    const Case cases[] = {
        {"arithmetic, 400 refinement scans", emptyScans(0xCA, 16384, 16384, 400), false},
        {"Huffman, the same scans", emptyScans(0xC2, 16384, 16384, 400), true},
        {"arithmetic, 120 refinement scans", emptyScans(0xCA, 16384, 16384, 120), true},
        {"arithmetic, 120 refinement scans, a restart every block", emptyScans(0xCA, 16384, 16384, 120, 1), false},
        {"Huffman, 400 scans, a restart every block", emptyScans(0xC2, 16384, 16384, 400, 1), false},
        {"arithmetic, 120 refinement scans, a restart every row", emptyScans(0xCA, 16384, 16384, 120, 2048), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JpegCheck check = checkPhoto(c.file.data(), c.file.size());
        ASSERT_TRUE(check.decodable());
        EXPECT_EQ(jpegCost(check, 8, 320, 320).acceptable(), c.acceptable);
    }
}

namespace {

// A GIF of 2 x 2 screen with the given frames (left, top, width, height),
// each with one byte of image data.
struct FrameBox {
    unsigned left, top, width, height;
};
Bytes gifWith(std::vector<FrameBox> frames, bool globalTable = true, bool trailer = true) {
    Bytes b = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, static_cast<unsigned char>(globalTable ? 0x80 : 0), 0, 0};
    if (globalTable) b.insert(b.end(), {0, 0, 0, 255, 255, 255});
    auto put16 = [&b](unsigned v) { b.insert(b.end(), {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)}); };
    for (const FrameBox& f : frames) {
        b.insert(b.end(), {0x21, 0xF9, 4, 0, 0, 0, 0, 0});  // graphic control extension
        b.push_back(0x2C);
        put16(f.left);
        put16(f.top);
        put16(f.width);
        put16(f.height);
        b.insert(b.end(), {0, 2, 2, 0x4C, 0x01, 0});
    }
    if (trailer) b.push_back(0x3B);
    return b;
}
Bytes gif(int width, int height, bool globalTable = true) {
    return gifWith({{0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height)}}, globalTable);
}

bool gifOk(const Bytes& b) { return readGifStructure(b.data(), b.size()).has_value(); }

}  // namespace

TEST(GifCheck, FirstFrameSizeMustBeSane) {
    EXPECT_TRUE(gifOk(gif(2, 2)));
    EXPECT_TRUE(gifOk(gif(2, 2, false)));
    EXPECT_TRUE(gifOk(gif(65535, 1)));
    EXPECT_FALSE(gifOk(gif(65535, 65535))) << "a 15-byte frame header asking for 4 GB";
    EXPECT_FALSE(gifOk(gif(0, 2)));
    EXPECT_FALSE(gifOk(gif(2, 0)));
    Bytes badSignature = gif(2, 2);
    badSignature[4] = '0';
    EXPECT_FALSE(gifOk(badSignature));
    Bytes trailerOnly = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B};
    EXPECT_FALSE(gifOk(trailerOnly));
    Bytes cut = gif(2, 2);
    cut.resize(20);
    EXPECT_FALSE(gifOk(cut));
    EXPECT_FALSE(gifOk(Bytes{}));
}

TEST(GifCheck, EveryFrameIsCheckedAndTheCanvasBounded) {
    struct Case {
        const char* what;
        Bytes bytes;
        bool ok;
        unsigned frames, canvasWidth, canvasHeight;
    };
    Bytes cutInSecond = gifWith({{0, 0, 2, 2}, {0, 0, 2, 2}});
    cutInSecond.resize(cutInSecond.size() - 3);
    Bytes strayAfterFirst = gifWith({{0, 0, 2, 2}});
    strayAfterFirst.back() = 'G';  // a stray byte where the trailer should be
    const Case cases[] = {
        {"two frames", gifWith({{0, 0, 2, 2}, {1, 1, 1, 1}}), true, 2, 2, 2},
        {"a later frame asking for 4 GB", gifWith({{0, 0, 2, 2}, {0, 0, 65535, 65535}}), false, 0, 0, 0},
        {"a later frame of no pixels draws nothing", gifWith({{0, 0, 2, 2}, {0, 0, 0, 5}}), true, 2, 2, 2},
        {"a later frame beyond the canvas is kept, to be clipped", gifWith({{0, 0, 2, 2}, {1, 1, 4, 4}}), true, 2, 2, 2},
        {"a first frame beyond the screen grows the canvas", gifWith({{1, 0, 3, 1}}), true, 1, 4, 2},
        {"a canvas grown past the bound", gifWith({{0, 0, 65535, 1}, {0, 0, 1, 1}}), true, 2, 65535, 2},
        {"a frame cut short: the whole frames before it", cutInSecond, true, 1, 2, 2},
        {"no trailer", gifWith({{0, 0, 2, 2}}, true, false), true, 1, 2, 2},
        {"a stray block after the frames", strayAfterFirst, true, 1, 2, 2},
        {"a first frame offset to a canvas of 16 gigapixels", gifWith({{65535, 65535, 2, 2}}), false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<GifStructure> gif = readGifStructure(c.bytes.data(), c.bytes.size());
        ASSERT_EQ(gif.has_value(), c.ok);
        if (!gif) continue;
        EXPECT_EQ(gif->frames.size(), c.frames);
        EXPECT_EQ(gif->canvasWidth, c.canvasWidth);
        EXPECT_EQ(gif->canvasHeight, c.canvasHeight);
    }
}

namespace {

// A structure as the check reads it: a canvas, a first frame covering it,
// then `count` frames of the given rectangle and disposal.
GifStructure structureOf(unsigned width, unsigned height, std::size_t count, GifFrame later) {
    GifStructure gif;
    gif.canvasWidth = width, gif.canvasHeight = height;
    GifFrame first;
    first.width = width, first.height = height;
    gif.frames.push_back(first);
    gif.frames.insert(gif.frames.end(), count, later);
    return gif;
}

GifFrame rect(unsigned left, unsigned top, unsigned width, unsigned height,
              GifDisposal disposal = GifDisposal::Leave) {
    GifFrame frame;
    frame.left = left, frame.top = top, frame.width = width, frame.height = height, frame.disposal = disposal;
    return frame;
}

}  // namespace

TEST(GifCost, WhatAConversionCostsIsKnownBeforeAnythingIsDecoded) {
    struct Case {
        const char* what;
        GifStructure gif;
        unsigned width, height;
        bool accepted;
    } cases[] = {
        {"a full-HD screen capture of a thousand small changes, halved", structureOf(1920, 1080, 999, rect(700, 500, 40, 30)),
         960, 540, true},
        {"the same at its own size", structureOf(1920, 1080, 999, rect(700, 500, 40, 30)), 1920, 1080, true},
        {"a full-HD capture whose every frame covers the screen", structureOf(1920, 1080, 999, rect(0, 0, 1920, 1080)),
         1920, 1080, false},
        {"20 frames of 100x100 enlarged to 2000 wide", structureOf(100, 100, 19, rect(0, 0, 100, 100)), 2000, 2000, true},
        {"the same to 8000 wide", structureOf(100, 100, 19, rect(0, 0, 100, 100)), 8000, 8000, false},
        {"one frame enlarged past the memory bound", structureOf(100, 100, 0, rect(0, 0, 1, 1)), 7000, 7000, false},
        {"a hundred thousand frames of one pixel", structureOf(2, 2, 99999, rect(1, 1, 1, 1)), 2, 2, true},
        {"a million frames of one pixel", structureOf(2, 2, 999999, rect(1, 1, 1, 1)), 2, 2, false},
    };
    for (const Case& c : cases) EXPECT_EQ(gifCost(c.gif, c.gif.frames.size(), c.width, c.height).acceptable(), c.accepted) << c.what;

    // A frame costs what it can change: its rectangle, grown by the one the
    // frame before clears; the first frame and a JPEG's one frame the whole.
    GifStructure small = structureOf(400, 400, 10, rect(10, 10, 20, 20));
    GifStructure cleared = structureOf(400, 400, 10, rect(10, 10, 20, 20, GifDisposal::RestoreBackground));
    cleared.frames.back() = rect(300, 300, 20, 20);
    GifStructure whole = structureOf(400, 400, 10, rect(0, 0, 400, 400));
    EXPECT_LT(gifCost(small, 11, 400, 400).work, gifCost(cleared, 11, 400, 400).work);
    EXPECT_LT(gifCost(cleared, 11, 400, 400).work, gifCost(whole, 11, 400, 400).work);
    EXPECT_EQ(gifCost(small, 1, 400, 400).work, gifCost(whole, 1, 400, 400).work);
    // A still's GIF puts every pixel on Wu's colours; its JPEG puts none on a
    // table, and the first frame of an animation as a JPEG costs the same.
    GifStructure still = structureOf(400, 400, 0, rect(0, 0, 400, 400));
    EXPECT_LT(gifCost(still, 1, 400, 400, false).work, gifCost(still, 1, 400, 400).work);
    EXPECT_EQ(gifCost(still, 1, 400, 400, false).work, gifCost(whole, 1, 400, 400, false).work);
}
