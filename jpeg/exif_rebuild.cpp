// The copy's EXIF block laid out again from the source's: the description
// kept entry by entry, the preview and the MakerNote left out, every
// offset written anew. Setting it on the copy is photo_description's.
#include "jpeg/exif_rebuild.h"

#include <optional>

#include "jpeg/exif_soundness.h"
#include "jpeg/tiff_bytes.h"

namespace {

struct Entry {
    std::uint32_t tag;
    std::uint32_t type;
    std::uint32_t count;
    std::size_t at;                    // where the entry starts in the source
    std::vector<unsigned char> value;  // its bytes in the source's order, count x type size
};

using Ifd = std::vector<Entry>;

// The four IFDs a photo's description lives in; a sub-IFD absent from the
// source stays absent.
struct Description {
    Ifd main;
    std::optional<Ifd> exif, gps, interoperability;
};

// Tags whose values are offsets into the block (strips, tiles, a thumbnail,
// further IFDs): moved values would leave them pointing at other bytes.
bool pointsIntoBlock(std::uint32_t tag) {
    return tag == 0x0111 /* StripOffsets */ || tag == 0x0144 /* TileOffsets */ ||
           tag == 0x014A /* SubIFDs */ || tag == tiff_tag::kThumbnailOffset;
}

bool isLeftOut(std::uint32_t tag) {
    return tag == tiff_tag::kMakerNote || tag == tiff_tag::kPadding || tag == tiff_tag::kOffsetSchema;
}

// Which IFD a tag stands in: the size tags mean the picture's size in IFD0
// and in the Exif IFD only.
enum class IfdKind { Main, Exif, Other };

// The copy's size for a size tag; nullopt for every other tag. Some phones
// write PixelXDimension and PixelYDimension in IFD0.
std::optional<std::uint32_t> ownSize(std::uint32_t tag, IfdKind kind, std::uint32_t width, std::uint32_t height) {
    if (kind == IfdKind::Other) return std::nullopt;
    if (tag == tiff_tag::kPixelXDimension) return width;
    if (tag == tiff_tag::kPixelYDimension) return height;
    if (kind == IfdKind::Main && tag == tiff_tag::kImageWidth) return width;
    if (kind == IfdKind::Main && tag == tiff_tag::kImageLength) return height;
    return std::nullopt;
}

// Fujifilm's X-T3, GIMP 2.6 and Shotwell write the sizes as SLONG.
bool holdsOneNumber(std::uint32_t type, std::uint32_t count) {
    return count == 1 && (type == tiff_type::kShort || type == tiff_type::kLong || type == tiff_type::kSignedLong);
}

// The entry's type and 4-byte value field set to `value`, in place: a SHORT
// stays SHORT while the value fits, an SLONG stays SLONG.
void setNumber(TiffWriter& writer, std::vector<unsigned char>& bytes, std::size_t entry, std::uint32_t type,
               std::uint32_t value) {
    bool asShort = type == tiff_type::kShort && value <= 0xFFFF;
    bool asSigned = type == tiff_type::kSignedLong && value <= 0x7FFFFFFF;
    writer.u16(entry + 2, asShort ? tiff_type::kShort : asSigned ? tiff_type::kSignedLong : tiff_type::kLong);
    writer.u32(entry + 4, 1);
    if (asShort) {
        writer.u16(entry + 8, value);
        bytes[entry + 10] = bytes[entry + 11] = 0;
    } else {
        writer.u32(entry + 8, value);
    }
}

// Reads one IFD of a sound block; false for an IFD the layout below cannot
// move: a value pointing into the block.
bool readIfd(const TiffReader& tiff, std::uint32_t offset, Ifd& ifd) {
    std::size_t count = tiff.u16(offset);
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t at = offset + 2 + i * 12;
        Entry entry{tiff.u16(at), tiff.u16(at + 2), tiff.u32(at + 4), at, {}};
        if (pointsIntoBlock(entry.tag)) return false;
        std::size_t length = static_cast<std::size_t>(tiffTypeSize(entry.type) * entry.count);
        const unsigned char* value = length > 4 ? tiff.at(tiff.u32(at + 8)) : tiff.at(at + 8);
        entry.value.assign(value, value + length);
        ifd.push_back(std::move(entry));
    }
    return true;
}

// The sub-IFD `tag` of `parent` links to, none when it has no such link;
// false for a link given twice (which one a reader follows is anyone's
// guess) or one the layout cannot move.
bool readSubIfd(const TiffReader& tiff, const Ifd& parent, std::uint32_t tag, std::optional<Ifd>& ifd) {
    const Entry* link = nullptr;
    for (const Entry& entry : parent) {
        if (entry.tag != tag) continue;
        if (link) return false;
        link = &entry;
    }
    if (!link) return true;
    // A link to offset 0 passes the soundness check as no IFD at all, but
    // a reader might take the header for one: such a block is kept as it is.
    // What follows a sub-IFD's entries is no part of it: a stray next link
    // there, which no reader follows, is not carried.
    std::uint32_t offset = tiff.u32(link->at + 8);
    if (offset == 0) return false;
    ifd.emplace();
    return readIfd(tiff, offset, *ifd);
}

