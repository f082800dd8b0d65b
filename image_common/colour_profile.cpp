// The ICC side of a source's look, through Little CMS: whether a profile
// describes the pixels (and the verdicts remembered), and the pixels
// turned into sRGB. Whether an output carries or applies it is
// source_look's.
#include "image_common/colour_profile.h"

#include <lcms2.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

namespace {

struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<std::remove_pointer_t<cmsHPROFILE>, ProfileCloser>;

struct TransformDeleter {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using Transform = std::unique_ptr<std::remove_pointer_t<cmsHTRANSFORM>, TransformDeleter>;

// Relative colorimetric keeps every colour that sRGB can show exactly as the
// source shows it, which is what a resized copy owes its source; colours
// beyond sRGB are clipped to its edge. Every matrix-shaper profile (sRGB,
// Display P3, Adobe RGB, ProPhoto: nearly all photos) has only this mapping
// anyway. Black-point compensation maps a source whose black is not zero
// (some LUT profiles) onto sRGB's black instead of a grey: shadow detail kept,
// and it changes nothing where both blacks are zero.
constexpr cmsUInt32Number kIntent = INTENT_RELATIVE_COLORIMETRIC;
constexpr cmsUInt32Number kFlags = cmsFLAGS_BLACKPOINTCOMPENSATION;

cmsColorSpaceSignature spaceOf(PixelLayout layout) {
    return layout == PixelLayout::Bgr8 ? cmsSigRgbData : cmsSigGrayData;
}

cmsUInt32Number formatOf(PixelLayout layout) { return layout == PixelLayout::Bgr8 ? TYPE_BGR_8 : TYPE_GRAY_8; }

// The transform from the embedded profile into sRGB, or none when the
// profile does not fit the pixels. `flags` beside kFlags only change how
// the transform computes, never whether Little CMS builds it.
Transform toSrgb(const void* bytes, std::size_t size, PixelLayout layout, cmsUInt32Number flags = 0) {
    if (!bytes || size == 0 || size > UINT32_MAX) return nullptr;
    Profile source(cmsOpenProfileFromMem(bytes, static_cast<cmsUInt32Number>(size)));
    if (!source || cmsGetColorSpace(source.get()) != spaceOf(layout)) return nullptr;
    // Input, display, output and colour-space profiles describe the colours
    // of a camera, a screen, a printer or an encoding; a link, abstract or
    // named-colour profile is no description of pixels.
    cmsProfileClassSignature profileClass = cmsGetDeviceClass(source.get());
    if (profileClass != cmsSigInputClass && profileClass != cmsSigDisplayClass &&
        profileClass != cmsSigOutputClass && profileClass != cmsSigColorSpaceClass)
        return nullptr;
    Profile srgb(cmsCreate_sRGBProfile());
    if (!srgb) return nullptr;
    return Transform(cmsCreateTransform(source.get(), formatOf(layout), srgb.get(), TYPE_BGR_8, kIntent, kFlags | flags));
}

// The photos of a batch mostly carry one camera's or one editor's profile,
// and even an unoptimized transform evaluates each tone curve at thousands
// of points; in the Windows program every one of those is a call to
// MinGW's pow, about 2 ms a photo. The verdict depends on nothing but the
// profile's bytes and the layout, so the last few are remembered, keyed by
// both, for as long as the program runs. Profiles past a megabyte are rare
// and checked every time, so that memory stays small.
constexpr std::size_t kRememberedVerdicts = 8;
constexpr std::size_t kLargestRememberedProfile = std::size_t{1} << 20;

struct Verdict {
    PixelLayout layout;
    std::vector<unsigned char> profile;
    bool fits;
};

std::mutex verdictsLock;
std::deque<Verdict> verdicts;  // newest first

const Verdict* rememberedVerdict(const void* profile, std::size_t size, PixelLayout layout) {
    for (const Verdict& verdict : verdicts)
        if (verdict.layout == layout && verdict.profile.size() == size &&
            std::memcmp(verdict.profile.data(), profile, size) == 0)
            return &verdict;
    return nullptr;
}

bool checkedFit(const void* profile, std::size_t size, PixelLayout layout) {
    // The same transform, built but not optimized: optimizing (sampling a
    // LUT profile into a table of its own, up to 60 ms) cannot make Little
    // CMS refuse a transform, since its outcome is ignored (cmsxform.c), and
    // nothing is converted through this one.
    return toSrgb(profile, size, layout, cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE) != nullptr;
}

}  // namespace

bool profileFits(const void* profile, std::size_t size, PixelLayout layout) {
    if (!profile || size == 0 || size > kLargestRememberedProfile) return checkedFit(profile, size, layout);
    {
        std::lock_guard<std::mutex> hold(verdictsLock);
        if (const Verdict* known = rememberedVerdict(profile, size, layout)) return known->fits;
    }
    bool fits = checkedFit(profile, size, layout);
    const auto* bytes = static_cast<const unsigned char*>(profile);
    std::lock_guard<std::mutex> hold(verdictsLock);
    if (!rememberedVerdict(profile, size, layout)) {
        verdicts.push_front(Verdict{layout, std::vector<unsigned char>(bytes, bytes + size), fits});
        if (verdicts.size() > kRememberedVerdicts) verdicts.pop_back();
    }
    return fits;
}

bool convertToSrgb(const void* profile, std::size_t size, PixelLayout layout,
                   const unsigned char* source, std::size_t sourcePitch,
                   unsigned char* target, std::size_t targetPitch,
                   unsigned width, unsigned height) {
    Transform transform = toSrgb(profile, size, layout);
    if (!transform) return false;
    for (unsigned row = 0; row < height; ++row)
        cmsDoTransform(transform.get(), source + row * sourcePitch, target + row * targetPitch, width);
    return true;
}
