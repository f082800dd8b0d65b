// image/: the FreeImage boundary, one image checked, loaded, rescaled and encoded.
// Compiled without the Win32 macros, like every file that includes FreeImage.h.
#include "image/gif_encoder.h"

#include <FreeImage.h>

#include <algorithm>
#include <cstring>

#include "image/bitmap.h"
#include "image/canvas_resize.h"

namespace {

// Index 255 stays free when Wu's method reduces to 255 colours: it is the
// transparent one, named as such by the one zero in the transparency table.
constexpr unsigned kTransparentIndex = 255;

bool samePixel(const std::uint8_t* a, const std::uint8_t* b) {
    return (a[3] == 0 && b[3] == 0) || std::memcmp(a, b, 4) == 0;
}

// FreeImage's GIF writer ignores a tag of another type without a word.
void setAnimationTag(FIBITMAP* dib, const char* key, FREE_IMAGE_MDTYPE type, DWORD length, const void* value) {
    FITAG* tag = FreeImage_CreateTag();
    if (!tag) return;
    FreeImage_SetTagKey(tag, key);
    FreeImage_SetTagType(tag, type);
    FreeImage_SetTagCount(tag, 1);
    FreeImage_SetTagLength(tag, length);
    FreeImage_SetTagValue(tag, value);
    FreeImage_SetMetadata(FIMD_ANIMATION, dib, key, tag);
    FreeImage_DeleteTag(tag);
}
void setShort(FIBITMAP* dib, const char* key, unsigned value) {
    WORD word = static_cast<WORD>(value);
    setAnimationTag(dib, key, FIDT_SHORT, 2, &word);
}
void setLong(FIBITMAP* dib, const char* key, long value) {
    LONG number = static_cast<LONG>(value);
    setAnimationTag(dib, key, FIDT_LONG, 4, &number);
}
void setByte(FIBITMAP* dib, const char* key, unsigned value) {
    BYTE byte = static_cast<BYTE>(value);
    setAnimationTag(dib, key, FIDT_BYTE, 1, &byte);
}

// Wu's method sees only drawn colours: each undrawn pixel takes the colour
// of the drawn one before it, so the palette is spent on what is shown.
Canvas withUndrawnFilled(const Canvas& drawn) {
    Canvas filled = drawn;
    const std::uint8_t* last = nullptr;
    for (std::size_t i = 0; i < filled.pixels.size() && !last; i += 4)
        if (filled.pixels[i + 3] != 0) last = drawn.pixels.data() + i;
    for (std::size_t i = 0; i < filled.pixels.size(); i += 4) {
        if (filled.pixels[i + 3] != 0) last = drawn.pixels.data() + i;
        else std::memcpy(filled.pixels.data() + i, last, 3);
    }
    return filled;
}

// The frame at 8 bits: 256 colours by Wu's method as every output has had,
// or 255 and the transparent index where the frame leaves pixels undrawn.
Bitmap indexedFrame(const Canvas& drawn) {
    if (!drawn.hasTransparency()) {
        Bitmap rgb = opaqueBitmap(drawn);
        return Bitmap(rgb ? FreeImage_ColorQuantize(rgb.get(), FIQ_WUQUANT) : nullptr);
    }
    bool anyDrawn = false;
    for (std::size_t i = 3; i < drawn.pixels.size() && !anyDrawn; i += 4) anyDrawn = drawn.pixels[i] != 0;
    Bitmap reduced;
    if (anyDrawn) {
        Bitmap rgb = opaqueBitmap(withUndrawnFilled(drawn));
        reduced.reset(rgb ? FreeImage_ColorQuantizeEx(rgb.get(), FIQ_WUQUANT, 255, 0, nullptr) : nullptr);
    } else {
        reduced.reset(FreeImage_Allocate(drawn.width, drawn.height, 8));
    }
    if (!reduced) return nullptr;
    for (unsigned y = 0; y < drawn.height; ++y) {
        BYTE* row = FreeImage_GetScanLine(reduced.get(), drawn.height - 1 - y);
        for (unsigned x = 0; x < drawn.width; ++x)
            if (drawn.at(x, y)[3] == 0) row[x] = kTransparentIndex;
    }
    RGBQUAD* palette = FreeImage_GetPalette(reduced.get());
    palette[kTransparentIndex] = RGBQUAD{0, 0, 0, 0};
    BYTE table[256];
    std::memset(table, 255, sizeof table);
    table[kTransparentIndex] = 0;
    FreeImage_SetTransparencyTable(reduced.get(), table, 256);
    return reduced;
}

}  // namespace

struct GifEncoder::State {
    FIMULTIBITMAP* multi = nullptr;
    ~State() {
        if (multi) FreeImage_CloseMultiBitmap(multi, 0);
    }
};

GifEncoder::GifEncoder(unsigned width, unsigned height, std::optional<unsigned> loopCount)
    : state_(new State), width_(width), height_(height), loopCount_(loopCount), shown_(width, height) {
    // No file name: the animation is built and encoded in memory, and
    // reaches the disk through the whole-or-absent write like every output.
    state_->multi = FreeImage_OpenMultiBitmap(FIF_GIF, "", TRUE, FALSE, TRUE, 0);
    failed_ = state_->multi == nullptr;
}

