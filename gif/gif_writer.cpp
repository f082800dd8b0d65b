// The GIF format's blocks in their order and the LZW code stream, with
// codes widened and the table cleared as decoders expect. What goes into
// each frame is gif_encoder's.
#include "gif/gif_writer.h"

#include <algorithm>

namespace {

void put16(std::vector<unsigned char>& out, unsigned value) {
    out.push_back(static_cast<unsigned char>(value & 0xFF));
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

// log2 of a table's size: the size field of a table is one less.
unsigned tableBits(const GifPalette& palette, bool transparentEntry = true) {
    unsigned bits = 1;
    while ((1u << bits) < palette.tableSize(transparentEntry)) ++bits;
    return bits;
}

// The table, padded with black to its size (1 << bits entries); colours
// kept blue, green, red.
void putTable(std::vector<unsigned char>& out, const GifPalette& palette, unsigned bits) {
    for (unsigned c = 0; c < (1u << bits); ++c) {
        if (c < palette.colours.size()) {
            const auto& colour = palette.colours[c];
            out.insert(out.end(), {colour[2], colour[1], colour[0]});
        } else {
            out.insert(out.end(), {0, 0, 0});
        }
    }
}

constexpr unsigned kMostCodes = 4096;  // 12-bit codes, as GIF allows

// Bytes as GIF stores data: sub-blocks of at most 255 bytes, then the block
// terminator.
void putSubBlocks(std::vector<unsigned char>& out, const unsigned char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; i += 255) {
        std::size_t n = std::min<std::size_t>(255, size - i);
        out.push_back(static_cast<unsigned char>(n));
        out.insert(out.end(), data + i, data + i + n);
    }
    out.push_back(0);
}

}  // namespace

// The string table of the LZW encoder: (prefix code, next index) -> code,
// open addressing. A generation number stamps each entry, so that clearing
// the table between frames and at a clear code costs nothing.
class LzwStringTable {
public:
    LzwStringTable() : slots_(kSlots) {}
    void clear() { ++generation_; }
    // The code of prefix + index, or -1 with `slot` set for an insert.
    int find(unsigned prefix, unsigned index, std::size_t& slot) const {
        std::uint32_t key = prefix << 8 | index;
        slot = (key * 2654435761u) >> (32 - kSlotBits);
        while (slots_[slot].generation == generation_) {
            if (slots_[slot].key == key) return slots_[slot].code;
            slot = (slot + 1) & (kSlots - 1);
        }
        return -1;
    }
    void insert(std::size_t slot, unsigned prefix, unsigned index, unsigned code) {
        slots_[slot] = Slot{prefix << 8 | index, static_cast<std::uint16_t>(code), generation_};
    }

private:
    static constexpr unsigned kSlotBits = 13;  // twice the codes: short probes
    static constexpr std::size_t kSlots = std::size_t(1) << kSlotBits;
    struct Slot {
        std::uint32_t key = 0;
        std::uint16_t code = 0;
        std::uint32_t generation = 0;
    };
    std::vector<Slot> slots_;
    std::uint32_t generation_ = 1;
};

namespace {

class CodeStream {
public:
    CodeStream(unsigned codeSize, std::vector<unsigned char>& bytes) : codeSize_(codeSize), bytes_(bytes) { reset(); }
    unsigned clearCode() const { return 1u << codeSize_; }
    unsigned endCode() const { return clearCode() + 1; }
    // Writes a code at the current width; the width grows once the next
    // code to be added no longer fits, as every GIF decoder expects.
    void put(unsigned code) {
        bits_ |= std::uint32_t(code) << count_;
        count_ += width_;
        while (count_ >= 8) {
            bytes_.push_back(static_cast<unsigned char>(bits_ & 0xFF));
            bits_ >>= 8;
            count_ -= 8;
        }
        if (next_ >= (1u << width_) && width_ < 12) ++width_;
    }
    // Adds the next code; false when the table is full and must be cleared.
    bool grow() {
        if (next_ >= kMostCodes - 1) return false;
        ++next_;
        return true;
    }
    unsigned next() const { return next_; }
    void reset() {
        width_ = codeSize_ + 1;
        next_ = endCode() + 1;
    }
    void flush() {
        if (count_ > 0) bytes_.push_back(static_cast<unsigned char>(bits_ & 0xFF));
        bits_ = 0;
        count_ = 0;
    }

private:
    unsigned codeSize_, width_ = 0, next_ = 0;
    std::uint32_t bits_ = 0;
    unsigned count_ = 0;
    std::vector<unsigned char>& bytes_;
};

// The LZW codes of one frame into `codes`; false once they pass maxBytes.
bool encodeLzw(const std::uint8_t* indices, std::size_t count, unsigned codeSize, LzwStringTable& table,
               std::vector<unsigned char>& codes, std::size_t maxBytes) {
    codes.reserve(std::min(count / 2 + 16, maxBytes));
    CodeStream stream(codeSize, codes);
    table.clear();
    stream.put(stream.clearCode());
    if (count > 0) {
        unsigned prefix = indices[0];
        for (std::size_t i = 1; i < count; ++i) {
            unsigned index = indices[i];
            std::size_t slot = 0;
            int code = table.find(prefix, index, slot);
            if (code >= 0) {
                prefix = static_cast<unsigned>(code);
                continue;
            }
            stream.put(prefix);
            if (codes.size() > maxBytes) return false;
            unsigned added = stream.next();
            if (stream.grow()) {
                table.insert(slot, prefix, index, added);
            } else {
                stream.put(stream.clearCode());
                stream.reset();
                table.clear();
            }
            prefix = index;
        }
        stream.put(prefix);
    }
    stream.put(stream.endCode());
    stream.flush();
    return codes.size() <= maxBytes;
}

// The codes as GIF stores them: the minimum code size, sub-blocks of at
// most 255 bytes, the block terminator; false past maxBytes in all.
bool writeLzw(const std::uint8_t* indices, std::size_t count, unsigned codeSize, LzwStringTable& table,
              std::vector<unsigned char>& out, std::size_t maxBytes) {
    if (out.size() > maxBytes) return false;
    std::size_t room = maxBytes - out.size();
    std::vector<unsigned char> codes;
    if (!encodeLzw(indices, count, codeSize, table, codes, room)) return false;
    std::size_t blocks = (codes.size() + 254) / 255;
    if (codes.size() + blocks + 2 > room) return false;
    // The file grows as a vector doubles, but never past its bound: a file
    // near it would otherwise hold twice the bound for a moment.
    std::size_t needed = out.size() + codes.size() + blocks + 2;
    if (needed > out.capacity()) out.reserve(std::min(std::max(needed, out.capacity() * 2), maxBytes));
    out.push_back(static_cast<unsigned char>(codeSize));
    putSubBlocks(out, codes.data(), codes.size());
    return true;
}

}  // namespace

