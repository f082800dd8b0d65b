#include "images/exif_description.h"

#include <FreeImage.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>

#include "jpeg/exif_soundness.h"

namespace {

// TIFF field types SHORT, LONG and SLONG: 16-bit unsigned, 32-bit unsigned and 32-bit signed.
constexpr std::uint32_t kShort = 3, kLong = 4, kSignedLong = 9;

// Step i takes the bytes from the most significant down, and only the place it lands on depends on
// the byte order: 0x1234 in two bytes becomes 12 34 big-endian and 34 12 little-endian. Bits above
// `size` bytes are dropped, and `bytes` must already be long enough.
void put(ByteString& bytes, std::size_t at, std::uint32_t value, int size, bool bigEndian) {
    for (int i = 0; i < size; ++i)
        bytes[at + (bigEndian ? i : size - 1 - i)] = static_cast<unsigned char>(value >> (8 * (size - 1 - i)));
}

// The inverse of put for up to four bytes. It does not check the range, so offsets taken from a
// block may be followed only once the block is known to be sound.
std::uint32_t get(const ByteString& bytes, std::size_t at, int size, bool bigEndian) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) value = (value << 8) | bytes[at + (bigEndian ? i : size - 1 - i)];
    return value;
}

// The tags of one made IFD with its links to the others; links carry a
// placeholder until the offsets are known.
std::vector<MadeTag> withLinks(const MadeExif& made, MadeIfd ifd, bool bigEndian) {
    std::vector<MadeTag> tags;
    for (const auto& [kind, own] : made.ifds)
        if (kind == ifd) tags = own;
    auto has = [&](MadeIfd kind) {
        return std::any_of(made.ifds.begin(), made.ifds.end(), [&](const auto& entry) { return entry.first == kind; });
    };
    // The zero is a four-byte placeholder, as long as the final offset, so filling it in later
    // does not change the layout already computed.
    auto link = [&](std::uint32_t tag) { tags.push_back({tag, kLong, 1, longValues(bigEndian, {0})}); };
    // A link is added only when its target IFD is among the made ones; the preview's two thumbnail
    // tags need no such test.
    if (ifd == MadeIfd::Main && has(MadeIfd::Exif)) link(0x8769);
    if (ifd == MadeIfd::Main && has(MadeIfd::Gps)) link(0x8825);
    if (ifd == MadeIfd::Exif && has(MadeIfd::Interoperability)) link(0xA005);
    if (ifd == MadeIfd::Preview) {
        link(0x0201);
        link(0x0202);
    }
    // TIFF wants the entries of an IFD in ascending tag order, and the links were appended at the
    // end. The stable sort keeps repeated tags in the order they were given.
    std::stable_sort(tags.begin(), tags.end(), [](const MadeTag& a, const MadeTag& b) { return a.tag < b.tag; });
    return tags;
}

// Not a picture that can be decoded: the JPEG start and end markers followed by text. Its 11 bytes
// take 12 in the block, padded to an even length.
const ByteString kThumbnail = {0xFF, 0xD8, 0xFF, 0xD9, 'p', 'r', 'e', 'v', 'i', 'e', 'w'};

// The room needed behind an IFD for values that do not fit the four-byte field of their entry. Odd
// lengths are rounded up so that the next value starts at an even offset: values of 2, 5 and 8
// bytes need 0 + 6 + 8 = 14.
std::size_t valuesSize(const std::vector<MadeTag>& tags) {
    std::size_t size = 0;
    for (const MadeTag& tag : tags)
        if (tag.value.size() > 4) size += tag.value.size() + (tag.value.size() & 1);
    return size;
}

// Whether the IFD at `ifd` of a sound block holds `tag`.
bool hasTag(const ByteString& block, std::size_t ifd, std::uint32_t tag, bool bigEndian) {
    for (std::size_t i = 0, count = get(block, ifd, 2, bigEndian); i < count; ++i)
        if (get(block, ifd + 2 + 12 * i, 2, bigEndian) == tag) return true;
    return false;
}

// The offset stands in the value field, 8 bytes into the 12-byte entry. 0 means there is no Exif
// IFD; it cannot be a real place, since the TIFF header lies there.
std::size_t exifIfdOf(const ByteString& block, std::size_t ifd0, bool bigEndian) {
    for (std::size_t i = 0, count = get(block, ifd0, 2, bigEndian); i < count; ++i)
        if (get(block, ifd0 + 2 + 12 * i, 2, bigEndian) == 0x8769) return get(block, ifd0 + 2 + 12 * i + 8, 4, bigEndian);
    return 0;
}

}  // namespace