GifEncoder::~GifEncoder() = default;

void GifEncoder::clearUnder(const Rect& area) {
    for (unsigned y = area.y0; y < area.y1; ++y)
        std::memset(shown_.at(area.x0, y), 0, std::size_t(area.x1 - area.x0) * 4);
}

bool GifEncoder::add(const Canvas& frame, unsigned delay) {
    if (failed_ || frame.width != width_ || frame.height != height_) return false;
    if (!pending_ && pages_ == 0) {
        pending_ = Pending{Rect{0, 0, width_, height_}, frame, delay, GifDisposal::Leave};
        shown_ = frame;
        return true;
    }
    // A pixel that turns transparent cannot be drawn over what is shown:
    // the frame before clears its rectangle, grown to cover such pixels.
    Rect clear{width_, height_, 0, 0};
    for (unsigned y = 0; y < height_; ++y)
        for (unsigned x = 0; x < width_; ++x)
            if (shown_.at(x, y)[3] != 0 && frame.at(x, y)[3] == 0) {
                clear = Rect{std::min(clear.x0, x), std::min(clear.y0, y), std::max(clear.x1, x + 1),
                             std::max(clear.y1, y + 1)};
            }
    if (!clear.empty()) {
        Pending& last = *pending_;
        Rect grown{std::min(clear.x0, last.rect.x0), std::min(clear.y0, last.rect.y0),
                   std::max(clear.x1, last.rect.x1), std::max(clear.y1, last.rect.y1)};
        Canvas drawn(grown.x1 - grown.x0, grown.y1 - grown.y0);
        for (unsigned y = last.rect.y0; y < last.rect.y1; ++y)
            std::memcpy(drawn.at(last.rect.x0 - grown.x0, y - grown.y0), last.drawn.at(0, y - last.rect.y0),
                        std::size_t(last.rect.x1 - last.rect.x0) * 4);
        last.rect = grown;
        last.drawn = std::move(drawn);
        last.disposal = GifDisposal::RestoreBackground;
        clearUnder(grown);
    }
    if (!flush()) return false;

    Rect changed{width_, height_, 0, 0};
    for (unsigned y = 0; y < height_; ++y)
        for (unsigned x = 0; x < width_; ++x)
            if (!samePixel(shown_.at(x, y), frame.at(x, y)))
                changed = Rect{std::min(changed.x0, x), std::min(changed.y0, y), std::max(changed.x1, x + 1),
                               std::max(changed.y1, y + 1)};
    // A frame that changes nothing still holds its delay: one undrawn pixel.
    if (changed.empty()) changed = Rect{0, 0, 1, 1};
    Pending next{changed, Canvas(changed.x1 - changed.x0, changed.y1 - changed.y0), delay, GifDisposal::Leave};
    for (unsigned y = changed.y0; y < changed.y1; ++y)
        for (unsigned x = changed.x0; x < changed.x1; ++x)
            if (!samePixel(shown_.at(x, y), frame.at(x, y))) {
                std::memcpy(next.drawn.at(x - changed.x0, y - changed.y0), frame.at(x, y), 4);
                std::memcpy(shown_.at(x, y), frame.at(x, y), 4);
            }
    pending_ = std::move(next);
    return true;
}

bool GifEncoder::flush() {
    if (!pending_) return true;
    Pending frame = std::move(*pending_);
    pending_.reset();
    Bitmap indexed = indexedFrame(frame.drawn);
    if (!indexed) return !(failed_ = true);
    setShort(indexed.get(), "FrameLeft", frame.rect.x0);
    setShort(indexed.get(), "FrameTop", frame.rect.y0);
    // FreeImage writes hundredths of a second from milliseconds, dividing by 10.
    setLong(indexed.get(), "FrameTime", static_cast<long>(frame.delay) * 10);
    setByte(indexed.get(), "DisposalMethod", frame.disposal == GifDisposal::RestoreBackground ? 2 : 1);
    if (pages_ == 0) {
        // The screen, the global palette and the loop come from the first
        // page alone. Loop is one more than the NETSCAPE field, 0 for ever;
        // 1 writes no loop block at all.
        setShort(indexed.get(), "LogicalWidth", width_);
        setShort(indexed.get(), "LogicalHeight", height_);
        long loop = !loopCount_ ? 1 : *loopCount_ == 0 ? 0 : static_cast<long>(*loopCount_) + 1;
        setLong(indexed.get(), "Loop", loop);
    }
    FreeImage_AppendPage(state_->multi, indexed.get());
    if (FreeImage_GetPageCount(state_->multi) != ++pages_) failed_ = true;
    return !failed_;
}

std::vector<unsigned char> GifEncoder::finish() {
    std::vector<unsigned char> bytes;
    if (failed_ || !flush() || pages_ == 0) return bytes;
    Memory memory(FreeImage_OpenMemory(nullptr, 0));
    BYTE* data = nullptr;
    DWORD size = 0;
    if (memory && FreeImage_SaveMultiBitmapToMemory(FIF_GIF, state_->multi, memory.get(), 0) &&
        FreeImage_AcquireMemory(memory.get(), &data, &size))
        bytes.assign(data, data + size);
    return bytes;
}
