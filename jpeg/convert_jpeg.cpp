// A photo from checked bytes to its copy: the check, the size and the cost
// decide whether it is decoded; FreeImage decodes (at jpeg_scale's
// reduction), rescales and saves. The copy's look and the whole-or-absent
// write are image_common/'s; a GIF of the photo is convert/'s to make.
// Compiled without the Win32 macros, like every file that includes FreeImage.h.
#include "jpeg/convert_jpeg.h"

#include <FreeImage.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "image_common/bytes_loader.h"
#include "image_common/picture_rescale.h"
#include "image_common/save_output.h"
#include "image_common/source_look.h"
#include "jpeg/exif_orientation.h"
#include "jpeg/jpeg_cost.h"
#include "jpeg/jpeg_markers.h"
#include "jpeg/jpeg_scale.h"
#include "jpeg/jpeg_verdict.h"
#include "jpeg/photo_description.h"
#include "rules/target_size.h"

namespace {

// FreeImage only sees JPEGs whose frame it decodes safely, and segments its
// readers read only inside: EXIF blocks whose every offset it follows is
// proved, the rest cut or mended first (jpeg_segments.h), the edited bytes
// those the check walked again.
Bitmap loadJpeg(const unsigned char* bytes, std::size_t size, const JpegCheck& check, int flags) {
    if (check.edits.empty()) return loadFromBytes(FIF_JPEG, bytes, size, flags);
    return loadFromBytes(FIF_JPEG, check.editedBytes.data(), check.editedBytes.size(), flags);
}

// FreeImage notes the frame's size as comments when it decodes at a
// reduction; they are no comments of the source's, and a writer that
// writes every comment would carry them. A comments model left empty is
// removed whole: FreeImage's writers read the first of a model's tags
// without asking whether there is one.
void forgetOriginalSize(FIBITMAP* loaded) {
    FreeImage_SetMetadata(FIMD_COMMENTS, loaded, "OriginalJPEGWidth", nullptr);
    FreeImage_SetMetadata(FIMD_COMMENTS, loaded, "OriginalJPEGHeight", nullptr);
    if (FreeImage_GetMetadataCount(FIMD_COMMENTS, loaded) == 0)
        FreeImage_SetMetadata(FIMD_COMMENTS, loaded, nullptr, nullptr);
}

}  // namespace

std::vector<std::string> commentsOf(FIBITMAP* loaded) {
    std::vector<std::string> comments;
    FITAG* tag = nullptr;
    FIMETADATA* search = FreeImage_FindFirstMetadata(FIMD_COMMENTS, loaded, &tag);
    for (bool more = search != nullptr; more; more = FreeImage_FindNextMetadata(search, &tag)) {
        const char* text = static_cast<const char*>(FreeImage_GetTagValue(tag));
        if (FreeImage_GetTagType(tag) != FIDT_ASCII || !text) continue;
        std::size_t length = FreeImage_GetTagLength(tag);
        const void* end = std::memchr(text, 0, length);
        comments.emplace_back(text, end ? static_cast<const char*>(end) - text : length);
    }
    if (search) FreeImage_FindCloseMetadata(search);
    return comments;
}

namespace {

// The orientation the decoded bytes' EXIF block gives, before FreeImage
// reads it: the first APP1 that is EXIF (any later one was cut).
int storedOrientation(const unsigned char* bytes, const JpegCheck& check) {
    const unsigned char* decoded = check.edits.empty() ? bytes : check.editedBytes.data();
    static const unsigned char kSignature[6] = {'E', 'x', 'i', 'f', 0, 0};
    for (const WalkedSegment& s : check.segments) {
        if (s.marker != kApp1 || s.length < 4 + sizeof kSignature) continue;
        const unsigned char* data = decoded + s.offset + 4;
        if (std::memcmp(data, kSignature, sizeof kSignature) != 0) continue;
        return exifOrientationIn(data + sizeof kSignature, s.length - 4 - sizeof kSignature);
    }
    return 1;
}

// The copy's size in the stored frame's terms: the width and height typed
// are those of the picture as shown, turned a quarter for orientations 5
// to 8, and the copy keeps the stored frame's way round (a JPEG carries the
// tag for viewers; a GIF is turned upright afterwards).
std::optional<TargetSize> storedTarget(bool keepAspectRatio, int width, int height, const JpegCheck& check,
                                       bool turned) {
    std::optional<TargetSize> shown =
        turned ? targetSize(keepAspectRatio, width, height, check.frameHeight, check.frameWidth)
               : targetSize(keepAspectRatio, width, height, check.frameWidth, check.frameHeight);
    if (shown && turned) std::swap(shown->width, shown->height);
    return shown;
}

}  // namespace

// The output's size comes from the frame, as a whole decode gives it, and
// the orientation; the decode itself keeps only what that size needs
// (jpeg_scale.h), and what it will cost is known before it starts
// (jpeg_cost.h).
std::optional<DecodedPhoto> decodePhotoForCopy(const unsigned char* bytes, std::size_t size, ImageKind kind,
                                               bool keepAspectRatio, int width, int height,
                                               ConversionOutcome& refusal) {
    JpegCheck check = checkPhoto(bytes, size);
    refusal = check.refusal == JpegRefusal::FrameTooLarge ? ConversionOutcome::TooLarge : ConversionOutcome::NotAnImage;
    if (!check.decodable()) return std::nullopt;
    bool turned = isShownTurned(storedOrientation(bytes, check));
    std::optional<TargetSize> target = storedTarget(keepAspectRatio, width, height, check, turned);
    refusal = ConversionOutcome::TooLarge;
    if (!target || !isEncodableSize(*target)) return std::nullopt;
    unsigned reduction = decodeReduction(check.frameWidth, check.frameHeight, target->width, target->height);
    if (!jpegCost(check, reduction, target->width, target->height, kind).acceptable()) return std::nullopt;
    Bitmap loaded = loadJpeg(bytes, size, check, jpegLoadFlags(check.frameWidth, check.frameHeight, reduction));
    refusal = ConversionOutcome::NotAnImage;
    if (FreeImage_GetWidth(loaded.get()) == 0 || FreeImage_GetHeight(loaded.get()) == 0) return std::nullopt;
    forgetOriginalSize(loaded.get());
    // FreeImage's reading of the orientation is the one the copy follows.
    if (isShownTurned(exifOrientation(loaded.get())) != turned) {
        target = storedTarget(keepAspectRatio, width, height, check, !turned);
        refusal = ConversionOutcome::TooLarge;
        if (!target || !isEncodableSize(*target)) return std::nullopt;
    }
    Bitmap rescaled = rescaledPicture(loaded.get(), target->width, target->height);
    refusal = ConversionOutcome::TooLarge;  // FreeImage out of memory
    if (!rescaled) return std::nullopt;
    return DecodedPhoto{std::move(loaded), std::move(rescaled)};
}

bool saveJpegCopy(DecodedPhoto& photo, const std::string& path, int qualityLevel) {
    carryDescription(photo.rescaled.get());
    return saveJpeg(photo.loaded.get(), photo.rescaled.get(), path, qualityLevel);
}
