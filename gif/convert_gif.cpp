// A GIF source from its checked bytes to its copy: refused up front past
// the bounds, played, resized, then written on this road's encoder and
// writer, or saved as a JPEG of its first frame as shown (image_common/).
// Compiled without the Win32 macros, like every file that includes FreeImage.h.
#include "gif/convert_gif.h"

#include <FreeImage.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "image_common/bitmap.h"
#include "gif/canvas_resize.h"
#include "gif/gif_check.h"
#include "gif/gif_cost.h"
#include "gif/gif_encoder.h"
#include "gif/gif_palette.h"
#include "gif/gif_reading.h"
#include "image_common/picture_rescale.h"
#include "image_common/save_output.h"
#include "rules/target_size.h"

namespace {

// Only a copy of fewer pixels than its source can come in under the
// source's bytes on fewer colours. An enlargement keeps its blends (tables
// of them, as nearestEnlargement chooses): the source's own few colours
// would posterise it.
bool isReduction(const GifStructure& gif, unsigned width, unsigned height) {
    return std::size_t(width) * height < std::size_t(gif.canvasWidth) * gif.canvasHeight;
}

// How far a picture's colours are from those it was made from: the squared
// distances of its opaque pixels, summed.
double summedDistance(const Canvas& picture, const Canvas& from) {
    double sum = 0;
    for (std::size_t i = 0; i < from.pixels.size(); i += 4)
        if (from.pixels[i + 3] != 0) sum += colourDistance(&from.pixels[i], &picture.pixels[i]);
    return sum;
}

// The copies an enlarged still chooses among: its own colours when it
// shows 255 or fewer (the first encoding), Wu's 255 (what FreeImage's writer
// was given) and, past 255 colours, NeuQuant's 255. Wu's cells of 8 levels a
// channel merge near shades (a gradient's 256 on 32, a still's 18 colours
// on 7); NeuQuant learns its entries at the full 8 bits. The smallest copy
// no more than twice as far from the resized picture as the nearest (its
// pixels' squared distances summed) is kept: the exact colours give way
// only to a copy as exact, and a decibel no one sees is not worth the bytes
// of fewer merged shades, where the 10 dB and more of a gradient's bands
// are. An enlargement's look is what it keeps.
template <typename Encode>
std::vector<unsigned char> nearestEnlargement(const Canvas& resized, std::vector<unsigned char> first,
                                              const Encode& encode) {
    struct Copy {
        std::vector<unsigned char> bytes;
        double error;
    };
    const bool ownColours = coloursShown(resized) <= 255;
    std::optional<Canvas> wu = inWuColours(resized, 255);
    const double wuError = wu ? summedDistance(*wu, resized) : 0;
    // Past 255 colours the first encoding is on Wu's 255 for the frame.
    std::vector<Copy> copies;
    copies.push_back({std::move(first), ownColours ? 0.0 : wuError});
    if (wu) copies.push_back({encode(*wu), wuError});
    if (!ownColours)
        if (std::optional<Canvas> learned = inLearnedColours(resized, 255))
            copies.push_back({encode(*learned), summedDistance(*learned, resized)});
    double nearest = -1;
    for (const Copy& copy : copies)
        if (!copy.bytes.empty() && (nearest < 0 || copy.error < nearest)) nearest = copy.error;
    std::vector<unsigned char> chosen;
    for (Copy& copy : copies)
        if (!copy.bytes.empty() && copy.error <= 2 * nearest && (chosen.empty() || copy.bytes.size() < chosen.size()))
            chosen = std::move(copy.bytes);
    return chosen;
}

// A still's GIF made smaller: the copy as first encoded (its resized
// colours as they are), unless the same picture on 255 of Wu's colours costs
// less, which is then taken: no copy larger than that, none less near the
// picture. Shrinking blends a small still's few colours into many, and such
// a copy can outgrow its whole source: then fewer of Wu's colours, as many
// as still come in under the source, or else the source's own colours, as
// gifsicle resizes. Past a megapixel every choice costs a reduction and an
// encode, tenths of a second: an enlargement is encoded once, and a
// reduction tries one count of Wu's colours (the fewest powers of two above
// the source's) and the source's own, three encodes at most.
constexpr std::size_t kMostPixelsChosenAmong = std::size_t{1} << 20;

std::vector<unsigned char> smallestStill(const Canvas& source, const Canvas& resized, const GifStructure& gif,
                                         std::size_t sourceBytes, std::vector<unsigned char> best) {
    auto encode = [&](const Canvas& picture) {
        return encodeStillGif(picture, gif.frames[0].delay, gif.loopCount, gif.comments);
    };
    auto takeIfSmaller = [](std::vector<unsigned char>& chosen, std::vector<unsigned char> other) {
        if (!other.empty() && (chosen.empty() || other.size() < chosen.size())) chosen = std::move(other);
    };
    const bool large = std::size_t(resized.width) * resized.height > kMostPixelsChosenAmong;
    const bool reduction = isReduction(gif, resized.width, resized.height);
    if (large && !reduction) return best;
    if (!reduction) return nearestEnlargement(resized, std::move(best), encode);
    if (!large)
        if (std::optional<Canvas> reduced = inWuColours(resized, 255)) takeIfSmaller(best, encode(*reduced));
    if (!best.empty() && best.size() <= sourceBytes) return best;
    std::size_t sourceColours = coloursShown(source);
    std::vector<std::size_t> counts;
    for (std::size_t most = 128; most > sourceColours && most >= 2; most /= 2) counts.push_back(most);
    if (large && counts.size() > 1) counts.erase(counts.begin(), counts.end() - 1);
    for (std::size_t most : counts) {
        std::optional<Canvas> reduced = inWuColours(resized, most);
        std::vector<unsigned char> fewer = reduced ? encode(*reduced) : std::vector<unsigned char>();
        if (!fewer.empty() && fewer.size() <= sourceBytes) return fewer;
    }
    if (std::optional<Canvas> mapped = onColoursOf(source, resized)) takeIfSmaller(best, encode(*mapped));
    return best;
}

// The canvas as the play shows it now, resized: the first whole, each later
// one where the frame changed it only, so a frame costs what it changes.
void followCanvas(Canvas& resized, const Canvas& shown, const CanvasArea& changed, unsigned width, unsigned height) {
    if (resized.width == 0)
        resized = resizedForGif(shown, width, height);
    else
        resizeChangedPart(shown, changed, resized);
}

// An animation again, each resized frame's pixels put on the nearest of the
// colours of `table` (a canvas of a pixel a colour): a stable mapping, so
// pixels that hold still stay still, and the frames share a table of that
// size instead of 256 blended entries. With the file, how far its frames are
// from the resized ones: the squared distances of every opaque pixel of
// every frame to its colour, summed. Empty when the encoder fails.
struct MappedAnimation {
    std::vector<unsigned char> bytes;
    double error = 0;
};

MappedAnimation animationOn(const Canvas& table, const unsigned char* bytes, const GifStructure& gif,
                            std::size_t frames, unsigned width, unsigned height) {
    GifEncoder encoder(width, height, gif.loopCount);
    encoder.setComments(gif.comments);
    Canvas resized;
    bool added = true;
    double error = 0;
    bool played = playGif(bytes, gif, frames, [&](std::size_t index, const Canvas& shown, const CanvasArea& changed) {
        followCanvas(resized, shown, changed, width, height);
        std::optional<Canvas> mapped = onColoursOf(table, resized);
        if (mapped) error += summedDistance(*mapped, resized);
        added = mapped && encoder.add(*mapped, gif.frames[index].delay);
        return added;
    });
    if (!played || !added) return {};
    return MappedAnimation{encoder.finish(), error};
}

// The colours the source's frames show, as gifsicle resizes onto them; none
// past 255.
std::optional<Canvas> sourceColours(const unsigned char* bytes, const GifStructure& gif, std::size_t frames) {
    ShownColours colours;
    playGif(bytes, gif, frames, [&](std::size_t, const Canvas& shown, const CanvasArea& changed) {
        colours.add(shown, changed);
        return true;
    });
    return colours.asCanvas();
}

// Past this many pixels played in all (frames times the output's size), an
// animation is not played again for Wu's colours: each try plays and encodes
// it once more.
constexpr std::size_t kMostAnimatedPixelsChosenAmong = std::size_t{1} << 24;

// The resized frames' opaque pixels, every so many of each frame so that
// at most a megapixel is kept: what Wu's colours for the whole are chosen
// from.
Canvas resizedSample(const unsigned char* bytes, const GifStructure& gif, std::size_t frames, unsigned width,
                     unsigned height) {
    const std::size_t total = std::size_t(width) * height * frames;
    const std::size_t step = (total + kMostPixelsChosenAmong - 1) / kMostPixelsChosenAmong;
    std::vector<std::uint8_t> pixels;
    Canvas resized;
    std::size_t at = 0;
    playGif(bytes, gif, frames, [&](std::size_t, const Canvas& shown, const CanvasArea& changed) {
        followCanvas(resized, shown, changed, width, height);
        for (std::size_t i = 0; i < resized.pixels.size(); i += 4, ++at)
            if (at % step == 0 && resized.pixels[i + 3] != 0)
                pixels.insert(pixels.end(), resized.pixels.begin() + std::ptrdiff_t(i),
                              resized.pixels.begin() + std::ptrdiff_t(i + 4));
        return true;
    });
    Canvas sample(static_cast<unsigned>(pixels.size() / 4), pixels.empty() ? 0 : 1);
    sample.pixels = std::move(pixels);
    return sample;
}

// Wu's `most` colours for the whole of the sample, as a table canvas.
std::optional<Canvas> wuTable(const Canvas& sample, std::size_t most) {
    if (sample.width == 0) return std::nullopt;
    std::optional<Canvas> reduced = inWuColours(sample, most);
    if (!reduced) return std::nullopt;
    ShownColours colours;
    colours.add(*reduced, CanvasArea{0, 0, reduced->width, reduced->height});
    return colours.asCanvas();
}

// Made smaller, an animation on blended colours can outgrow its source.
// Then it is played again on other tables: the colours the source's frames
// show, and (if it plays at most kMostAnimatedPixelsChosenAmong pixels) 255,
// 128, 64, 32, 16 or 8 of Wu's colours for all its frames together, as many
// as still come in under the source: Wu's keep some of the blends the
// source's own colours lose. Of the copies under the source the one nearest
// the resized frames is kept; with none under it, the smallest. At worst
// seven more plays and encodes, for a file that grew and plays at most 16
// megapixels.
std::vector<unsigned char> smallestAnimation(std::vector<unsigned char> encoded, const unsigned char* bytes,
                                             std::size_t sourceBytes, const GifStructure& gif, std::size_t frames,
                                             unsigned width, unsigned height) {
    std::optional<MappedAnimation> nearest;
    auto consider = [&](const std::optional<Canvas>& table) {
        if (!table) return false;
        MappedAnimation again = animationOn(*table, bytes, gif, frames, width, height);
        if (again.bytes.empty()) return false;
        if (again.bytes.size() > sourceBytes) {
            if (again.bytes.size() < encoded.size()) encoded = std::move(again.bytes);
            return false;
        }
        if (!nearest || again.error < nearest->error) nearest = std::move(again);
        return true;
    };
    consider(sourceColours(bytes, gif, frames));
    if (std::size_t(width) * height * frames <= kMostAnimatedPixelsChosenAmong) {
        Canvas sample = resizedSample(bytes, gif, frames, width, height);
        for (std::size_t most : {255, 128, 64, 32, 16, 8})
            if (consider(wuTable(sample, most))) break;
    }
    return nearest ? std::move(nearest->bytes) : std::move(encoded);
}

// A GIF's comments go into its JPEG copy as a photo's go into its own: as
// one comment, the lines joined (FreeImage's JPEG writer writes the one tag
// named "Comment", split into as many markers as it needs).
void carryComments(FIBITMAP* picture, const std::vector<std::string>& comments) {
    if (comments.empty()) return;
    std::string text;
    for (const std::string& comment : comments) text += (text.empty() ? "" : "\n") + comment;
    Tag tag(FreeImage_CreateTag());
    const DWORD length = static_cast<DWORD>(text.size() + 1);
    if (tag && FreeImage_SetTagKey(tag.get(), "Comment") && FreeImage_SetTagType(tag.get(), FIDT_ASCII) &&
        FreeImage_SetTagCount(tag.get(), length) && FreeImage_SetTagLength(tag.get(), length) &&
        FreeImage_SetTagValue(tag.get(), text.c_str()))
        FreeImage_SetMetadata(FIMD_COMMENTS, picture, "Comment", tag.get());
}

// A picture with no transparent pixel is resized as every still picture
// is; a JPEG of it is saved as photos are, a GIF on this road's own
// colours and writer, with the source's delay and loop block if it has them.
ConversionOutcome saveOpaque(const Canvas& canvas, const GifStructure& gif, std::size_t sourceBytes,
                             const FinalDestination& destination, const TargetSize& size, int qualityLevel) {
    Bitmap picture = opaqueBitmap(canvas);
    Bitmap rescaled = picture ? rescaledPicture(picture.get(), size.width, size.height) : Bitmap();
    if (!rescaled) return ConversionOutcome::TooLarge;  // FreeImage out of memory
    if (destination.kind != ImageKind::Gif) {
        carryComments(rescaled.get(), gif.comments);
        return writtenOr(saveJpeg(picture.get(), rescaled.get(), destination.path, qualityLevel));
    }
    Canvas resized = canvasOf(rescaled.get());
    std::vector<unsigned char> encoded =
        smallestStill(canvas, resized, gif, sourceBytes,
                      encodeStillGif(resized, gif.frames[0].delay, gif.loopCount, gif.comments));
    return writtenOr(writeEncoded(encoded.data(), encoded.size(), destination.path));
}

}  // namespace