bool linksOnly(const Ifd& ifd, std::initializer_list<std::uint32_t> allowed) {
    for (const Entry& entry : ifd) {
        if (!isSubIfdLink(entry.tag)) continue;
        bool ok = false;
        for (std::uint32_t tag : allowed) ok = ok || entry.tag == tag;
        if (!ok) return false;
    }
    return true;
}

std::optional<Description> readDescription(const TiffReader& tiff) {
    Description description;
    if (!readIfd(tiff, tiff.u32(4), description.main)) return std::nullopt;
    if (!linksOnly(description.main, {tiff_tag::kExifIfd, tiff_tag::kGpsIfd})) return std::nullopt;
    if (!readSubIfd(tiff, description.main, tiff_tag::kExifIfd, description.exif)) return std::nullopt;
    if (!readSubIfd(tiff, description.main, tiff_tag::kGpsIfd, description.gps)) return std::nullopt;
    if (description.gps && !linksOnly(*description.gps, {})) return std::nullopt;
    if (description.exif) {
        if (!linksOnly(*description.exif, {tiff_tag::kInteroperabilityIfd})) return std::nullopt;
        if (!readSubIfd(tiff, *description.exif, tiff_tag::kInteroperabilityIfd, description.interoperability))
            return std::nullopt;
        if (description.interoperability && !linksOnly(*description.interoperability, {})) return std::nullopt;
    }
    return description;
}

bool hasLeftOutTag(const Ifd& ifd) {
    for (const Entry& entry : ifd)
        if (isLeftOut(entry.tag)) return true;
    return false;
}

bool hasWeight(const Description& description, bool hasIfd1) {
    return hasIfd1 || hasLeftOutTag(description.main) || (description.exif && hasLeftOutTag(*description.exif)) ||
           (description.gps && hasLeftOutTag(*description.gps)) ||
           (description.interoperability && hasLeftOutTag(*description.interoperability));
}

// The entries kept, with the size tags set; a size tag of another shape
// than one SHORT or LONG is left out rather than left stale.
void keepDescription(Ifd& ifd, IfdKind kind, std::uint32_t width, std::uint32_t height) {
    Ifd kept;
    for (Entry& entry : ifd) {
        if (isLeftOut(entry.tag)) continue;
        std::optional<std::uint32_t> size = ownSize(entry.tag, kind, width, height);
        if (size && !holdsOneNumber(entry.type, entry.count)) continue;
        kept.push_back(std::move(entry));
    }
    ifd.swap(kept);
}

std::size_t valueBytes(const Entry& entry) { return entry.value.size() > 4 ? (entry.value.size() + 1) & ~std::size_t(1) : 0; }

std::size_t ifdBytes(const Ifd& ifd) {
    std::size_t bytes = 2 + 12 * ifd.size() + 4;
    for (const Entry& entry : ifd) bytes += valueBytes(entry);
    return bytes;
}

// Writes the IFD at `offset`, its values after it (each on an even offset,
// as TIFF asks), sub-IFD links to the offsets given.
void writeIfd(const Ifd& ifd, std::size_t offset, std::vector<unsigned char>& bytes, TiffWriter& writer,
              IfdKind kind, std::uint32_t width, std::uint32_t height, std::uint32_t exifAt, std::uint32_t gpsAt,
              std::uint32_t interoperabilityAt) {
    writer.u16(offset, static_cast<std::uint32_t>(ifd.size()));
    std::size_t values = offset + 2 + 12 * ifd.size() + 4;
    for (std::size_t i = 0; i < ifd.size(); ++i) {
        const Entry& entry = ifd[i];
        std::size_t at = offset + 2 + 12 * i;
        writer.u16(at, entry.tag);
        writer.u16(at + 2, entry.type);
        writer.u32(at + 4, entry.count);
        std::optional<std::uint32_t> size = ownSize(entry.tag, kind, width, height);
        if (size) {
            setNumber(writer, bytes, at, entry.type, *size);
        } else if (isSubIfdLink(entry.tag)) {
            writer.u32(at + 8, entry.tag == tiff_tag::kExifIfd ? exifAt
                               : entry.tag == tiff_tag::kGpsIfd ? gpsAt
                                                                : interoperabilityAt);
        } else if (entry.value.size() <= 4) {
            std::copy(entry.value.begin(), entry.value.end(), bytes.begin() + at + 8);
        } else {
            writer.u32(at + 8, static_cast<std::uint32_t>(values));
            std::copy(entry.value.begin(), entry.value.end(), bytes.begin() + values);
            values += valueBytes(entry);
        }
    }
    writer.u32(offset + 2 + 12 * ifd.size(), 0);
}

