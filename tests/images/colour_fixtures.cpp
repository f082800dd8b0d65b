/*
 * Builds small test pictures and ICC profiles in memory, writes them as JPEGs, reads image files
 * back and measures colours as a viewer would see them. Profiles travel as plain bytes: Little CMS
 * makes them, the JPEG writer embeds them, and the measuring functions open them again to turn
 * stored pixels into Lab. Empty profile bytes mean an untagged picture when writing and sRGB when
 * measuring, so both sides agree on files without a profile. Pictures run from the top row down,
 * while FreeImage's rows run from the bottom up, so each crossing between the two flips the row
 * number. Most library failures that a test could meet are thrown as std::runtime_error.
 */
#include "images/colour_fixtures.h"

#include <FreeImage.h>
#include <lcms2.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

// Little CMS profile and transform handles are plain void pointers, so each needs its own deleter
// type: the compiler then keeps a Profile from being passed where a Transform is due.
struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;
struct TransformDeleter {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using Transform = std::unique_ptr<void, TransformDeleter>;
struct CurveFreer {
    void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};
using Curve = std::unique_ptr<cmsToneCurve, CurveFreer>;
using BitmapPtr = std::unique_ptr<FIBITMAP, void (*)(FIBITMAP*)>;

// Saves in two passes: with a null buffer Little CMS only reports the size needed, and the second
// call fills a buffer of that size. The profile stays the caller's to close.
Bytes saved(cmsHPROFILE profile) {
    cmsUInt32Number size = 0;
    if (!profile || !cmsSaveProfileToMem(profile, nullptr, &size)) throw std::runtime_error("cannot size profile");
    Bytes bytes(size);
    if (!cmsSaveProfileToMem(profile, bytes.data(), &size)) throw std::runtime_error("cannot save profile");
    return bytes;
}

// Empty bytes open as Little CMS's built-in sRGB, which is how an untagged picture is measured.
Profile opened(const Bytes& profile) {
    Profile opened(profile.empty() ? cmsCreate_sRGBProfile()
                                   : cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size())));
    if (!opened) throw std::runtime_error("cannot open test profile");
    return opened;
}

// A chromaticity at full luminance (Y = 1), the form Little CMS takes white points and primaries
// in.
cmsCIExyY xy(double x, double y) { return cmsCIExyY{x, y, 1.0}; }

// The sRGB curve: IEC 61966-2-1's piecewise gamma 2.4.
Curve srgbCurve() {
    // Type 4 takes g, a, b, c, d in this order: (a*x + b)^g from x = d upwards, c*x below it. At x
    // = 0.04 the straight part applies and gives 0.04 / 12.92, about 0.0031.
    const cmsFloat64Number parameters[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    return Curve(cmsBuildParametricToneCurve(nullptr, 4, parameters));
}

// A grey bitmap takes only the red component of each pixel, so a picture meant for grey should
// have equal components.
BitmapPtr bitmapOf(const Picture& picture, bool grey) {
    BitmapPtr bitmap(FreeImage_Allocate(picture.width, picture.height, grey ? 8 : 24), FreeImage_Unload);
    if (!bitmap) throw std::runtime_error("cannot allocate");
    if (grey) {
        RGBQUAD* palette = FreeImage_GetPalette(bitmap.get());
        // A straight ramp, so that an index is also its brightness: index 128 shows as 128, 128,
        // 128.
        for (int i = 0; i < 256; ++i) palette[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    }
    for (unsigned y = 0; y < picture.height; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap.get(), picture.height - 1 - y);  // FreeImage is bottom-up
        for (unsigned x = 0; x < picture.width; ++x) {
            Rgb pixel = picture.at(x, y);
            if (grey) {
                row[x] = pixel.r;
            } else {
                // The FI_RGBA constants hold the platform's byte order (blue first on Windows), so
                // the bytes must not be written in a fixed order.
                row[3 * x + FI_RGBA_RED] = pixel.r;
                row[3 * x + FI_RGBA_GREEN] = pixel.g;
                row[3 * x + FI_RGBA_BLUE] = pixel.b;
            }
        }
    }
    return bitmap;
}

// Top quality and full-resolution chroma keep the encoder's own colour error small and stop
// neighbouring patches from bleeding into each other through shared chroma samples.
Bytes encodedJpeg(FIBITMAP* bitmap) {
    std::unique_ptr<FIMEMORY, void (*)(FIMEMORY*)> memory(FreeImage_OpenMemory(nullptr, 0), FreeImage_CloseMemory);
    if (!FreeImage_SaveToMemory(FIF_JPEG, bitmap, memory.get(), JPEG_QUALITYSUPERB | JPEG_SUBSAMPLING_444))
        throw std::runtime_error("cannot encode test JPEG");
    BYTE* data = nullptr;
    DWORD size = 0;
    // The pointer leads into the memory stream's own buffer, so the bytes are copied out before
    // the stream closes on return.
    FreeImage_AcquireMemory(memory.get(), &data, &size);
    return Bytes(data, data + size);
}

// High byte first, as JPEG segment lengths are stored: 34 becomes 0x00 0x22.
void put16(Bytes& bytes, unsigned value) {
    bytes.push_back(static_cast<unsigned char>(value >> 8));
    bytes.push_back(static_cast<unsigned char>(value & 0xFF));
}

// The format comes from the file's content. An unrecognised file gives a null bitmap and ends in
// the same exception as a failed decode.
BitmapPtr loaded(const std::string& unixPath, int flags = 0) {
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(unixPath.c_str(), 0);
    BitmapPtr bitmap(format == FIF_UNKNOWN ? nullptr : FreeImage_Load(format, unixPath.c_str(), flags), FreeImage_Unload);
    if (!bitmap) throw std::runtime_error("cannot decode " + unixPath);
    return bitmap;
}

}  // namespace

