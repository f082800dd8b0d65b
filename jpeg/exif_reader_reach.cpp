// Mirrors FreeImage 3.18's Source/Metadata/Exif.cpp (jpeg_read_exif_dir,
// processMakerNote, processCanonMakerNoteTag and the thumbnail read after
// the IFD walk): where it reads, with its own bound tests, and where those
// tests leave a read outside the block. Every sum here is taken in 64 bits.
#include "jpeg/exif_reader_reach.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "jpeg/tiff_bytes.h"

namespace {

// A walk through MakerNotes that visits more IFDs than this is not proved:
// FreeImage's own guard against loops keys IFDs by 16 bits of their address,
// so only a bound on our side keeps this walk short.
constexpr int kMaxWalkedIfds = 256;
// Previews nested deeper than this are not followed.
constexpr int kMaxPreviewDepth = 2;
// FreeImage compares up to 22 bytes of a MakerNote against makers'
// signatures ("KYOCERA" and 15 more), whatever the MakerNote's length.
constexpr std::uint64_t kSignatureBytes = 22;
// FreeImage's field types 1 to 12; a larger type stops its reading of an IFD.
constexpr std::uint32_t kLastReadType = 12;

// Canon MakerNote tags whose values FreeImage reads as arrays of 16-bit
// numbers, whatever their type says.
bool isCanonArrayTag(std::uint32_t tag) {
    return tag == 0x01 || tag == 0x02 || tag == 0x04 || tag == 0x12 || tag == 0xA0 || tag == 0xE0;
}

// What FreeImage makes of a MakerNote: where its IFD starts (relative to
// the MakerNote's value) and whether it is Canon's; nullopt where it reads
// the MakerNote as a plain value.
struct MakerNoteIfd {
    std::uint32_t start;
    bool canon;
};

bool startsWith(const unsigned char* bytes, const char* signature, std::size_t length) {
    return std::memcmp(bytes, signature, length) == 0;
}

// FreeImage_strnicmp(literal, make, length) == 0: the make, up to its end,
// begins with the literal's first `length` letters, case aside.
bool makeIs(const std::optional<std::string>& make, const char* literal, std::size_t length) {
    if (!make || make->size() < length) return false;
    for (std::size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>((*make)[i])) != std::tolower(static_cast<unsigned char>(literal[i])))
            return false;
    return true;
}

bool isSigmaSignature(const unsigned char* p) { return startsWith(p, "SIGMA\0\0\0", 8) || startsWith(p, "FOVEON\0\0", 8); }

// processMakerNote's choice, branch for branch in its order.
std::optional<MakerNoteIfd> makerNoteIfd(const TiffReader& tiff, std::size_t value,
                                         const std::optional<std::string>& make) {
    const unsigned char* p = tiff.at(value);
    if (startsWith(p, "OLYMP\0\1", 7) || startsWith(p, "OLYMP\0\2", 7) || startsWith(p, "EPSON", 5) ||
        startsWith(p, "AGFA", 4))
        return MakerNoteIfd{8, false};
    if (startsWith(p, "OLYMPUS\0II\3\0", 12)) return std::nullopt;
    if (startsWith(p, "Nikon", 5)) {
        if (p[6] == 1) return MakerNoteIfd{8, false};
        if (p[6] == 2) return MakerNoteIfd{18, false};
        return std::nullopt;
    }
    if (makeIs(make, "NIKON", 5)) return MakerNoteIfd{0, false};
    if (makeIs(make, "Canon", 5)) return MakerNoteIfd{0, true};
    if (makeIs(make, "Casio", 5)) return MakerNoteIfd{startsWith(p, "QVC\0\0\0", 6) ? 6u : 0u, false};
    if (startsWith(p, "FUJIFILM", 8) || makeIs(make, "Fujifilm", 8)) return MakerNoteIfd{tiff.u32(value + 8), false};
    if (startsWith(p, "KYOCERA            \0\0\0", 22)) return MakerNoteIfd{22, false};
    if (makeIs(make, "Minolta", 7)) return MakerNoteIfd{0, false};
    if (startsWith(p, "Panasonic\0\0\0", 12)) return MakerNoteIfd{12, false};
    if (makeIs(make, "LEICA", 5)) return std::nullopt;
    if (makeIs(make, "Pentax", 6) || makeIs(make, "Asahi", 5))
        return MakerNoteIfd{startsWith(p, "AOC\0", 4) ? 6u : 0u, false};
    if (startsWith(p, "SONY CAM \0\0\0", 12) || startsWith(p, "SONY DSC \0\0\0", 12)) return MakerNoteIfd{12, false};
    if (isSigmaSignature(p)) return MakerNoteIfd{10, false};
    return std::nullopt;
}

// One entry as FreeImage reads it: the type it knows, the value's bytes and
// where they lie (inline in the entry or at an offset it has bound-tested).
struct ReadEntry {
    std::uint32_t tag, type, count;
    std::uint64_t length;
    std::size_t value;
};

enum class EntryRead { Read, Skipped, EndsIfd };