ByteString shortValues(bool bigEndian, std::initializer_list<std::uint32_t> values) {
    ByteString bytes(values.size() * 2);
    std::size_t at = 0;
    // The assignment moves `at` on and the subtraction gives back the old place, so the first
    // value goes to 0, the second to 2.
    for (std::uint32_t value : values) put(bytes, (at += 2) - 2, value, 2, bigEndian);
    return bytes;
}

ByteString longValues(bool bigEndian, std::initializer_list<std::uint32_t> values) {
    ByteString bytes(values.size() * 4);
    std::size_t at = 0;
    for (std::uint32_t value : values) put(bytes, (at += 4) - 4, value, 4, bigEndian);
    return bytes;
}

ByteString asciiValue(const std::string& text) {
    ByteString bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

ByteString madeExifBlock(const MadeExif& made) {
    bool bigEndian = made.bigEndian;
    std::map<MadeIfd, std::vector<MadeTag>> tags;
    std::map<MadeIfd, std::size_t> offsets;
    // The TIFF header takes the first 8 bytes. Each IFD then takes 2 bytes of count, 12 per entry,
    // 4 for the next link, and its values: a main IFD with a single two-byte tag ends at 8 + 2 +
    // 12 + 4 = 26, where the following IFD starts.
    std::size_t end = 8;
    for (const auto& entry : made.ifds) {
        MadeIfd kind = entry.first;
        tags[kind] = withLinks(made, kind, bigEndian);
        offsets[kind] = end;
        end += 2 + 12 * tags[kind].size() + 4 + valuesSize(tags[kind]);
        if (kind == MadeIfd::Preview) end += kThumbnail.size() + (kThumbnail.size() & 1);
    }
    ByteString bytes(end, 0);
    bytes[0] = bytes[1] = bigEndian ? 'M' : 'I';
    put(bytes, 2, 42, 2, bigEndian);
    put(bytes, 4, static_cast<std::uint32_t>(offsets[MadeIfd::Main]), 4, bigEndian);
    // The map runs in the order of the enum, not of made.ifds. That does no harm, because each IFD
    // is written at the offset fixed in the first pass.
    for (auto& [kind, ifdTags] : tags) {
        std::size_t at = offsets[kind], values = at + 2 + 12 * ifdTags.size() + 4;
        put(bytes, at, static_cast<std::uint32_t>(ifdTags.size()), 2, bigEndian);
        for (std::size_t i = 0; i < ifdTags.size(); ++i) {
            MadeTag& tag = ifdTags[i];
            std::size_t entry = at + 2 + 12 * i;
            std::map<std::uint32_t, std::size_t> links = {
                {0x8769, offsets.count(MadeIfd::Exif) ? offsets[MadeIfd::Exif] : 0},
                {0x8825, offsets.count(MadeIfd::Gps) ? offsets[MadeIfd::Gps] : 0},
                {0xA005, offsets.count(MadeIfd::Interoperability) ? offsets[MadeIfd::Interoperability] : 0},
                {0x0201, made.thumbnailOffset ? *made.thumbnailOffset : values + valuesSize(ifdTags)},
                {0x0202, kThumbnail.size()}};
            // Outside the preview, tags 0x0201 and 0x0202 keep the value the caller gave. The
            // other link tags are overwritten in whichever IFD they occur, even when the caller
            // supplied them.
            bool isLink = links.count(tag.tag) && !(kind != MadeIfd::Preview && tag.tag >= 0x0201 && tag.tag <= 0x0202);
            if (isLink) tag.value = longValues(bigEndian, {static_cast<std::uint32_t>(links[tag.tag])});
            put(bytes, entry, tag.tag, 2, bigEndian);
            put(bytes, entry + 2, tag.type, 2, bigEndian);
            put(bytes, entry + 4, tag.count, 4, bigEndian);
            // Short values sit at the start of the field in either byte order, and the bytes
            // behind them stay zero from the allocation.
            if (tag.value.size() <= 4) {
                std::copy(tag.value.begin(), tag.value.end(), bytes.begin() + entry + 8);
            } else {
                put(bytes, entry + 8, static_cast<std::uint32_t>(values), 4, bigEndian);
                std::copy(tag.value.begin(), tag.value.end(), bytes.begin() + values);
                values += tag.value.size() + (tag.value.size() & 1);
            }
        }
        if (kind == MadeIfd::Main && offsets.count(MadeIfd::Preview))
            put(bytes, at + 2 + 12 * ifdTags.size(), static_cast<std::uint32_t>(offsets[MadeIfd::Preview]), 4,
                bigEndian);
        // Comes after the preview link so that an explicit next link wins over it, which lets a
        // block carry a link to any place.
        if (made.nextLinks.count(kind)) put(bytes, at + 2 + 12 * ifdTags.size(), made.nextLinks.at(kind), 4, bigEndian);
        if (kind == MadeIfd::Preview) std::copy(kThumbnail.begin(), kThumbnail.end(), bytes.begin() + values);
    }
    return bytes;
}

ByteString jpegCarryingExif(const ByteString& tiff) { return jpegCarryingExif(std::vector<ByteString>{tiff}); }

// FreeImage encodes the carrier picture, and the blocks are then spliced in as APP1 segments
// straight after the two-byte start of image marker, ahead of what the encoder wrote.
ByteString jpegCarryingExif(const std::vector<ByteString>& blocks) {
    std::unique_ptr<FIBITMAP, void (*)(FIBITMAP*)> picture(FreeImage_Allocate(16, 8, 24), FreeImage_Unload);
    std::unique_ptr<FIMEMORY, void (*)(FIMEMORY*)> memory(FreeImage_OpenMemory(nullptr, 0), FreeImage_CloseMemory);
    FreeImage_SaveToMemory(FIF_JPEG, picture.get(), memory.get(), JPEG_QUALITYNORMAL);
    BYTE* data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(memory.get(), &data, &size);
    ByteString jpeg(data, data + size);
    std::size_t at = 2;
    for (const ByteString& tiff : blocks) {
        // The length counts its own two bytes and the six of the Exif signature, but not the
        // marker: a block of 26 bytes gives 34. It is stored in 16 bits, so a block may have at
        // most 65527 bytes.
        std::size_t length = 2 + 6 + tiff.size();
        ByteString segment = {0xFF, 0xE1, static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length),
                              'E', 'x', 'i', 'f', 0, 0};
        segment.insert(segment.end(), tiff.begin(), tiff.end());
        jpeg.insert(jpeg.begin() + at, segment.begin(), segment.end());
        // Moving past the new segment keeps the blocks in the given order; inserting each at 2
        // would reverse them.
        at += segment.size();
    }
    return jpeg;
}