// IFD0 right after the header, then the Exif IFD, its Interoperability IFD
// and the GPS IFD, each followed by its values.
std::vector<unsigned char> laidOut(Description& description, bool bigEndian, std::uint32_t width,
                                   std::uint32_t height) {
    keepDescription(description.main, IfdKind::Main, width, height);
    for (std::optional<Ifd>* sub : {&description.exif, &description.gps, &description.interoperability})
        if (*sub) keepDescription(**sub, sub == &description.exif ? IfdKind::Exif : IfdKind::Other, width, height);
    std::size_t mainAt = 8;
    std::size_t exifAt = mainAt + ifdBytes(description.main);
    std::size_t interoperabilityAt = exifAt + (description.exif ? ifdBytes(*description.exif) : 0);
    std::size_t gpsAt = interoperabilityAt + (description.interoperability ? ifdBytes(*description.interoperability) : 0);
    std::size_t end = gpsAt + (description.gps ? ifdBytes(*description.gps) : 0);
    std::vector<unsigned char> bytes(end, 0);
    TiffWriter writer(bytes, bigEndian);
    bytes[0] = bytes[1] = bigEndian ? 'M' : 'I';
    writer.u16(2, 42);
    writer.u32(4, static_cast<std::uint32_t>(mainAt));
    auto write = [&](const Ifd& ifd, std::size_t at, IfdKind kind) {
        writeIfd(ifd, at, bytes, writer, kind, width, height, static_cast<std::uint32_t>(exifAt),
                 static_cast<std::uint32_t>(gpsAt), static_cast<std::uint32_t>(interoperabilityAt));
    };
    write(description.main, mainAt, IfdKind::Main);
    if (description.exif) write(*description.exif, exifAt, IfdKind::Exif);
    if (description.interoperability) write(*description.interoperability, interoperabilityAt, IfdKind::Other);
    if (description.gps) write(*description.gps, gpsAt, IfdKind::Other);
    return bytes;
}

// The source's own bytes with its size tags set where they hold one
// number: what a block gets that has nothing to leave out, or that cannot
// be laid out anew. The block is sound, so every offset read here fits.
std::vector<unsigned char> withOwnSize(const TiffReader& tiff, const unsigned char* data, std::size_t size,
                                       std::uint32_t width, std::uint32_t height) {
    std::vector<unsigned char> bytes(data, data + size);
    TiffWriter writer(bytes, tiff.bigEndian());
    auto setSizes = [&](std::uint32_t ifd, IfdKind kind) {
        std::uint32_t exifAt = 0;
        for (std::size_t i = 0, count = tiff.u16(ifd); i < count; ++i) {
            std::size_t at = ifd + 2 + i * 12;
            std::uint32_t tag = tiff.u16(at), type = tiff.u16(at + 2);
            std::optional<std::uint32_t> value = ownSize(tag, kind, width, height);
            if (value && holdsOneNumber(type, tiff.u32(at + 4))) setNumber(writer, bytes, at, type, *value);
            if (kind == IfdKind::Main && tag == tiff_tag::kExifIfd) exifAt = tiff.u32(at + 8);
        }
        return exifAt;
    };
    std::uint32_t exifAt = setSizes(tiff.u32(4), IfdKind::Main);
    if (exifAt != 0) setSizes(exifAt, IfdKind::Exif);
    return bytes;
}

}  // namespace

std::vector<unsigned char> exifForResizedCopy(const unsigned char* data, std::size_t size, std::uint32_t width,
                                              std::uint32_t height) {
    if (!isSoundExif(data, size)) return {};
    bool bigEndian = false;
    tiffByteOrder(data, size, bigEndian);
    TiffReader tiff(data, size, bigEndian);
    std::optional<Description> description = readDescription(tiff);
    std::uint32_t ifd0 = tiff.u32(4);
    bool hasIfd1 = tiff.u32(ifd0 + 2 + 12 * tiff.u16(ifd0)) != 0;
    if (description && hasWeight(*description, hasIfd1)) {
        std::vector<unsigned char> rebuilt = laidOut(*description, bigEndian, width, height);
        if (rebuilt.size() <= size) return rebuilt;
    }
    // A sound block may still be tangled (an entry lying inside another's
    // value); where setting its sizes would break it, it stays as it is.
    std::vector<unsigned char> sized = withOwnSize(tiff, data, size, width, height);
    if (isSoundExif(sized.data(), sized.size())) return sized;
    return std::vector<unsigned char>(data, data + size);
}
