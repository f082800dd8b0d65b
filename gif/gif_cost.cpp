// gif/: the GIF road, a GIF checked, played, resized, given colours and written.
#include "gif/gif_cost.h"

#include <algorithm>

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

GifCost gifCost(const GifStructure& gif, std::size_t frames, unsigned width, unsigned height) {
    GifCost cost;
    unsigned long long canvas = static_cast<unsigned long long>(gif.canvasWidth) * gif.canvasHeight;
    unsigned long long output = static_cast<unsigned long long>(width) * height;
    frames = std::min(frames, gif.frames.size());
    for (std::size_t i = 0; i < frames; ++i) {
        // A frame changes its own rectangle and the one the frame before
        // it clears; the first one the whole output.
        unsigned long long changed = output;
        if (i > 0) {
            Area area = onCanvas(gif.frames[i], gif);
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
            changed = area.x1 > area.x0 && area.y1 > area.y0
                          ? reachedSpan(area.x0, area.x1, gif.canvasWidth, width) *
                                reachedSpan(area.y0, area.y1, gif.canvasHeight, height)
                          : 0;
        }
        cost.work += kFrameWork + canvas * kCanvasPixelWork + output * kOutputPixelWork + changed * kChangedPixelWork;
    }
    cost.bytes = canvas * kCanvasPixelBytes + (frames > 0 ? output * kOutputPixelBytes : 0);
    return cost;
}
