// Which pixels each output frame stores, on which table, and when frames
// merge: changes no one sees left undrawn, pixels turned transparent cleared
// and their still neighbours drawn as they were shown. The bytes are
// gif_writer's; the tables gif_palette's.
#include "gif/gif_encoder.h"

#include <algorithm>
#include <cstring>

unsigned mergedDelay(unsigned first, unsigned second) {
    auto played = [](unsigned delay) { return delay <= 1 ? 10u : delay; };
    return std::min(played(first) + played(second), 65535u);
}

unsigned GifEncoder::Pending::transparentIndex(const GifPalette& shared) const {
    return local ? local->transparentIndex() : shared.transparentIndex();
}

GifEncoder::GifEncoder(unsigned width, unsigned height, std::optional<unsigned> loopCount, std::size_t heldBytes,
                       std::size_t maxBytes)
    : width_(width),
      height_(height),
      loopCount_(loopCount),
      heldLimit_(heldBytes),
      maxBytes_(maxBytes),
      shown_(width, height) {}

bool GifEncoder::add(const Canvas& frame, unsigned delay) {
    if (failed_ || frame.width != width_ || frame.height != height_) return false;
    if (sharedReady_) return encode(frame, delay);
    // The table the frames share is made from what the first frames draw:
    // the first frame whole, then each one's changes. They wait, up to a
    // bounded number of bytes, until it is made; the frame that reaches
    // the bound is not kept, and a frame larger than the bound is sampled
    // at every n-th pixel, so the sample stays within twice the bound. The
    // bound counts what a held frame really takes, its record with its
    // pixels.
    const Canvas* before = held_.empty() ? nullptr : &held_.back().first;
    std::size_t count = std::size_t(width_) * height_;
    std::size_t frameBytes = count * 4 + kHeldFrameOverhead;
    std::size_t stride = std::max<std::size_t>(1, (count * 4 + heldLimit_ - 1) / heldLimit_);
    for (std::size_t i = 0; i < count; i += stride) {
        const std::uint8_t* pixel = &frame.pixels[i * 4];
        if (pixel[3] != 0 && (!before || std::memcmp(pixel, &before->pixels[i * 4], 4) != 0))
            sample_.insert(sample_.end(), pixel, pixel + 4);
    }
    if (heldBytes_ + frameBytes < heldLimit_) {
        held_.emplace_back(frame, delay);
        heldBytes_ += frameBytes;
        return true;
    }
    return releaseHeld() && encode(frame, delay);
}

bool GifEncoder::releaseHeld() {
    if (sharedReady_) return true;
    sharedReady_ = true;
    std::size_t count = sample_.size() / 4;
    Canvas sample;  // one row: only its pixels count, not their places
    sample.width = static_cast<unsigned>(count);
    sample.height = 1;
    sample.pixels = std::move(sample_);
    std::vector<std::uint8_t> indices(count);
    if (!chooseColours(sample, {}, shared_, indices)) return !(failed_ = true);
    double error = 0;
    for (std::size_t i = 0; i < count; ++i)
        error += colourDistance(&sample.pixels[i * 4], shared_.colours[indices[i]].data());
    sharedError_ = std::max(count ? error / double(count) : 0.0, kLeastSharedError);
    sharedNearest_.emplace(shared_);
    writer_.emplace(width_, height_, shared_, loopCount_, maxBytes_, !opaqueStill_);
    for (const std::string& comment : comments_) writer_->addComment(comment);
    std::vector<std::pair<Canvas, unsigned>> held = std::move(held_);
    held_.clear();
    heldBytes_ = 0;
    sample_ = std::vector<std::uint8_t>();
    for (const auto& [frame, delay] : held)
        if (!encode(frame, delay)) return false;
    return true;
}