EntryRead readEntry(const TiffReader& tiff, std::size_t size, std::size_t at, ReadEntry& entry) {
    entry.tag = tiff.u16(at);
    entry.type = tiff.u16(at + 2);
    entry.count = tiff.u32(at + 4);
    // (tag_type - 1) >= EXIF_NUM_FORMATS in int: type 0 passes, with width 0.
    if (entry.type > kLastReadType) return EntryRead::EndsIfd;
    std::uint64_t width = tiffTypeSize(entry.type);
    entry.length = width * entry.count;
    if (entry.length > 0xFFFFFFFFu) return EntryRead::Skipped;
    if (entry.length <= 4) {
        entry.value = at + 8;
        return EntryRead::Read;
    }
    std::uint32_t offset = tiff.u32(at + 8);
    if (offset > size || entry.length > size - offset) return EntryRead::Skipped;
    entry.value = offset;
    return EntryRead::Read;
}

// The ways FreeImage's reader can go, for a block it reads.
class ReaderWalk {
public:
    ReaderWalk(const TiffReader& tiff, std::size_t size) : tiff_(tiff), size_(size) {}

    // Every Make value FreeImage may hold when it meets a MakerNote: none
    // yet, or one of IFD0's Make tags; false where one is not text (FreeImage
    // compares it as a string that ends with a zero only text is given).
    bool readMakes(std::size_t ifd0) {
        makes_ = {std::nullopt};
        modelsLongEnough_ = true;
        for (std::size_t i = 0, count = tiff_.u16(ifd0); i < count; ++i) {
            std::size_t at = ifd0 + 2 + 12 * i;
            std::uint32_t tag = tiff_.u16(at);
            if (tag != tiff_tag::kMake && tag != tiff_tag::kModel) continue;
            ReadEntry entry;
            if (readEntry(tiff_, size_, at, entry) != EntryRead::Read) continue;
            if (entry.type != tiff_type::kAscii) return false;
            const unsigned char* text = tiff_.at(entry.value);
            if (tag == tiff_tag::kMake) makes_.emplace_back(std::string(text, std::find(text, text + entry.length, 0)));
            // A Sigma MakerNote has FreeImage compare 10 bytes of the Model.
            if (tag == tiff_tag::kModel && entry.count < 9) modelsLongEnough_ = false;
        }
        return true;
    }

    // A MakerNote of the description whose value lies at `value`: proved
    // when, for every Make FreeImage may hold, the IFDs it walks from there
    // read inside the block.
    bool makerNoteProved(std::size_t value) {
        seen_.clear();
        walked_ = 0;
        return makerNoteWalked(value);
    }

private:
    bool makerNoteWalked(std::size_t value) {
        if (value + kSignatureBytes > size_) return false;
        if (isSigmaSignature(tiff_.at(value)) && !modelsLongEnough_) return false;
        for (const std::optional<std::string>& make : makes_) {
            std::optional<MakerNoteIfd> ifd = makerNoteIfd(tiff_, value, make);
            if (!ifd || ifd->start >= size_) continue;  // read as a plain value
            if (!ifdProved(std::uint64_t(value) + ifd->start, ifd->canon)) return false;
        }
        return true;
    }

    // An IFD FreeImage walks at `offset`, its entries, and every IFD and
    // MakerNote they lead to.
    bool ifdProved(std::uint64_t offset, bool canon) {
        if (!seen_.insert({offset, canon}).second) return true;
        if (++walked_ > kMaxWalkedIfds) return false;
        if (offset + 2 > size_) return false;  // the count is read untested
        std::uint64_t count = tiff_.u16(static_cast<std::size_t>(offset));
        // FreeImage skips an IFD when offset + 12 x count passes the end,
        // which leaves the last entry's final two bytes untested.
        if (offset + 12 * count > size_) return true;
        if (offset + 2 + 12 * count > size_) return false;
        for (std::uint64_t i = 0; i < count; ++i) {
            ReadEntry entry;
            EntryRead read = readEntry(tiff_, size_, static_cast<std::size_t>(offset + 2 + 12 * i), entry);
            if (read == EntryRead::EndsIfd) break;
            if (read == EntryRead::Skipped) continue;
            if (isSubIfdLink(entry.tag)) {
                // Read as four bytes from the value, inline or not.
                std::uint32_t link = tiff_.u32(entry.value);
                if (link < size_) {
                    if (!ifdProved(link, false)) return false;
                    continue;
                }
            }
            if (entry.tag == tiff_tag::kMakerNote && !makerNoteWalked(entry.value)) return false;
            // Canon's array tags are read as count 16-bit numbers from a
            // copy of count x width bytes.
            if (canon && isCanonArrayTag(entry.tag) && entry.count > 0 && tiffTypeSize(entry.type) < 2) return false;
        }
        return true;
    }

    const TiffReader& tiff_;
    std::size_t size_;
    std::vector<std::optional<std::string>> makes_;
    bool modelsLongEnough_ = true;
    std::set<std::pair<std::uint64_t, bool>> seen_;
    int walked_ = 0;
};