// Ordered by the same five fields that equality compares, so a binary search finds a tag only when
// all of them match, the value byte for byte.
bool ReadTag::operator<(const ReadTag& other) const {
    return std::tie(model, id, type, count, value) < std::tie(other.model, other.id, other.type, other.count, other.value);
}
bool ReadTag::operator==(const ReadTag& other) const {
    return std::tie(model, id, type, count, value) == std::tie(other.model, other.id, other.type, other.count, other.value);
}

ExifDescription readExifDescription(const ByteString& jpeg) {
    ExifDescription description;
    // FreeImage_OpenMemory takes a pointer to non-const data, and the stream reads from this
    // buffer without owning it, so the copy has to outlive the stream.
    ByteString copy = jpeg;
    std::unique_ptr<FIMEMORY, void (*)(FIMEMORY*)> memory(FreeImage_OpenMemory(copy.data(), static_cast<DWORD>(copy.size())),
                                                          FreeImage_CloseMemory);
    std::unique_ptr<FIBITMAP, void (*)(FIBITMAP*)> image(
        FreeImage_LoadFromMemory(FIF_JPEG, memory.get(), FIF_LOAD_NOPIXELS), FreeImage_Unload);
    // Bytes that FreeImage cannot load give an empty description, the same as a JPEG without EXIF.
    if (!image) return description;
    for (int model : {FIMD_EXIF_MAIN, FIMD_EXIF_EXIF, FIMD_EXIF_GPS, FIMD_EXIF_INTEROP, FIMD_EXIF_MAKERNOTE}) {
        FITAG* tag = nullptr;
        FIMETADATA* search = FreeImage_FindFirstMetadata(static_cast<FREE_IMAGE_MDMODEL>(model), image.get(), &tag);
        if (!search) continue;
        do {
            const unsigned char* value = static_cast<const unsigned char*>(FreeImage_GetTagValue(tag));
            description.tags.push_back({model, FreeImage_GetTagID(tag), unsigned(FreeImage_GetTagType(tag)),
                                        unsigned(FreeImage_GetTagCount(tag)),
                                        ByteString(value, value + FreeImage_GetTagLength(tag))});
        } while (FreeImage_FindNextMetadata(search, &tag));
        FreeImage_FindCloseMetadata(search);
    }
    std::sort(description.tags.begin(), description.tags.end());
    FITAG* raw = nullptr;
    // The raw entry starts with the six-byte Exif signature. Skipping it makes the block begin at
    // the TIFF header, so the offsets inside it count from its first byte.
    if (FreeImage_GetMetadata(FIMD_EXIF_RAW, image.get(), "ExifRaw", &raw) && raw && FreeImage_GetTagLength(raw) > 6) {
        const unsigned char* value = static_cast<const unsigned char*>(FreeImage_GetTagValue(raw));
        description.block.assign(value + 6, value + FreeImage_GetTagLength(raw));
    }
    return description;
}

