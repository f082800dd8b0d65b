// The work and memory a GIF's conversion will take, counted from its
// structure, and whether that passes the bounds (image_common/conversion_bounds.h).
// The rates are fitted by bench/run --gif-costs.
#include "gif/gif_cost.h"

#include <algorithm>

#include "gif/gif_encoder.h"

namespace {

// The output pixels a change of canvas pixels [from, to) can reach along
// one axis: the change scaled, and two pixels either side for the filter.
unsigned long long reachedSpan(unsigned long long from, unsigned long long to, unsigned long long canvas,
                               unsigned long long output) {
    unsigned long long first = from * output / canvas, last = (to * output + canvas - 1) / canvas;
    first = first > 2 ? first - 2 : 0;
    last = std::min(last + 2, output);
    return last > first ? last - first : 0;
}

// Compressed bytes a pixel (thousandths) from which a frame counts as noise.
constexpr unsigned long long kNoiseDensity = 500;

struct Area {
    unsigned long long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

Area onCanvas(const GifFrame& frame, const GifStructure& gif) {
    Area area{frame.left, frame.top, std::min<unsigned long long>(frame.left + frame.width, gif.canvasWidth),
              std::min<unsigned long long>(frame.top + frame.height, gif.canvasHeight)};
    area.x0 = std::min<unsigned long long>(area.x0, area.x1);
    area.y0 = std::min<unsigned long long>(area.y0, area.y1);
    return area;
}

}  // namespace

GifWorkCounts gifWorkCounts(const GifStructure& gif, std::size_t frames, unsigned width, unsigned height, bool toGif) {
    GifWorkCounts counts;
    unsigned long long canvas = static_cast<unsigned long long>(gif.canvasWidth) * gif.canvasHeight;
    unsigned long long output = static_cast<unsigned long long>(width) * height;
    frames = std::min(frames, gif.frames.size());
    for (std::size_t i = 0; i < frames; ++i) {
        const GifFrame& frame = gif.frames[i];
        // A frame changes its own rectangle and the one the frame before
        // it clears; the first one the whole canvas and output.
        unsigned long long source = canvas, changed = output;
        if (i > 0) {
            Area area = onCanvas(frame, gif);
            const GifFrame& before = gif.frames[i - 1];
            if (before.disposal != GifDisposal::Leave) {
                Area cleared = onCanvas(before, gif);
                if (cleared.x1 > cleared.x0 && cleared.y1 > cleared.y0) {
                    bool empty = area.x1 <= area.x0 || area.y1 <= area.y0;
                    area = empty ? cleared
                                 : Area{std::min(area.x0, cleared.x0), std::min(area.y0, cleared.y0),
                                        std::max(area.x1, cleared.x1), std::max(area.y1, cleared.y1)};
                }
            }
            bool any = area.x1 > area.x0 && area.y1 > area.y0;
            source = any ? (area.x1 - area.x0) * (area.y1 - area.y0) : 0;
            changed = any ? reachedSpan(area.x0, area.x1, gif.canvasWidth, width) *
                                reachedSpan(area.y0, area.y1, gif.canvasHeight, height)
                          : 0;
        }
        ++counts.frames;
        unsigned long long data = frame.end - frame.start;
        unsigned long long decoded = static_cast<unsigned long long>(frame.width) * frame.height;
        counts.dataBytes += data;
        // Compressed bytes a pixel, in thousandths, at most 1.5: a picture
        // of few colours takes a few hundredths of a byte a pixel, noise
        // a byte or more.
        unsigned long long density = decoded ? std::min<unsigned long long>(data * 1000 / decoded, 1500) : 0;
        // Colours of its own in the source, or noise's colours without end:
        // the copy most likely needs a table of its own.
        if ((frame.localTable || density >= kNoiseDensity) && counts.ownTables < kMostOwnTables)
            ++counts.ownTables;
        // A still's GIF is all new colours, blended by the resize: every
        // pixel is put on a table of Wu's colours, as noise's are.
        bool stillGif = toGif && gif.frames.size() == 1;
        counts.denseChangedPixels += stillGif ? changed : changed * density / 1000;
        counts.decodedPixels += decoded;
        counts.sourcePixels += source;
        if (frame.disposal == GifDisposal::RestorePrevious) counts.copiedPixels += canvas;
        counts.outputPixels += output;
        counts.changedPixels += changed;
    }
    return counts;
}

GifCost gifCost(const GifStructure& gif, std::size_t frames, unsigned width, unsigned height, bool toGif) {
    GifWorkCounts counts = gifWorkCounts(gif, frames, width, height, toGif);
    GifCost cost;
    cost.work = counts.frames * kFrameWork + counts.ownTables * kOwnTableWork + counts.dataBytes * kDataByteWork +
                counts.decodedPixels * kDecodedPixelWork + counts.sourcePixels * kSourcePixelWork +
                counts.copiedPixels * kCopiedPixelWork + counts.outputPixels * kOutputPixelWork +
                counts.changedPixels * kChangedPixelWork + counts.denseChangedPixels * kDenseChangedPixelWork;
    unsigned long long canvas = static_cast<unsigned long long>(gif.canvasWidth) * gif.canvasHeight;
    unsigned long long output = static_cast<unsigned long long>(width) * height;
    cost.bytes = canvas * kCanvasPixelBytes + (counts.frames > 0 ? output * kOutputPixelBytes : 0);
    return cost;
}
