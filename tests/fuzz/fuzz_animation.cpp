// libFuzzer target: one GIF from bytes through the animated road (every
// frame's checks, the drawing on the canvas, the resize of what changed, the
// shared and own colour tables, the merging and the LZW writer) and the
// first frame laid over white for a JPEG. Built by scripts/fuzz.
#include <FreeImage.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "gif/convert_gif.h"
#include "gif/gif_check.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FreeImage_Initialise(FALSE);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Small canvases and few frames keep a run to a millisecond or two, so
    // that the fuzzer spends its time on the frames' contents: a big canvas
    // only costs memory, the checks' bounds are tested elsewhere, and
    // FreeImage clears a 4 MB table to decode each frame.
    std::optional<GifStructure> gif = readGifStructure(data, size);
    if (!gif || std::size_t(gif->canvasWidth) * gif->canvasHeight > 256 * 256 || gif->frames.size() > 4) return 0;
    static const std::string output = "/dev/shm/pixmere-fuzz-animation-" + std::to_string(getpid());
    // The last byte picks the output kind and a width that shrinks or enlarges.
    bool toJpeg = size > 0 && (data[size - 1] & 1);
    int width = size > 0 && (data[size - 1] & 2) ? 96 : 24;
    convertGif(data, size, FinalDestination{output, toJpeg ? ImageKind::Jpeg : ImageKind::Gif}, true, width, 1, 3);
    std::remove(output.c_str());
    return 0;
}
