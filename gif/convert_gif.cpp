// gif/: the GIF road, a GIF checked, played, resized, given colours and written.
// Compiled without the Win32 macros, like every file that includes FreeImage.h.
#include "gif/convert_gif.h"

#include <FreeImage.h>

#include <optional>
#include <utility>

#include "picture/bitmap.h"
#include "gif/canvas_resize.h"
#include "gif/gif_check.h"
#include "gif/gif_cost.h"
#include "gif/gif_encoder.h"
#include "gif/gif_reading.h"
#include "picture/save_output.h"
#include "rules/target_size.h"

namespace {

// A picture with no transparent pixel is resized as every still picture
// is; a JPEG of it is saved as photos are, a GIF on this road's own
// colours and writer, with the source's delay and loop block if it has them.
bool saveOpaque(const Canvas& canvas, const GifStructure& gif, std::size_t sourceBytes,
                const FinalDestination& destination, const TargetSize& size, int qualityLevel) {
    Bitmap picture = opaqueBitmap(canvas);
    Bitmap rescaled(picture ? FreeImage_Rescale(picture.get(), size.width, size.height, FILTER_BILINEAR) : nullptr);
    if (!rescaled) return false;
    if (destination.kind != ImageKind::Gif) return saveJpeg(picture.get(), rescaled.get(), destination.path, qualityLevel);
    Canvas resized = canvasOf(rescaled.get());
    std::vector<unsigned char> encoded = encodeStillGif(resized, gif.frames[0].delay, gif.loopCount);
    // Shrinking blends a small still's few colours into new ones, and a
    // table of them can cost more than the whole source: on the source's
    // own colours instead, as gifsicle resizes, the copy is no larger.
    if (encoded.size() > sourceBytes) {
        if (std::optional<Canvas> mapped = onColoursOf(canvas, resized)) {
            std::vector<unsigned char> smaller = encodeStillGif(*mapped, gif.frames[0].delay, gif.loopCount);
            if (!smaller.empty() && smaller.size() < encoded.size()) encoded = std::move(smaller);
        }
    }
    return writeEncoded(encoded.data(), encoded.size(), destination.path);
}

}  // namespace

bool convertGif(const unsigned char* bytes, std::size_t size, const FinalDestination& destination, bool keepAspectRatio,
                int width, int height, int qualityLevel) {
    std::optional<GifStructure> gif = readGifStructure(bytes, size);
    if (!gif) return false;
    std::optional<TargetSize> target = targetSize(keepAspectRatio, width, height, gif->canvasWidth, gif->canvasHeight);
    if (!target || !isEncodableSize(*target)) return false;
    unsigned targetWidth = static_cast<unsigned>(target->width), targetHeight = static_cast<unsigned>(target->height);
    bool toGif = destination.kind == ImageKind::Gif;
    // A JPEG shows the first frame as it plays; a GIF holds them all.
    std::size_t frames = toGif ? gif->frames.size() : 1;
    if (!gifCost(*gif, frames, targetWidth, targetHeight).acceptable()) return false;

    GifEncoder encoder(targetWidth, targetHeight, gif->loopCount);
    bool added = true;
    // Each frame resized where it changed the canvas only: a frame costs
    // what it changes, not the whole picture.
    Canvas resized;
    auto addFrame = [&](std::size_t index, const Canvas& shown, const CanvasArea& changed) {
        if (resized.width == 0)
            resized = resizedForGif(shown, targetWidth, targetHeight);
        else
            resizeChangedPart(shown, changed, resized);
        added = encoder.add(resized, gif->frames[index].delay);
        return added;
    };
    if (frames == 1) {
        Canvas first;
        if (!playGif(bytes, *gif, 1, [&](std::size_t, const Canvas& shown, const CanvasArea&) {
                first = shown;
                return false;
            }))
            return false;
        if (!first.hasTransparency()) return saveOpaque(first, *gif, size, destination, *target, qualityLevel);
        if (!toGif) {
            Bitmap white = resizedOverWhite(first, targetWidth, targetHeight);
            return white && saveJpeg(white.get(), white.get(), destination.path, qualityLevel);
        }
        addFrame(0, first, CanvasArea{0, 0, first.width, first.height});
    } else if (!playGif(bytes, *gif, frames, addFrame)) {
        return false;
    }
    if (!added) return false;
    std::vector<unsigned char> encoded = encoder.finish();
    return writeEncoded(encoded.data(), encoded.size(), destination.path);
}