std::vector<std::string> descriptionFaults(const ExifDescription& source, const ExifDescription& copy,
                                           unsigned width, unsigned height) {
    std::vector<std::string> faults;
    if (source.block.empty()) {
        if (!copy.block.empty()) faults.push_back("an EXIF block the source did not have");
        return faults;
    }
    const ByteString& block = copy.block;
    if (block.empty()) return {"no EXIF block"};
    if (!isSoundExif(block.data(), block.size())) faults.push_back("the block is not sound");
    if (block.size() > source.block.size()) faults.push_back("the block is larger than the source's");
    if (block[0] != source.block[0]) faults.push_back("the byte order changed");
    // Stops here because the checks below follow offsets within the block without testing them.
    if (!faults.empty()) return faults;
    bool bigEndian = block[0] == 'M';
    std::size_t ifd0 = get(block, 4, 4, bigEndian);
    // The next link follows the last entry, so with 3 entries it is read at ifd0 + 2 + 36; 0 ends
    // the chain.
    if (get(block, ifd0 + 2 + 12 * get(block, ifd0, 2, bigEndian), 4, bigEndian) != 0) faults.push_back("an IFD1 is left");
    // The tags left out, looked for in the block itself: FreeImage reads a
    // MakerNote it does not know as nothing.
    for (std::size_t ifd : {ifd0, exifIfdOf(block, ifd0, bigEndian)})
        for (std::uint32_t tag : {0x927Cu, 0xEA1Cu, 0xEA1Du})
            if (ifd != 0 && hasTag(block, ifd, tag, bigEndian)) faults.push_back("tag " + std::to_string(tag) + " is left");
    std::vector<ReadTag> expected;
    for (const ReadTag& tag : source.tags) {
        // Leaving these out of the expected tags also forbids them: one that the copy still
        // carries is reported by the last loop.
        if (tag.model == FIMD_EXIF_MAKERNOTE || tag.id == 0x927C || tag.id == 0xEA1C || tag.id == 0xEA1D) continue;
        bool inMain = tag.model == FIMD_EXIF_MAIN, inExif = tag.model == FIMD_EXIF_EXIF;
        bool isWidth = (inMain && tag.id == 0x0100) || ((inMain || inExif) && tag.id == 0xA002);
        bool isHeight = (inMain && tag.id == 0x0101) || ((inMain || inExif) && tag.id == 0xA003);
        if (!isWidth && !isHeight) {
            expected.push_back(tag);
            continue;
        }
        // A size tag with another type or more than one value has no expected counterpart, so the
        // copy must have dropped it.
        if (tag.count != 1 || (tag.type != kShort && tag.type != kLong && tag.type != kSignedLong)) continue;
        std::uint32_t size = isWidth ? width : height;
        // A SHORT stays a SHORT while the size fits: 4000 is expected in two bytes, 70000 as a
        // LONG in four. SLONG and LONG keep their type.
        bool asShort = tag.type == kShort && size <= 0xFFFF;
        ReadTag sized{tag.model, tag.id, asShort ? kShort : tag.type == kSignedLong ? kSignedLong : kLong, 1,
                      ByteString(asShort ? 2 : 4)};
        // The value is compared in the machine's byte order, as FreeImage delivers it. The
        // separate 16-bit variable gives the right two bytes on a machine of either order.
        std::uint16_t shortSize = static_cast<std::uint16_t>(size);
        std::memcpy(sized.value.data(), asShort ? static_cast<const void*>(&shortSize) : &size, sized.value.size());
        expected.push_back(sized);
    }
    std::sort(expected.begin(), expected.end());
    // Compared both ways, so a changed value gives two faults: the expected tag is missing, and
    // the copy's tag is not the source's. The messages print ids in decimal, 0x0112 as 274.
    for (const ReadTag& tag : expected)
        if (!std::binary_search(copy.tags.begin(), copy.tags.end(), tag))
            faults.push_back("tag " + std::to_string(tag.id) + " of model " + std::to_string(tag.model) +
                             " is missing or changed");
    for (const ReadTag& tag : copy.tags)
        if (!std::binary_search(expected.begin(), expected.end(), tag))
            faults.push_back("tag " + std::to_string(tag.id) + " of model " + std::to_string(tag.model) +
                             " is not the source's");
    return faults;
}