// The IFDs of the description as the soundness check proved them: IFD0 and
// the sub-IFDs its links lead to, each once.
void descriptionIfds(const TiffReader& tiff, std::size_t ifd, std::vector<std::size_t>& ifds) {
    if (std::find(ifds.begin(), ifds.end(), ifd) != ifds.end()) return;
    ifds.push_back(ifd);
    for (std::size_t i = 0, count = tiff.u16(ifd); i < count; ++i) {
        std::size_t at = ifd + 2 + 12 * i;
        std::uint32_t link = tiff.u32(at + 8);
        if (isSubIfdLink(tiff.u16(at)) && link != 0) descriptionIfds(tiff, link, ifds);
    }
}

// The thumbnail read after the walk: IFD1's entries up to FreeImage's own
// test, then the JPEG at JPEGInterchangeFormat, which FreeImage decodes
// after a 32-bit test of offset + length that wraps.
bool previewProved(const TiffReader& tiff, std::size_t size, std::size_t ifd0, int depth, PreviewCheck previewFits) {
    std::uint32_t ifd1 = tiff.u32(ifd0 + 2 + 12 * tiff.u16(ifd0));
    if (ifd1 == 0 || ifd1 >= size) return true;
    if (std::uint64_t(ifd1) + 2 > size) return false;
    std::uint32_t offset = 0, length = 0;
    for (std::uint64_t i = 0, count = tiff.u16(ifd1); i < count; ++i) {
        std::uint64_t at = ifd1 + 2 + 12 * i;
        if (at + 12 >= size) break;  // FreeImage stops here
        std::uint32_t tag = tiff.u16(static_cast<std::size_t>(at));
        if (tag == tiff_tag::kThumbnailOffset) offset = tiff.u32(static_cast<std::size_t>(at + 8));
        if (tag == tiff_tag::kThumbnailLength) length = tiff.u32(static_cast<std::size_t>(at + 8));
    }
    if (offset == 0 || length == 0) return true;
    if (std::uint32_t(offset + length) > size) return true;  // FreeImage's own test holds
    if (std::uint64_t(offset) + length > size) return false;  // the sum wrapped
    if (depth >= kMaxPreviewDepth) return false;
    // FreeImage decodes whatever is there, whole: bytes that are no JPEG
    // end in libjpeg's error at the first marker, anything else must be a
    // JPEG the checks let through unchanged, and cheap beside its photo.
    bool startsAsJpeg = length >= 2 && tiff.at(offset)[0] == 0xFF && tiff.at(offset)[1] == 0xD8;
    return !startsAsJpeg || previewFits(tiff.at(offset), length, depth + 1);
}

}  // namespace

UnprovedParts unprovedParts(const unsigned char* data, std::size_t size, int depth, PreviewCheck previewFits) {
    UnprovedParts parts;
    bool bigEndian = false;
    if (!tiffByteOrder(data, size, bigEndian)) return parts;
    TiffReader tiff(data, size, bigEndian);
    std::size_t ifd0 = tiff.u32(4);
    parts.preview = !previewProved(tiff, size, ifd0, depth, previewFits);
    std::vector<std::size_t> ifds;
    descriptionIfds(tiff, ifd0, ifds);
    ReaderWalk walk(tiff, size);
    bool makesRead = walk.readMakes(ifd0);
    for (std::size_t ifd : ifds) {
        for (std::size_t i = 0, count = tiff.u16(ifd); i < count; ++i) {
            std::size_t at = ifd + 2 + 12 * i;
            ReadEntry entry;
            if (tiff.u16(at) != tiff_tag::kMakerNote || readEntry(tiff, size, at, entry) != EntryRead::Read) continue;
            if (!makesRead || !walk.makerNoteProved(entry.value)) parts.makerNotes.push_back({ifd, at});
        }
    }
    return parts;
}

void unlinkParts(std::vector<unsigned char>& bytes, const UnprovedParts& parts) {
    bool bigEndian = bytes[0] == 'M';
    TiffReader tiff(bytes.data(), bytes.size(), bigEndian);
    TiffWriter writer(bytes, bigEndian);
    std::size_t ifd0 = tiff.u32(4);
    if (parts.preview) writer.u32(ifd0 + 2 + 12 * tiff.u16(ifd0), 0);
    // The last entries first, so that the offsets of those before stay true.
    std::vector<UnprovedParts::Entry> entries = parts.makerNotes;
    std::sort(entries.begin(), entries.end(),
              [](const UnprovedParts::Entry& a, const UnprovedParts::Entry& b) { return a.entry > b.entry; });
    for (const UnprovedParts::Entry& entry : entries) {
        std::size_t count = tiff.u16(entry.ifd);
        // The next link moves up with the entries where it lies in the block
        // (a sub-IFD's may not; no reader follows it).
        std::size_t end = entry.ifd + 2 + 12 * count;
        if (end + 4 <= bytes.size()) end += 4;
        std::copy(bytes.begin() + entry.entry + 12, bytes.begin() + end, bytes.begin() + entry.entry);
        writer.u16(entry.ifd, static_cast<std::uint32_t>(count - 1));
    }
}