bool writeLzwData(const std::uint8_t* indices, std::size_t count, unsigned codeSize, std::vector<unsigned char>& out,
                  std::size_t maxBytes) {
    LzwStringTable table;
    return writeLzw(indices, count, codeSize, table, out, maxBytes);
}

GifWriter::GifWriter(unsigned width, unsigned height, const GifPalette& global, std::optional<unsigned> loopCount,
                     std::size_t maxBytes, bool transparentEntry)
    : globalBits_(tableBits(global, transparentEntry)), maxBytes_(maxBytes), table_(std::make_unique<LzwStringTable>()) {
    const char* signature = "GIF89a";
    bytes_.assign(signature, signature + 6);
    put16(bytes_, width);
    put16(bytes_, height);
    // A global table; colour resolution 8 bits; no background colour or aspect.
    bytes_.push_back(static_cast<unsigned char>(0x80 | 0x70 | (globalBits_ - 1)));
    bytes_.insert(bytes_.end(), {0, 0});
    putTable(bytes_, global, globalBits_);
    if (loopCount) {
        const char* id = "NETSCAPE2.0";
        bytes_.insert(bytes_.end(), {0x21, 0xFF, 11});
        bytes_.insert(bytes_.end(), id, id + 11);
        bytes_.insert(bytes_.end(), {3, 1});
        put16(bytes_, std::min(*loopCount, 65535u));
        bytes_.push_back(0);
    }
}

void GifWriter::addComment(const std::string& text) {
    bytes_.insert(bytes_.end(), {0x21, 0xFE});
    putSubBlocks(bytes_, reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

bool GifWriter::add(const GifFrameToWrite& frame) {
    if (full_) return false;
    unsigned disposal = frame.disposal == GifDisposal::RestoreBackground ? 2
                        : frame.disposal == GifDisposal::RestorePrevious ? 3
                                                                         : 1;
    if (frame.control) {
        bytes_.insert(bytes_.end(), {0x21, 0xF9, 4});
        bytes_.push_back(static_cast<unsigned char>(disposal << 2 | (frame.transparentIndex ? 1 : 0)));
        put16(bytes_, std::min(frame.delay, 65535u));
        bytes_.push_back(static_cast<unsigned char>(frame.transparentIndex.value_or(0)));
        bytes_.push_back(0);
    }

    bytes_.push_back(0x2C);
    put16(bytes_, frame.left);
    put16(bytes_, frame.top);
    put16(bytes_, frame.width);
    put16(bytes_, frame.height);
    unsigned bits = 0;
    if (frame.local) {
        bits = tableBits(*frame.local);
        bytes_.push_back(static_cast<unsigned char>(0x80 | (bits - 1)));
        putTable(bytes_, *frame.local, bits);
    } else {
        bytes_.push_back(0);
        bits = globalBits_;
    }
    // GIF's smallest code size is 2, even for a table of two entries.
    if (!writeLzw(frame.indices, std::size_t(frame.width) * frame.height, std::max(bits, 2u), *table_, bytes_,
                  maxBytes_)) {
        full_ = true;
        bytes_ = std::vector<unsigned char>();
        return false;
    }
    return true;
}

GifWriter::~GifWriter() = default;
GifWriter::GifWriter(GifWriter&&) noexcept = default;
GifWriter& GifWriter::operator=(GifWriter&&) noexcept = default;

std::vector<unsigned char> GifWriter::finish() {
    if (full_ || bytes_.size() + 1 > maxBytes_) return {};
    bytes_.push_back(0x3B);
    return std::move(bytes_);
}
