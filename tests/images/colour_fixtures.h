#pragma once
// Photos with colour profiles and EXIF orientations, made in code: profiles
// built by Little CMS from their primaries and tone curves, JPEGs that carry
// them, and colours as a colour-managed viewer shows them (CIE Lab).
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

enum class RgbSpace { Srgb, DisplayP3, AdobeRgb, ProPhoto };

// An ICC profile of the space, of the given version (2.1 or 4.3).
Bytes rgbProfile(RgbSpace space, double version);
// A grey display profile: D50 white, gamma 2.2.
Bytes greyProfile();
// A CMYK output profile (a small LUT from CMYK to Lab and back).
Bytes cmykProfile();
// A real profile cut short: its header and tag table promise more than is there.
Bytes damagedProfile();

struct Rgb {
    unsigned char r, g, b;
};

struct Picture {
    unsigned width = 0, height = 0;
    std::vector<Rgb> pixels;  // top row first
    Rgb at(unsigned x, unsigned y) const { return pixels[y * width + x]; }
};

// A picture of flat patches side by side, each `patch` pixels square.
Picture patches(const std::vector<Rgb>& colours, unsigned patch);

// The 8-bit values that show `srgb` in the profile's space (empty profile:
// sRGB itself).
Rgb fromSrgb(const Bytes& profile, Rgb srgb);

struct Lab {
    double L, a, b;
};
// The colour a colour-managed viewer shows for the pixel: through the
// profile, or as sRGB when the profile is empty. A grey profile reads r.
Lab shown(const Bytes& profile, Rgb pixel);
// CIEDE2000.
double deltaE(Lab first, Lab second);
// The mean of the picture's colours as shown.
Lab meanShown(const Bytes& profile, const Picture& picture);

// Writes the picture as a JPEG (grey: one component) at superb quality,
// carrying the profile when it is not empty and an EXIF orientation when it
// is not 0.
void writeJpeg(const std::string& unixPath, const Picture& picture, bool grey, const Bytes& profile,
               int orientation);
// The JPEG's bytes with an APP1 EXIF block holding only the orientation,
// placed right after the start of image.
Bytes withOrientation(const Bytes& jpeg, int orientation);
// The JPEG's bytes with its ICC profile replaced by `profile` (APP2 markers).
Bytes withProfile(const Bytes& jpeg, const Bytes& profile);

// The image decoded by FreeImage (first frame), as stored (a JPEG with
// FreeImage's fast IDCT unless `accurate`), and the ICC profile it carries
// (empty when none).
Picture readPicture(const std::string& unixPath, bool accurate = false);
Bytes embeddedProfile(const std::string& unixPath);
// The EXIF orientation FreeImage reads from the file; 0 when it has none.
int storedOrientation(const std::string& unixPath);