ConversionOutcome convertGif(const unsigned char* bytes, std::size_t size, const FinalDestination& destination,
                             bool keepAspectRatio, int width, int height, int qualityLevel) {
    std::optional<GifStructure> gif = readGifStructure(bytes, size);
    if (!gif) return declaresTooLargeScreen(bytes, size) ? ConversionOutcome::TooLarge : ConversionOutcome::NotAnImage;
    std::optional<TargetSize> target = targetSize(keepAspectRatio, width, height, gif->canvasWidth, gif->canvasHeight);
    if (!target || !isEncodableSize(*target)) return ConversionOutcome::TooLarge;
    unsigned targetWidth = static_cast<unsigned>(target->width), targetHeight = static_cast<unsigned>(target->height);
    bool toGif = destination.kind == ImageKind::Gif;
    // A JPEG shows the first frame as it plays; a GIF holds them all.
    std::size_t frames = toGif ? gif->frames.size() : 1;
    if (!gifCost(*gif, frames, targetWidth, targetHeight, toGif).acceptable()) return ConversionOutcome::TooLarge;

    GifEncoder encoder(targetWidth, targetHeight, gif->loopCount);
    // A GIF's comments go into its GIF copy, as a photo's go into its own.
    encoder.setComments(gif->comments);
    bool added = true;
    // Each frame resized where it changed the canvas only: a frame costs
    // what it changes, not the whole picture.
    Canvas resized;
    auto addFrame = [&](std::size_t index, const Canvas& shown, const CanvasArea& changed) {
        followCanvas(resized, shown, changed, targetWidth, targetHeight);
        added = encoder.add(resized, gif->frames[index].delay);
        return added;
    };
    if (frames == 1) {
        Canvas first;
        if (!playGif(bytes, *gif, 1, [&](std::size_t, const Canvas& shown, const CanvasArea&) {
                first = shown;
                return false;
            }))
            return ConversionOutcome::NotAnImage;
        if (!first.hasTransparency()) return saveOpaque(first, *gif, size, destination, *target, qualityLevel);
        if (!toGif) {
            Bitmap white = resizedOverWhite(first, targetWidth, targetHeight);
            if (!white) return ConversionOutcome::TooLarge;  // FreeImage out of memory
            carryComments(white.get(), gif->comments);
            return writtenOr(saveJpeg(white.get(), white.get(), destination.path, qualityLevel));
        }
        addFrame(0, first, CanvasArea{0, 0, first.width, first.height});
        std::vector<unsigned char> encoded = added ? encoder.finish() : std::vector<unsigned char>();
        if (encoded.empty()) return ConversionOutcome::TooLarge;
        encoded = smallestStill(first, resized, *gif, size, std::move(encoded));
        return writtenOr(writeEncoded(encoded.data(), encoded.size(), destination.path));
    }
    if (!playGif(bytes, *gif, frames, addFrame)) {
        // A frame the encoder could not take ends the play as well.
        return added ? ConversionOutcome::NotAnImage : ConversionOutcome::TooLarge;
    }
    if (!added) return ConversionOutcome::TooLarge;
    std::vector<unsigned char> encoded = encoder.finish();
    if (!encoded.empty() && encoded.size() > size && isReduction(*gif, targetWidth, targetHeight))
        encoded = smallestAnimation(std::move(encoded), bytes, size, *gif, frames, targetWidth, targetHeight);
    return writtenOr(writeEncoded(encoded.data(), encoded.size(), destination.path));
}
