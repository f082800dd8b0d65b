// A source's profile and orientation, carried into a JPEG copy or applied to
// the pixels of a GIF one. Whether a profile fits is colour_profile's.
// Compiled without the Win32 macros, like every file that includes FreeImage.h.
#include "image_common/source_look.h"

#include <cstdint>

#include "image_common/colour_profile.h"

namespace {

// The layout of FreeImage's pixels that a profile may describe; none for
// palette images and other depths.
bool layoutOf(FIBITMAP* bitmap, PixelLayout& layout) {
    if (FreeImage_GetImageType(bitmap) != FIT_BITMAP) return false;
    if (FreeImage_GetBPP(bitmap) == 24) {
        layout = PixelLayout::Bgr8;
        return true;
    }
    if (FreeImage_GetBPP(bitmap) == 8 && FreeImage_GetColorType(bitmap) == FIC_MINISBLACK) {
        layout = PixelLayout::Grey8;
        return true;
    }
    return false;
}

const FIICCPROFILE* embeddedProfile(FIBITMAP* source) {
    const FIICCPROFILE* profile = FreeImage_GetICCProfile(source);
    return profile && profile->data && profile->size > 0 ? profile : nullptr;
}

// The picture in sRGB, 24 bits: through the profile where it fits, else the
// pixel values as they are (an untagged image is sRGB to every viewer).
// convertToSrgb checks the fit itself and writes nothing when it fails.
Bitmap inSrgb(FIBITMAP* source, FIBITMAP* rescaled) {
    PixelLayout layout;
    const FIICCPROFILE* profile = embeddedProfile(source);
    if (!profile || !layoutOf(rescaled, layout)) return Bitmap(FreeImage_ConvertTo24Bits(rescaled));
    unsigned width = FreeImage_GetWidth(rescaled);
    unsigned height = FreeImage_GetHeight(rescaled);
    Bitmap srgb(layout == PixelLayout::Bgr8 ? FreeImage_Clone(rescaled) : FreeImage_Allocate(width, height, 24));
    if (!srgb) return nullptr;
    if (!convertToSrgb(profile->data, profile->size, layout, FreeImage_GetBits(rescaled), FreeImage_GetPitch(rescaled),
                       FreeImage_GetBits(srgb.get()), FreeImage_GetPitch(srgb.get()), width, height))
        return Bitmap(FreeImage_ConvertTo24Bits(rescaled));
    return srgb;
}

// FreeImage_Rotate turns counter-clockwise by the angle; the flips work in
// place. Each orientation's stored picture becomes the shown one as EXIF
// defines it.
Bitmap turned(Bitmap picture, double counterClockwise) {
    return picture ? Bitmap(FreeImage_Rotate(picture.get(), counterClockwise)) : nullptr;
}
Bitmap flippedHorizontally(Bitmap picture) {
    return picture && FreeImage_FlipHorizontal(picture.get()) ? std::move(picture) : nullptr;
}
Bitmap flippedVertically(Bitmap picture) {
    return picture && FreeImage_FlipVertical(picture.get()) ? std::move(picture) : nullptr;
}

Bitmap upright(Bitmap picture, int orientation) {
    switch (orientation) {
        case 2: return flippedHorizontally(std::move(picture));
        case 3: return turned(std::move(picture), 180);
        case 4: return flippedVertically(std::move(picture));
        case 5: return flippedHorizontally(turned(std::move(picture), -90));  // transpose
        case 6: return turned(std::move(picture), -90);
        case 7: return flippedHorizontally(turned(std::move(picture), 90));  // transverse
        case 8: return turned(std::move(picture), 90);
        default: return picture;
    }
}

}  // namespace

void carryProfile(FIBITMAP* source, FIBITMAP* rescaled) {
    PixelLayout layout;
    const FIICCPROFILE* profile = embeddedProfile(source);
    if (profile && layoutOf(rescaled, layout) && profileFits(profile->data, profile->size, layout))
        FreeImage_CreateICCProfile(rescaled, profile->data, profile->size);
}

Bitmap shownAsSource(FIBITMAP* source, FIBITMAP* rescaled) {
    return upright(inSrgb(source, rescaled), exifOrientation(source));
}

int exifOrientation(FIBITMAP* source) {
    FITAG* tag = nullptr;
    if (!FreeImage_GetMetadata(FIMD_EXIF_MAIN, source, "Orientation", &tag) || !tag) return 1;
    const void* value = FreeImage_GetTagValue(tag);
    if (FreeImage_GetTagCount(tag) < 1 || !value) return 1;
    // EXIF says SHORT; some cameras (Panasonic's among them) write a 32-bit
    // number, and viewers turn those too.
    long long number;
    switch (FreeImage_GetTagType(tag)) {
        case FIDT_SHORT: number = *static_cast<const std::uint16_t*>(value); break;
        case FIDT_LONG: number = *static_cast<const std::uint32_t*>(value); break;
        case FIDT_SLONG: number = *static_cast<const std::int32_t*>(value); break;
        default: return 1;
    }
    return number >= 1 && number <= 8 ? static_cast<int>(number) : 1;
}
