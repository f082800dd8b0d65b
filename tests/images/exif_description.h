#pragma once
// EXIF blocks made in code, and a photo's EXIF description as FreeImage's
// own EXIF reader sees it: a reader apart from the program's rebuild, to
// judge what a resized copy carries against its source.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

using ByteString = std::vector<unsigned char>;

// One tag of a made block: its value in the block's byte order.
struct MadeTag {
    std::uint32_t tag, type, count;
    ByteString value;
};

enum class MadeIfd { Main, Exif, Gps, Interoperability, Preview };

// A made block: its IFDs in the order they lie in the block, each followed
// by its values in the order of its tags. The links between them (Exif and
// GPS from IFD0, Interoperability from Exif, the preview as IFD0's next IFD
// with its thumbnail) are added in place.
struct MadeExif {
    bool bigEndian = false;
    std::vector<std::pair<MadeIfd, std::vector<MadeTag>>> ifds;
    // Links written as they are, not as the layout gives them: an IFD's next
    // link (IFD0's instead of the preview's place), and the preview's
    // thumbnail offset.
    std::map<MadeIfd, std::uint32_t> nextLinks;
    std::optional<std::uint32_t> thumbnailOffset;
};

ByteString madeExifBlock(const MadeExif& made);

// Tag values in a byte order.
ByteString shortValues(bool bigEndian, std::initializer_list<std::uint32_t> values);
ByteString longValues(bool bigEndian, std::initializer_list<std::uint32_t> values);
ByteString asciiValue(const std::string& text);  // with its terminating zero

// The JPEG bytes of a small 16 x 8 picture that carries `tiff` as its EXIF
// block, or each of `blocks` as one, in order.
ByteString jpegCarryingExif(const ByteString& tiff);
ByteString jpegCarryingExif(const std::vector<ByteString>& blocks);

// A tag as FreeImage reads it: model, id, type, count and value (FreeImage
// turns numbers into the machine's byte order).
struct ReadTag {
    int model;
    unsigned id, type, count;
    ByteString value;
    bool operator<(const ReadTag& other) const;
    bool operator==(const ReadTag& other) const;
};

struct ExifDescription {
    std::vector<ReadTag> tags;  // sorted
    ByteString block;           // the TIFF data of the EXIF block as written; empty when none
};

// What FreeImage reads from the EXIF block of a JPEG file's bytes.
ExifDescription readExifDescription(const ByteString& jpeg);

// The ways `copy` breaks the rule for a resized copy of `source` of width x
// height: every tag of IFD0 and the Exif, GPS and Interoperability IFDs kept
// value for value but the MakerNote and its padding and offset schema; the
// size tags saying the copy's size; no MakerNote, no preview; a sound block
// in the source's byte order, no larger than the source's. Empty when it
// holds.
std::vector<std::string> descriptionFaults(const ExifDescription& source, const ExifDescription& copy,
                                           unsigned width, unsigned height);