void GifEncoder::clearForTransparency(const Canvas& frame, CanvasArea& cleared) {
    CanvasArea clear;
    for (unsigned y = 0; y < height_; ++y)
        for (unsigned x = 0; x < width_; ++x)
            if (shown_.at(x, y)[3] != 0 && frame.at(x, y)[3] == 0) clear.include(x, y);
    if (clear.empty()) return;
    // A pixel that turns transparent cannot be drawn over what is shown:
    // the frame before clears its rectangle, grown to cover such pixels.
    // What it showed there is kept, so that the pixels that hold still are
    // drawn again in the colours they were shown in.
    beforeClear_.width = width_;
    beforeClear_.height = height_;
    beforeClear_.pixels = shown_.pixels;
    Pending& last = *pending_;
    CanvasArea grown = joined(clear, last.rect);
    unsigned grownWidth = grown.x1 - grown.x0, lastWidth = last.rect.x1 - last.rect.x0;
    std::vector<std::uint8_t> indices(std::size_t(grownWidth) * (grown.y1 - grown.y0),
                                      static_cast<std::uint8_t>(last.transparentIndex(shared_)));
    for (unsigned y = last.rect.y0; y < last.rect.y1; ++y)
        std::memcpy(&indices[std::size_t(y - grown.y0) * grownWidth + (last.rect.x0 - grown.x0)],
                    &last.indices[std::size_t(y - last.rect.y0) * lastWidth], lastWidth);
    last.rect = grown;
    last.indices = std::move(indices);
    last.disposal = GifDisposal::RestoreBackground;
    for (unsigned y = grown.y0; y < grown.y1; ++y) std::memset(shown_.at(grown.x0, y), 0, std::size_t(grownWidth) * 4);
    cleared = grown;
}

bool GifEncoder::reduceChanges(const Canvas& frame, std::optional<GifPalette>& local, unsigned& transparent) {
    std::size_t count = std::size_t(width_) * height_;
    // On the shared table, a pixel the output already shows as well as the
    // table could, or nearly as it should be, stays as it is shown. A pixel
    // kept for being near is no longer counted as changed: the frame's own
    // table, if it needs one, is made from the pixels that must be drawn.
    NearestColour& nearest = *sharedNearest_;
    transparent = shared_.transparentIndex();
    double error = 0;
    std::size_t changes = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!changed_[i]) continue;
        ++changes;
        const std::uint8_t* pixel = &frame.pixels[i * 4];
        const std::uint8_t* shown = &shown_.pixels[i * 4];
        unsigned kept = shown[3] ? colourDistance(pixel, shown) : ~0u;
        if (kept <= kKeptDistance) {
            changed_[i] = 0;
            error += kept;
            continue;
        }
        NearestColour::Match match = nearest(pixel);
        indices_[i] = kept <= match.distance ? static_cast<std::uint8_t>(transparent) : match.index;
        error += std::min(kept, match.distance);
    }
    if (error <= sharedError_ * double(changes) || ownTables_ == kMostOwnTables) return true;

    // Colours the shared table lacks: a table of the frame's own.
    GifPalette own;
    if (!chooseColours(frame, changed_, own, indices_)) return !(failed_ = true);
    transparent = own.transparentIndex();
    for (std::size_t i = 0; i < count; ++i) {
        if (!changed_[i]) continue;
        const std::uint8_t* pixel = &frame.pixels[i * 4];
        const std::uint8_t* shown = &shown_.pixels[i * 4];
        if (shown[3] && colourDistance(pixel, shown) <= colourDistance(pixel, own.colours[indices_[i]].data()))
            indices_[i] = static_cast<std::uint8_t>(transparent);
    }
    local = std::move(own);
    ++ownTables_;
    return true;
}

// The clearing takes a whole rectangle, and the pixels in it that hold
// still must be drawn again: in the colour they were shown in, not the
// colour the table now finds nearest their source, or they would flicker.
// A pixel holds still where its source is the same as in the frame before.
const Canvas& GifEncoder::withStillPixelsAsShown(const Canvas& frame, const CanvasArea& cleared) {
    if (cleared.empty()) return frame;
    redrawn_ = frame;
    for (unsigned y = cleared.y0; y < cleared.y1; ++y)
        for (unsigned x = cleared.x0; x < cleared.x1; ++x) {
            const std::uint8_t* was = beforeClear_.at(x, y);
            std::uint8_t* pixel = redrawn_.at(x, y);
            if (was[3] != 0 && pixel[3] != 0 && std::memcmp(pixel, meant_.at(x, y), 4) == 0)
                std::memcpy(pixel, was, 3);
        }
    return redrawn_;
}

