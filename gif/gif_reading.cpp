// Each frame handed to FreeImage as a GIF of its own, decoded once and drawn
// by gif_player; the structure it trusts is gif_check's.
// Compiled without the Win32 macros, like every file that includes FreeImage.h.
#include "gif/gif_reading.h"

#include <FreeImage.h>

#include <vector>

#include "image_common/bitmap.h"
#include "image_common/bytes_loader.h"
#include "gif/lzw_reach.h"

namespace {

// The frame as a GIF of its own: the file's header and global colour table,
// the frame's descriptor and data, a trailer. FreeImage's multi-page reader
// scans the whole file again for every page it decodes, and gives up on a
// file for a damaged block anywhere; this way each frame is read once and
// FreeImage never meets a block the check did not pass. At 8 bits, so that
// its indices are bytes; no playback: FreeImage's own redraws every frame
// from the last whole one, and writes past its rows for a frame beyond the
// canvas.
Bitmap decodeFrame(const unsigned char* bytes, const GifStructure& gif, const GifFrame& frame,
                   std::vector<unsigned char>& alone) {
    alone.assign(bytes, bytes + gif.headerSize);
    alone.insert(alone.end(), bytes + frame.start, bytes + frame.end);
    alone.push_back(0x3B);
    return loadFromBytes(FIF_GIF, alone.data(), alone.size(), GIF_LOAD256);
}

}  // namespace

bool playGif(const unsigned char* bytes, const GifStructure& gif, std::size_t frameCount,
             const std::function<bool(std::size_t, const Canvas&, const CanvasArea&)>& shown) {
    GifPlayer player(gif);
    std::vector<unsigned char> alone;
    std::uint8_t palette[256][3];
    for (std::size_t i = 0; i < frameCount && i < gif.frames.size(); ++i) {
        const GifFrame& frame = gif.frames[i];
        FrameIndices decoded;
        Bitmap bitmap;
        if (frame.width > 0 && frame.height > 0) {
            bitmap = decodeFrame(bytes, gif, frame, alone);
            if (!bitmap || FreeImage_GetBPP(bitmap.get()) != 8 || FreeImage_GetWidth(bitmap.get()) != frame.width ||
                FreeImage_GetHeight(bitmap.get()) != frame.height)
                return false;
            const RGBQUAD* colours = FreeImage_GetPalette(bitmap.get());
            for (unsigned c = 0; c < 256; ++c) {
                palette[c][0] = colours[c].rgbRed;
                palette[c][1] = colours[c].rgbGreen;
                palette[c][2] = colours[c].rgbBlue;
            }
            // FreeImage keeps rows from the bottom up.
            decoded.indices = FreeImage_GetScanLine(bitmap.get(), frame.height - 1);
            decoded.pitch = -static_cast<std::ptrdiff_t>(FreeImage_GetPitch(bitmap.get()));
            decoded.palette = palette;
            // A frame whose data ends early draws only what it reaches; one
            // that draws nothing at all is shown as FreeImage decodes it.
            const std::size_t pixels = std::size_t(frame.width) * frame.height;
            const std::size_t reached = lzwPixelsReached(bytes, frame, pixels);
            if (reached > 0 && reached < pixels) decoded.reached = reached;
        }
        const Canvas& canvas = player.draw(frame, decoded);
        if (!shown(i, canvas, player.lastChange())) break;
    }
    return true;
}
