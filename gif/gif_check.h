// A GIF's structure read before FreeImage decodes any of it: FreeImage
// allocates every frame at the size its descriptor declares, trusts every
// rectangle, and gives up on a whole file for one damaged block. Pure C++,
// no FreeImage.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// A frame's declared pixels, and the canvas's, are bounded by this: a 15-byte
// descriptor can ask for 4 gigapixels. 64 megapixels is an 8000 x 8000
// canvas, 256 MiB at 32 bits a pixel.
constexpr unsigned long long kMaxGifCanvasPixels = 1ull << 26;

// Disposal methods as GIF stores them; 0 and the reserved 4 to 7 act as Leave.
enum class GifDisposal { Leave, RestoreBackground, RestorePrevious };

struct GifFrame {
    unsigned left = 0, top = 0, width = 0, height = 0;  // as declared
    unsigned delay = 0;                                   // hundredths of a second, as stored
    GifDisposal disposal = GifDisposal::Leave;
    bool hasTransparency = false;
    unsigned transparentIndex = 0;
    bool localTable = false;  // colours of its own
    bool interlaced = false;  // rows stored every eighth first, as GIF interlaces them
    // Where its image descriptor starts, its LZW data starts (the minimum
    // code size) and its data ends in the file.
    std::size_t start = 0, data = 0, end = 0;
};

struct GifStructure {
    // The canvas: the logical screen, grown to hold the first frame where
    // that frame reaches beyond it (as browsers grow it).
    unsigned canvasWidth = 0, canvasHeight = 0;
    // The NETSCAPE2.0 (or ANIMEXTS1.0) loop field; none when the file has none.
    std::optional<unsigned> loopCount;
    // Every frame whose data is whole, in order; the first damaged or cut
    // block ends the animation there, as browsers stop playing there.
    std::vector<GifFrame> frames;
    // The text of each comment extension before the first damaged block,
    // in order, as a copy carries them (the first 16, 65533 bytes of text
    // in all).
    std::vector<std::string> comments;
    // The signature, the screen descriptor and the global colour table: with
    // one frame's bytes and a trailer after them, a GIF of that frame alone.
    std::size_t headerSize = 0;
};

// The structure, or none when the file is not a GIF FreeImage can decode
// safely: no signature, no whole frame, no frame with pixels, a frame
// or a canvas beyond kMaxGifCanvasPixels.
std::optional<GifStructure> readGifStructure(const unsigned char* bytes, std::size_t size);

// True when the file's logical screen alone is beyond kMaxGifCanvasPixels:
// a picture too large to convert, not a damaged one.
bool declaresTooLargeScreen(const unsigned char* bytes, std::size_t size);