bool GifEncoder::encode(const Canvas& source, unsigned delay) {
    // The first frame covers the screen; the ones after it hold what changed.
    bool first = !pending_ && frames_ == 0;
    CanvasArea cleared;
    clearForTransparency(source, cleared);
    const Canvas& frame = withStillPixelsAsShown(source, cleared);
    std::size_t count = std::size_t(width_) * height_;
    changed_.assign(count, 0);
    indices_.resize(count);
    bool anyChange = false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* pixel = &frame.pixels[i * 4];
        if (pixel[3] != 0 && (shown_.pixels[i * 4 + 3] == 0 || std::memcmp(pixel, &meant_.pixels[i * 4], 4) != 0))
            changed_[i] = 1, anyChange = true;
    }
    std::optional<GifPalette> local;
    unsigned transparent = shared_.transparentIndex();
    if (anyChange && !reduceChanges(frame, local, transparent)) return false;
    meant_.width = width_;
    meant_.height = height_;
    meant_.pixels = source.pixels;

    CanvasArea drawn = first ? CanvasArea{0, 0, width_, height_} : CanvasArea();
    if (anyChange && !first)
        for (unsigned y = 0; y < height_; ++y)
            for (unsigned x = 0; x < width_; ++x) {
                std::size_t i = std::size_t(y) * width_ + x;
                if (changed_[i] && indices_[i] != transparent) drawn.include(x, y);
            }
    if (drawn.empty() && cleared.empty()) {
        // Nothing to draw: the frame before shows for this one's time too.
        pending_->delay = mergedDelay(pending_->delay, delay);
        return true;
    }
    if (!flush()) return false;
    if (drawn.empty()) {
        // Only the clearing the frame before does: one undrawn pixel holds its
        // time, on the shared table, so its index is the shared table's
        // transparent one (a table of the frame's own, chosen and then not
        // needed, has another).
        pending_ = Pending{CanvasArea{0, 0, 1, 1}, {static_cast<std::uint8_t>(shared_.transparentIndex())},
                           std::nullopt, delay, GifDisposal::Leave};
        return true;
    }
    unsigned drawnWidth = drawn.x1 - drawn.x0;
    Pending next{drawn,
                 std::vector<std::uint8_t>(std::size_t(drawnWidth) * (drawn.y1 - drawn.y0),
                                           static_cast<std::uint8_t>(transparent)),
                 std::move(local), delay, GifDisposal::Leave};
    const GifPalette& table = next.local ? *next.local : shared_;
    for (unsigned y = drawn.y0; y < drawn.y1; ++y)
        for (unsigned x = drawn.x0; x < drawn.x1; ++x) {
            std::size_t i = std::size_t(y) * width_ + x;
            if (!changed_[i] || indices_[i] == transparent) continue;
            next.indices[std::size_t(y - drawn.y0) * drawnWidth + (x - drawn.x0)] = indices_[i];
            std::uint8_t* shown = shown_.at(x, y);
            std::memcpy(shown, table.colours[indices_[i]].data(), 3);
            shown[3] = 255;
        }
    pending_ = std::move(next);
    return true;
}

bool GifEncoder::flush() {
    if (!pending_) return true;
    const Pending& frame = *pending_;
    const GifPalette& table = frame.local ? *frame.local : shared_;
    GifFrameToWrite out;
    out.left = frame.rect.x0;
    out.top = frame.rect.y0;
    out.width = frame.rect.x1 - frame.rect.x0;
    out.height = frame.rect.y1 - frame.rect.y0;
    out.indices = frame.indices.data();
    out.local = frame.local ? &*frame.local : nullptr;
    unsigned transparent = table.transparentIndex();
    if (std::find(frame.indices.begin(), frame.indices.end(), transparent) != frame.indices.end())
        out.transparentIndex = transparent;
    out.delay = frame.delay;
    out.disposal = frame.disposal;
    out.control = !(opaqueStill_ && frame.delay == 0 && !out.transparentIndex);
    if (!writer_->add(out)) return !(failed_ = true);
    ++frames_;
    pending_.reset();
    return true;
}

std::vector<unsigned char> GifEncoder::finish() {
    // A file of one opaque frame has no use for a transparent entry.
    opaqueStill_ = !sharedReady_ && held_.size() == 1 && !held_[0].first.hasTransparency();
    if (failed_ || !releaseHeld() || !flush() || frames_ == 0) return {};
    return writer_->finish();
}

std::vector<unsigned char> encodeStillGif(const Canvas& picture, unsigned delay, std::optional<unsigned> loopCount,
                                          const std::vector<std::string>& comments) {
    // No picture (FreeImage out of memory on the way): no file.
    if (picture.width == 0 || picture.height == 0) return {};
    GifEncoder encoder(picture.width, picture.height, loopCount);
    encoder.setComments(comments);
    if (!encoder.add(picture, delay)) return {};
    return encoder.finish();
}
