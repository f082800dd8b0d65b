/*
 * Writes GIF89a files byte by byte from a description of their frames, and examines GIF files in
 * two independent ways. One has ImageMagick render the animation into raw RGBA files, which are
 * read back as full canvases; the other walks the stored blocks for delays, colour table sizes and
 * the loop count. Pixels and tables come from fixed arithmetic, so the same description gives the
 * same bytes on every run. The rendering path keeps a scratch folder and a call counter for the
 * life of the process, and throws when a file cannot be played.
 */
#include "images/gif_maker.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <stdlib.h>

#include "support/process.h"

namespace {

// Six plain colours that are easy to tell apart, then a spread computed modulo 256: entry 6 is
// 222, 74, 168. The factors are odd, so no two of the computed entries share a value in any
// channel.
struct PaletteTable {
    std::uint8_t colours[256][3];
    PaletteTable() {
        const std::uint8_t named[6][3] = {{255, 0, 255}, {255, 0, 0}, {0, 160, 0}, {0, 0, 255}, {255, 255, 255}, {0, 0, 0}};
        for (int i = 0; i < 256; ++i) {
            if (i < 6) std::memcpy(colours[i], named[i], 3);
            else {
                colours[i][0] = static_cast<std::uint8_t>(i * 37);
                colours[i][1] = static_cast<std::uint8_t>(i * 91 + 40);
                colours[i][2] = static_cast<std::uint8_t>(i * 13 + 90);
            }
        }
    }
};
const PaletteTable kTable;

// GIF stores its 16-bit numbers low byte first; higher bits are dropped.
void put16(std::vector<unsigned char>& out, unsigned value) {
    out.push_back(value & 0xFF);
    out.push_back((value >> 8) & 0xFF);
}

// LZW at a starting code size of 8 with a clear code after every two
// literals: the table never grows past 9-bit codes, so no decoder can read
// it another way.
std::vector<unsigned char> lzwStream(const std::vector<std::uint8_t>& indices) {
    std::vector<unsigned char> bytes;
    unsigned long bits = 0;
    int count = 0;
    // Codes are packed from the lowest bit up. At most 7 bits wait between calls, so the buffer
    // holds no more than 16 at a time.
    auto emit = [&](unsigned code) {
        bits |= static_cast<unsigned long>(code) << count;
        count += 9;
        while (count >= 8) {
            bytes.push_back(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    };
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // 256 is the clear code and 257 the end code. Indices 1, 2, 3 become 256 1 2 256 3 257:
        // six codes of 9 bits, 54 bits in 7 bytes.
        if (i % 2 == 0) emit(256);
        emit(indices[i]);
    }
    emit(257);
    if (count > 0) bytes.push_back(bits & 0xFF);
    std::vector<unsigned char> blocks;
    // The data is cut into sub-blocks of at most 255 bytes, each behind its length, with a zero
    // length as the end: 300 bytes become blocks of 255 and 45.
    for (std::size_t i = 0; i < bytes.size(); i += 255) {
        std::size_t n = std::min<std::size_t>(255, bytes.size() - i);
        blocks.push_back(static_cast<unsigned char>(n));
        blocks.insert(blocks.end(), bytes.begin() + i, bytes.begin() + i + n);
    }
    blocks.push_back(0);
    return blocks;
}

// A value of every byte from a seed and a position, spread like noise.
std::uint32_t seededValue(std::uint32_t seed, std::size_t position) {
    std::uint32_t x = seed * 0x9E3779B9u ^ static_cast<std::uint32_t>(position) * 0x85EBCA6Bu;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    return x >> 24;
}

// Later layers cover earlier ones: the fill, then the noise, then the seeded values, then the
// rectangles in their order, clipped at the frame's edges. With a seed the noise no longer shows.
std::vector<std::uint8_t> frameIndices(const MadeFrame& f) {
    std::vector<std::uint8_t> indices(std::size_t(f.width) * f.height, f.fill);
    if (f.noise)
        for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>(16 + (i * 7919 + i / 13) % 240);
    if (f.seed != 0)
        for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>(seededValue(f.seed, i));
    for (const MadeRect& r : f.rects)
        for (unsigned y = r.y; y < r.y + r.height && y < f.height; ++y)
            for (unsigned x = r.x; x < r.x + r.width && x < f.width; ++x) indices[std::size_t(y) * f.width + x] = r.index;
    return indices;
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

// Points at three bytes in the static table; the index wraps, so 256 gives the first colour again.
const std::uint8_t* madeColour(unsigned index) { return kTable.colours[index & 255]; }

std::vector<unsigned char> makeGif(const MadeGif& gif) {
    std::vector<unsigned char> out = {'G', 'I', 'F', '8', '9', 'a'};
    put16(out, gif.width);
    put16(out, gif.height);
    // The packed byte announces a global table of 256 entries, so exactly 768 bytes of colours
    // have to follow the two zeros for background and aspect ratio.
    out.insert(out.end(), {0xF7, 0, 0});
    for (const auto& colour : kTable.colours) out.insert(out.end(), colour, colour + 3);
    // Without a loop value the extension is left out altogether, which differs from a stored 0,
    // the value for endless looping.
    if (gif.loop) {
        const char* id = "NETSCAPE2.0";
        out.insert(out.end(), {0x21, 0xFF, 11});
        out.insert(out.end(), id, id + 11);
        out.insert(out.end(), {3, 1});
        put16(out, *gif.loop);
        out.push_back(0);
    }
    for (const MadeFrame& f : gif.frames) {
        out.insert(out.end(), {0x21, 0xF9, 4});
        // The disposal method sits in bits 2 to 4 and the transparency flag in bit 0: method 2
        // with transparency gives 9. When the flag is clear, the index written below has no
        // meaning.
        out.push_back(static_cast<unsigned char>((f.disposal & 7) << 2 | (f.transparent ? 1 : 0)));
        put16(out, f.delay);
        out.push_back(f.transparent ? *f.transparent : 0);
        out.push_back(0);
        out.push_back(0x2C);
        put16(out, f.left);
        put16(out, f.top);
        put16(out, f.width);
        put16(out, f.height);
        if (f.ownTable) {
            // Announces a local table of 256 entries. Its bytes use a seed derived from the
            // frame's, so they do not simply repeat the seeded pixel values.
            out.push_back(0x87);
            for (std::size_t i = 0; i < 256 * 3; ++i)
                out.push_back(static_cast<unsigned char>(seededValue(f.seed * 31 + 7, i)));
        } else {
            out.push_back(0);
        }
        // The minimum code size. It must stay 8, because lzwStream relies on it for its 9-bit
        // codes and for 256 and 257.
        out.push_back(8);
        std::vector<unsigned char> data = lzwStream(frameIndices(f));
        out.insert(out.end(), data.begin(), data.end());
    }
    out.push_back(0x3B);
    return out;
}

namespace {

std::vector<PlayedFrame> played(const std::string& unixPath, const std::string& selection, unsigned width,
                                unsigned height) {
    // The frames go to a folder of this process's own, never beside the
    // source: the shared corpus is read-only to the tests.
    static const std::string scratch = [] {
        char folder[] = "/tmp/pixmere-played-XXXXXX";
        return std::string(mkdtemp(folder) ? folder : "/tmp");
    }();
    // Numbers the output of each call, so that files of one call are not taken for those of
    // another.
    static int calls = 0;
    std::string raw = scratch + "/" + std::to_string(calls++);
    // The exclamation mark makes ImageMagick use exactly this size, whatever the aspect ratio.
    // Width 0 leaves the canvas size.
    std::string resize = width ? " -filter Triangle -resize " + std::to_string(width) + "x" + std::to_string(height) + "!" : "";
    std::string command = "convert " + quoted(unixPath + selection) + " -alpha set -background none -coalesce" + resize + " -depth 8 +adjoin " +
                          quoted("rgba:" + raw + "-%d") + " 2>/dev/null";
    if (runShell(command) != 0) throw std::runtime_error("ImageMagick cannot play " + unixPath);
    // Raw RGBA files carry no dimensions, so the canvas size is asked for separately. identify
    // prints a line per frame, and the first is enough.
    std::string size = "identify -format '%W %H\\n' " + quoted(unixPath) + " 2>/dev/null | head -1 > " + quoted(raw + ".size");
    runShell(size);
    unsigned canvasWidth = 0, canvasHeight = 0;
    if (FILE* f = std::fopen((raw + ".size").c_str(), "r")) {
        if (std::fscanf(f, "%u %u", &canvasWidth, &canvasHeight) != 2) canvasWidth = canvasHeight = 0;
        std::fclose(f);
    }
    std::remove((raw + ".size").c_str());
    std::vector<PlayedFrame> frames;
    // The frames are numbered from 0, and the first number without a file ends the list.
    for (int i = 0;; ++i) {
        std::ifstream in(raw + "-" + std::to_string(i), std::ios::binary);
        if (!in) break;
        PlayedFrame frame;
        frame.width = width ? width : canvasWidth;
        frame.height = width ? height : canvasHeight;
        frame.rgba.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // Four bytes per pixel: a 10 x 4 frame must have 160. This also catches a canvas size that
        // could not be read, as it is then 0 x 0.
        if (frame.rgba.size() != std::size_t(frame.width) * frame.height * 4)
            throw std::runtime_error("unexpected frame size in " + unixPath);
        frames.push_back(std::move(frame));
        std::remove((raw + "-" + std::to_string(i)).c_str());
    }
    return frames;
}

}  // namespace

std::vector<PlayedFrame> playedFrames(const std::string& unixPath, unsigned width, unsigned height) {
    return played(unixPath, "", width, height);
}

// Turns the exception for an unplayable file into an empty result, whereas playedFrames lets it
// through.
std::optional<PlayedFrame> playedFirstFrame(const std::string& unixPath) {
    try {
        std::vector<PlayedFrame> frames = played(unixPath, "[0]", 0, 0);
        if (!frames.empty()) return frames[0];
    } catch (const std::runtime_error&) {
    }
    return std::nullopt;
}

bool hasTransparency(const PlayedFrame& frame) {
    // Alpha is the fourth byte of each pixel. Anything below 255 counts, so partly transparent
    // pixels do too.
    for (std::size_t i = 3; i < frame.rgba.size(); i += 4)
        if (frame.rgba[i] != 255) return true;
    return false;
}

namespace {

std::vector<unsigned char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Walks the blocks on its own, not with the program's reader.
StoredGif storedGif(const std::string& unixPath) {
    std::vector<unsigned char> b = fileBytes(unixPath);
    StoredGif gif;
    if (b.size() > 10 && (b[10] & 0x80)) gif.globalEntries = 2u << (b[10] & 7);
    // The header and screen descriptor take 13 bytes, then come three per global colour: with 256
    // entries the first block is at 781.
    std::size_t pos = 13 + 3 * std::size_t(gif.globalEntries);
    // Held from a graphic control extension until the next image, then reset, so a frame without
    // an extension of its own reports 0.
    unsigned delay = 0;
    while (pos < b.size() && b[pos] != 0x3B) {
        if (b[pos] == 0x21) {
            if (pos + 5 < b.size() && b[pos + 1] == 0xF9) delay = b[pos + 4] | b[pos + 5] << 8;
            // Skips the introducer and label. Both branches leave the position at the first
            // sub-block length, where the shared loop below takes over.
            pos += 2;
        } else if (b[pos] == 0x2C && pos + 10 < b.size()) {
            unsigned packed = b[pos + 9];
            StoredFrame frame{delay, (packed & 0x80) ? 2u << (packed & 7) : 0u, 0};
            delay = 0;
            pos += 10 + 3 * std::size_t(frame.localEntries);
            if (pos < b.size()) frame.codeSize = b[pos];
            gif.frames.push_back(frame);
            ++pos;
        } else {
            // An unknown byte ends the walk, and the frames found up to there are returned.
            break;
        }
        while (pos < b.size() && b[pos] != 0) pos += 1 + b[pos];
        ++pos;
    }
    return gif;
}

std::vector<unsigned> storedDelays(const std::string& unixPath) {
    std::vector<unsigned> delays;
    for (const StoredFrame& frame : storedGif(unixPath).frames) delays.push_back(frame.delay);
    return delays;
}

// In hundredths of a second. Delays of 0 and 1 count as 10, as browsers play them: 0, 1 and 5 add
// up to 25.
unsigned playedTime(const std::vector<unsigned>& delays) {
    unsigned total = 0;
    for (unsigned delay : delays) total += delay <= 1 ? 10 : delay;
    return total;
}

std::optional<unsigned> storedLoop(const std::string& unixPath) {
    std::vector<unsigned char> b = fileBytes(unixPath);
    const char id[] = "NETSCAPE2.0";
    // Searches the bytes for the identifier instead of walking the blocks, and the first match
    // followed by 3 and 1 counts. The bound keeps the reads up to i + 14 inside the file; an empty
    // or unreadable file gives no value.
    for (std::size_t i = 0; i + 16 < b.size(); ++i)
        if (std::memcmp(b.data() + i, id, 11) == 0 && b[i + 11] == 3 && b[i + 12] == 1) return b[i + 13] | b[i + 14] << 8;
    return std::nullopt;
}
