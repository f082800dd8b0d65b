// Every block of a GIF walked before FreeImage decodes any: sizes, tables,
// extensions and sub-block chains, each bounded by the bytes there are.
// What the structure will cost is gif_cost's.
#include "gif/gif_check.h"

#include <algorithm>
#include <cstring>

namespace {

unsigned littleEndian16(const unsigned char* p) { return p[0] | (p[1] << 8); }

// Position after the sub-blocks starting at pos, or size + 1 when they run
// past the end.
std::size_t skipSubBlocks(const unsigned char* bytes, std::size_t size, std::size_t pos) {
    while (pos < size) {
        std::size_t length = bytes[pos];
        if (length == 0) return pos + 1;
        pos += 1 + length;
    }
    return size + 1;
}

std::size_t colourTableBytes(unsigned flags) { return (flags & 0x80) ? 3u << ((flags & 7) + 1) : 0; }

// What a graphic control extension says of the image that follows it.
struct Control {
    unsigned delay = 0;
    GifDisposal disposal = GifDisposal::Leave;
    bool hasTransparency = false;
    unsigned transparentIndex = 0;
};

Control readControl(const unsigned char* block) {
    Control control;
    unsigned packed = block[1];
    unsigned disposal = (packed >> 2) & 7;
    control.disposal = disposal == 2 ? GifDisposal::RestoreBackground
                       : disposal == 3 ? GifDisposal::RestorePrevious
                                       : GifDisposal::Leave;
    control.delay = littleEndian16(block + 2);
    control.hasTransparency = (packed & 1) != 0;
    control.transparentIndex = block[4];
    return control;
}

bool isLoopExtension(const unsigned char* block, std::size_t available) {
    return available >= 12 && block[0] == 11 &&
           (std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0 || std::memcmp(block + 1, "ANIMEXTS1.0", 11) == 0);
}

// LZW codes are at most 12 bits; a larger starting size is no GIF a
// browser decodes.
constexpr unsigned kMaxLzwMinimumCodeSize = 11;

// A file of nothing but comment extensions would otherwise be held, and
// written again, a few bytes each: a copy carries the first few, as much
// text as a photo's comment segment holds.
constexpr std::size_t kMostCarriedComments = 16;
constexpr std::size_t kMostCarriedCommentBytes = 65533;

// The data of a chain of sub-blocks, `available` bytes with their sizes
// and the terminator (skipSubBlocks proved them whole).
std::string subBlockText(const unsigned char* chain, std::size_t available) {
    std::string text;
    for (std::size_t at = 0; at < available && chain[at] != 0; at += 1 + chain[at])
        text.append(reinterpret_cast<const char*>(chain + at + 1), chain[at]);
    return text;
}

}  // namespace

std::optional<GifStructure> readGifStructure(const unsigned char* bytes, std::size_t size) {
    if (size < 13 || (std::memcmp(bytes, "GIF87a", 6) != 0 && std::memcmp(bytes, "GIF89a", 6) != 0)) return {};
    GifStructure gif;
    unsigned screenWidth = littleEndian16(bytes + 6);
    unsigned screenHeight = littleEndian16(bytes + 8);
    std::size_t pos = 13 + colourTableBytes(bytes[10]);
    gif.headerSize = std::min(pos, size);
    Control control;
    std::size_t carriedText = 0;
    // Anything cut or unknown ends the reading; the whole frames before it stay.
    while (pos < size && bytes[pos] != 0x3B) {
        if (bytes[pos] == 0x21) {
            if (pos + 2 >= size) break;
            std::size_t end = skipSubBlocks(bytes, size, pos + 2);
            if (end > size) break;
            const unsigned char* block = bytes + pos + 2;
            std::size_t available = end - (pos + 2);
            if (bytes[pos + 1] == 0xF9 && block[0] >= 4 && available >= 5) control = readControl(block);
            if (bytes[pos + 1] == 0xFE && gif.comments.size() < kMostCarriedComments) {
                std::string text = subBlockText(block, available);
                if (carriedText + text.size() <= kMostCarriedCommentBytes) {
                    carriedText += text.size();
                    gif.comments.push_back(std::move(text));
                }
            }
            if (bytes[pos + 1] == 0xFF && !gif.loopCount && isLoopExtension(block, available) && available >= 16 &&
                block[12] == 3)
                gif.loopCount = littleEndian16(block + 14);
            pos = end;
        } else if (bytes[pos] == 0x2C) {
            if (pos + 10 > size) break;
            GifFrame frame;
            frame.left = littleEndian16(bytes + pos + 1);
            frame.top = littleEndian16(bytes + pos + 3);
            frame.width = littleEndian16(bytes + pos + 5);
            frame.height = littleEndian16(bytes + pos + 7);
            std::size_t data = pos + 10 + colourTableBytes(bytes[pos + 9]);
            if (data >= size || bytes[data] > kMaxLzwMinimumCodeSize) break;
            std::size_t end = skipSubBlocks(bytes, size, data + 1);
            if (end > size) break;
            if (static_cast<unsigned long long>(frame.width) * frame.height > kMaxGifCanvasPixels) return {};
            frame.delay = control.delay;
            frame.disposal = control.disposal;
            frame.hasTransparency = control.hasTransparency;
            frame.transparentIndex = control.transparentIndex;
            frame.localTable = (bytes[pos + 9] & 0x80) != 0;
            frame.interlaced = (bytes[pos + 9] & 0x40) != 0;
            frame.start = pos;
            frame.data = data;
            frame.end = end;
            control = Control{};
            gif.frames.push_back(frame);
            pos = end;
        } else {
            break;
        }
    }
    // A frame of no pixels draws nothing and keeps its delay, the first one
    // too, as browsers, gifsicle and PIL play it; a file of nothing else
    // has nothing to show.
    auto hasPixels = [](const GifFrame& frame) { return frame.width > 0 && frame.height > 0; };
    if (std::none_of(gif.frames.begin(), gif.frames.end(), hasPixels)) return {};
    const GifFrame& first = gif.frames[0];
    gif.canvasWidth = std::max(screenWidth, hasPixels(first) ? first.left + first.width : 0u);
    gif.canvasHeight = std::max(screenHeight, hasPixels(first) ? first.top + first.height : 0u);
    if (gif.canvasWidth == 0 || gif.canvasHeight == 0) return {};
    if (static_cast<unsigned long long>(gif.canvasWidth) * gif.canvasHeight > kMaxGifCanvasPixels) return {};
    return gif;
}

bool declaresTooLargeScreen(const unsigned char* bytes, std::size_t size) {
    if (size < 10 || std::memcmp(bytes, "GIF", 3) != 0) return false;
    unsigned long long width = bytes[6] | bytes[7] << 8, height = bytes[8] | bytes[9] << 8;
    return width * height > kMaxGifCanvasPixels;
}