// The starting values already describe sRGB, so that case changes nothing; the others replace
// white, primaries and curve as a set. The version sets the number in the profile's header, such
// as 2.1.
Bytes rgbProfile(RgbSpace space, double version) {
    cmsCIExyY d65 = xy(0.3127, 0.3290);
    cmsCIExyY d50 = xy(0.3457, 0.3585);
    cmsCIExyY white = d65;
    cmsCIExyYTRIPLE primaries = {xy(0.64, 0.33), xy(0.30, 0.60), xy(0.15, 0.06)};
    Curve curve = srgbCurve();
    switch (space) {
        case RgbSpace::Srgb:
            break;
        case RgbSpace::DisplayP3:
            white = d65;
            primaries = {xy(0.680, 0.320), xy(0.265, 0.690), xy(0.150, 0.060)};
            curve = srgbCurve();
            break;
        case RgbSpace::AdobeRgb:
            white = d65;
            primaries = {xy(0.64, 0.33), xy(0.21, 0.71), xy(0.15, 0.06)};
            // 563 / 256 is 2.19921875, the exact gamma Adobe RGB defines, rather than a rounded
            // 2.2.
            curve.reset(cmsBuildGamma(nullptr, 563.0 / 256.0));
            break;
        case RgbSpace::ProPhoto:
            white = d50;
            primaries = {xy(0.7347, 0.2653), xy(0.1596, 0.8404), xy(0.0366, 0.0001)};
            curve.reset(cmsBuildGamma(nullptr, 1.8));
            break;
    }
    // One curve serves all three channels. The profile stores its own copies, so `curve` still
    // frees the original exactly once.
    cmsToneCurve* curves[3] = {curve.get(), curve.get(), curve.get()};
    Profile profile(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsSetProfileVersion(profile.get(), version);
    return saved(profile.get());
}

Bytes greyProfile() {
    Curve curve(cmsBuildGamma(nullptr, 2.2));
    Profile profile(cmsCreateGrayProfile(cmsD50_xyY(), curve.get()));
    return saved(profile.get());
}

Bytes cmykProfile() {
    // Lab from CMYK and back through two-point grids: crude, but a real
    // output profile that Little CMS opens and links.
    Profile profile(cmsCreateProfilePlaceholder(nullptr));
    cmsSetDeviceClass(profile.get(), cmsSigOutputClass);
    cmsSetColorSpace(profile.get(), cmsSigCmykData);
    cmsSetPCS(profile.get(), cmsSigLabData);
    cmsPipeline* toLab = cmsPipelineAlloc(nullptr, 4, 3);
    cmsStage* toLabGrid = cmsStageAllocCLut16bit(nullptr, 2, 4, 3, nullptr);
    cmsStageSampleCLut16bit(toLabGrid, [](const cmsUInt16Number in[], cmsUInt16Number out[], void*) -> cmsInt32Number {
        // The mean of the four inks sets the lightness: no ink gives L = 65535 (white), one full
        // ink gives 0.75 of that, four full inks give 0.
        double ink = (in[0] + in[1] + in[2] + in[3]) / (4.0 * 65535.0);
        out[0] = static_cast<cmsUInt16Number>((1.0 - ink) * 65535.0);
        // 0x8080 is zero on the a and b axes in 16-bit Lab, so every ink mix comes out neutral.
        out[1] = out[2] = 0x8080;
        return TRUE;
    }, nullptr, 0);
    // The pipeline owns the stage from here on and frees it along with itself.
    cmsPipelineInsertStage(toLab, cmsAT_END, toLabGrid);
    cmsPipeline* fromLab = cmsPipelineAlloc(nullptr, 3, 4);
    cmsStage* fromLabGrid = cmsStageAllocCLut16bit(nullptr, 2, 3, 4, nullptr);
    cmsStageSampleCLut16bit(fromLabGrid, [](const cmsUInt16Number in[], cmsUInt16Number out[], void*) -> cmsInt32Number {
        out[0] = out[1] = out[2] = 0;
        // Black ink alone carries the lightness: full L needs none, L = 0 needs 65535.
        out[3] = static_cast<cmsUInt16Number>(65535 - in[0]);
        return TRUE;
    }, nullptr, 0);
    cmsPipelineInsertStage(fromLab, cmsAT_END, fromLabGrid);
    cmsWriteTag(profile.get(), cmsSigAToB0Tag, toLab);
    cmsWriteTag(profile.get(), cmsSigBToA0Tag, fromLab);
    cmsWriteTag(profile.get(), cmsSigMediaWhitePointTag, cmsD50_XYZ());
    // Writing a tag copies the pipeline, so both originals are still ours to free.
    cmsPipelineFree(toLab);
    cmsPipelineFree(fromLab);
    return saved(profile.get());
}

Bytes damagedProfile() {
    Bytes profile = rgbProfile(RgbSpace::AdobeRgb, 2.1);
    // Keeps 128 + 4 + 24 = 156 bytes. The header and the tag count still describe the whole
    // profile, but the remaining entries and all tag data are gone.
    profile.resize(128 + 4 + 12 * 2);  // header, tag count, two of its tag entries
    return profile;
}

// One square per colour, side by side in a single row. With patch = 8, x = 17 falls in colours[17
// / 8], the third square.
Picture patches(const std::vector<Rgb>& colours, unsigned patch) {
    Picture picture;
    picture.width = patch * static_cast<unsigned>(colours.size());
    picture.height = patch;
    for (unsigned y = 0; y < picture.height; ++y)
        for (unsigned x = 0; x < picture.width; ++x) picture.pixels.push_back(colours[x / patch]);
    return picture;
}

// Gives the pixel value that shows the sRGB colour under the given profile, which must be an RGB
// one. A colour outside that space is clipped to the nearest end of each channel.
Rgb fromSrgb(const Bytes& profile, Rgb srgb) {
    Profile source(cmsCreate_sRGBProfile());
    Profile target = opened(profile);
    Transform transform(cmsCreateTransform(source.get(), TYPE_RGB_DBL, target.get(), TYPE_RGB_DBL,
                                           INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE));
    double in[3] = {srgb.r / 255.0, srgb.g / 255.0, srgb.b / 255.0};
    double out[3];
    cmsDoTransform(transform.get(), in, out, 1);
    // Floating-point transforms may leave 0 to 1, so the value is clamped before it is scaled:
    // 1.02 becomes 255, and 0.5 becomes 127.5, rounded to 128.
    auto byte = [](double v) { return static_cast<unsigned char>(std::lround(std::fmin(1.0, std::fmax(0.0, v)) * 255)); };
    return Rgb{byte(out[0]), byte(out[1]), byte(out[2])};
}

// Every pixel as shown, through one transform.
static std::vector<Lab> shownAll(const Bytes& profile, const std::vector<Rgb>& pixels) {
    Profile source = opened(profile);
    // A grey profile accepts one channel only. The transform then reads just the first byte of
    // each pixel, its red component.
    bool grey = cmsGetColorSpace(source.get()) == cmsSigGrayData;
    Profile lab(cmsCreateLab4Profile(nullptr));
    Transform transform(cmsCreateTransform(source.get(), grey ? TYPE_GRAY_8 : TYPE_RGB_8, lab.get(), TYPE_Lab_DBL,
                                           INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE));
    if (!transform) throw std::runtime_error("cannot link test profile to Lab");
    std::vector<Lab> shown;
    for (const Rgb& pixel : pixels) {
        unsigned char in[3] = {pixel.r, pixel.g, pixel.b};
        cmsCIELab out;
        cmsDoTransform(transform.get(), in, &out, 1);
        shown.push_back(Lab{out.L, out.a, out.b});
    }
    return shown;
}

// Sets up a transform for a single pixel; meanShown goes through shownAll directly so that a whole
// picture needs only one.
Lab shown(const Bytes& profile, Rgb pixel) { return shownAll(profile, {pixel}).front(); }

// The CIEDE2000 difference with all three weights at 1; equal colours give 0.
double deltaE(Lab first, Lab second) {
    cmsCIELab a{first.L, first.a, first.b};
    cmsCIELab b{second.L, second.a, second.b};
    return cmsCIE2000DeltaE(&a, &b, 1, 1, 1);
}

// Averages after the conversion to Lab, not over the stored bytes, whose scale is not even to the
// eye. The picture must have at least one pixel, since the sums are divided by the count.
Lab meanShown(const Bytes& profile, const Picture& picture) {
    Lab sum{0, 0, 0};
    for (const Lab& colour : shownAll(profile, picture.pixels)) {
        sum.L += colour.L;
        sum.a += colour.a;
        sum.b += colour.b;
    }
    double n = static_cast<double>(picture.pixels.size());
    return Lab{sum.L / n, sum.a / n, sum.b / n};
}

void writeJpeg(const std::string& unixPath, const Picture& picture, bool grey, const Bytes& profile,
               int orientation) {
    BitmapPtr bitmap = bitmapOf(picture, grey);
    // The profile is attached before encoding, since FreeImage writes it into the JPEG as it
    // saves.
    if (!profile.empty())
        FreeImage_CreateICCProfile(bitmap.get(), const_cast<unsigned char*>(profile.data()), static_cast<long>(profile.size()));
    Bytes jpeg = encodedJpeg(bitmap.get());
    // Orientation 0 means no EXIF block at all. The pixels are never turned; only the tag is
    // added.
    if (orientation != 0) jpeg = withOrientation(jpeg, orientation);
    FILE* file = std::fopen(unixPath.c_str(), "wb");
    if (!file || std::fwrite(jpeg.data(), 1, jpeg.size(), file) != jpeg.size()) throw std::runtime_error("cannot write " + unixPath);
    std::fclose(file);
}

// Inserts the block straight after the two-byte start-of-image marker and leaves the rest of the
// JPEG as it was. An EXIF block already there is not removed.
Bytes withOrientation(const Bytes& jpeg, int orientation) {
    // "Exif\0\0", then a little-endian TIFF header and one IFD of one entry:
    // tag 0x0112 (Orientation), SHORT, count 1, the value; no next IFD.
    const unsigned char exif[] = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0,
                                  1, 0, 0, 0, static_cast<unsigned char>(orientation), 0, 0, 0, 0, 0, 0, 0};
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    out.push_back(0xFF);
    out.push_back(0xE1);
    // A segment's length counts its own two bytes: 32 bytes of EXIF give 34.
    put16(out, sizeof exif + 2);
    out.insert(out.end(), exif, exif + sizeof exif);
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

Bytes withProfile(const Bytes& jpeg, const Bytes& profile) {
    // Drops every APP2 ICC marker, then puts the profile after the start of
    // image in markers of at most 65519 bytes, numbered as ICC.1 says.
    static const char kIcc[] = "ICC_PROFILE";
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    const std::size_t chunk = 65519;
    // Rounds up: 65519 bytes fit one marker, 65520 need two. An empty profile needs none, so the
    // result is then simply the JPEG without its ICC markers.
    unsigned count = static_cast<unsigned>((profile.size() + chunk - 1) / chunk);
    for (unsigned i = 0; i < count; ++i) {
        std::size_t begin = i * chunk, length = std::min(chunk, profile.size() - begin);
        out.push_back(0xFF);
        out.push_back(0xE2);
        // The 16 are two length bytes, the twelve-byte identifier with its closing zero, and the
        // marker's number and count. A full chunk gives 65535, the most a 16-bit length can hold.
        put16(out, static_cast<unsigned>(length + 16));
        out.insert(out.end(), kIcc, kIcc + 12);
        out.push_back(static_cast<unsigned char>(i + 1));
        out.push_back(static_cast<unsigned char>(count));
        out.insert(out.end(), profile.begin() + begin, profile.begin() + begin + length);
    }
    std::size_t at = 2;
    // Stops at the start of scan (0xDA): the compressed data after it has no segment lengths to
    // walk by, so it is copied whole below.
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xDA) {
        // Adds the two marker bytes, so that `length` spans the whole segment. An ICC marker then
        // needs at least 2 + 2 + 12 = 16 bytes before its identifier can be compared.
        std::size_t length = (jpeg[at + 2] << 8 | jpeg[at + 3]) + 2;
        bool icc = jpeg[at + 1] == 0xE2 && length >= 16 && std::memcmp(&jpeg[at + 4], kIcc, 12) == 0;
        if (!icc) out.insert(out.end(), jpeg.begin() + at, jpeg.begin() + at + length);
        at += length;
    }
    out.insert(out.end(), jpeg.begin() + at, jpeg.end());
    return out;
}

// Returns the stored pixel values without applying any embedded profile; shown and meanShown do
// that. Converting to 24 bits first lets grey and palette images be read by the same loop.
Picture readPicture(const std::string& unixPath, bool accurate) {
    BitmapPtr bitmap = loaded(unixPath, accurate ? JPEG_ACCURATE : 0);
    BitmapPtr colour(FreeImage_ConvertTo24Bits(bitmap.get()), FreeImage_Unload);
    Picture picture;
    picture.width = FreeImage_GetWidth(colour.get());
    picture.height = FreeImage_GetHeight(colour.get());
    for (unsigned y = 0; y < picture.height; ++y) {
        const BYTE* row = FreeImage_GetScanLine(colour.get(), picture.height - 1 - y);
        for (unsigned x = 0; x < picture.width; ++x)
            picture.pixels.push_back(Rgb{row[3 * x + FI_RGBA_RED], row[3 * x + FI_RGBA_GREEN], row[3 * x + FI_RGBA_BLUE]});
    }
    return picture;
}

Bytes embeddedProfile(const std::string& unixPath) {
    BitmapPtr bitmap = loaded(unixPath);
    FIICCPROFILE* profile = FreeImage_GetICCProfile(bitmap.get());
    if (!profile || !profile->data || profile->size <= 0) return Bytes();
    const unsigned char* data = static_cast<const unsigned char*>(profile->data);
    // Copied, because the profile's memory belongs to the bitmap and goes with it on return.
    return Bytes(data, data + profile->size);
}

// Returns 0 when there is no tag, matching the 0 that writeJpeg takes for none. Loading without
// the EXIF rotation flag keeps the tag as stored.
int storedOrientation(const std::string& unixPath) {
    BitmapPtr bitmap = loaded(unixPath);
    FITAG* tag = nullptr;
    if (!FreeImage_GetMetadata(FIMD_EXIF_MAIN, bitmap.get(), "Orientation", &tag) || !tag) return 0;
    // Orientation is a SHORT in EXIF, so its value is read as one 16-bit number.
    return *static_cast<const WORD*>(FreeImage_GetTagValue(tag));
}
