// Writes the photos with colour profiles and EXIF orientations that the
// shared corpus lacks, for the runs over every corpus image (valgrind, the
// two builds compared) and as seeds for the fuzzers:
//   make_profiled_corpus FOLDER [JPEG...]
// leaves FOLDER/good/*.jpg, FOLDER/bad/*.jpg and FOLDER/profiles/*.icc, with
// the profiles embedded in the JPEGs named after it among the latter, and
// one GIF of every shade of blue.
#include <FreeImage.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "images/colour_fixtures.h"

namespace {

// A smooth picture with every hue and a dark corner: the transforms' curves
// and matrices all matter somewhere in it.
Picture gradient(unsigned width, unsigned height) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            picture.pixels.push_back(Rgb{static_cast<unsigned char>(x * 255 / (width - 1)),
                                         static_cast<unsigned char>(y * 255 / (height - 1)),
                                         static_cast<unsigned char>((x + y) * 255 / (width + height - 2))});
    return picture;
}

void writeFile(const std::string& path, const Bytes& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

}  // namespace

// Every shade of blue, one a pixel, 16x16: enlarged, its blends are more
// than a table holds, and it is written on the colours NeuQuant learns
// (Wu's method puts it on 32): both builds must learn the same.
void writeEveryBlueGif(const std::string& path) {
    FIBITMAP* picture = FreeImage_Allocate(16, 16, 8);
    if (!picture) throw std::runtime_error("cannot make " + path);
    RGBQUAD* palette = FreeImage_GetPalette(picture);
    for (unsigned i = 0; i < 256; ++i) {
        palette[i].rgbBlue = static_cast<BYTE>(i);
        palette[i].rgbGreen = palette[i].rgbRed = 0;
    }
    for (unsigned y = 0; y < 16; ++y)
        for (unsigned x = 0; x < 16; ++x) FreeImage_GetScanLine(picture, static_cast<int>(y))[x] = static_cast<BYTE>(y * 16 + x);
    const bool saved = FreeImage_Save(FIF_GIF, picture, path.c_str(), 0);
    FreeImage_Unload(picture);
    if (!saved) throw std::runtime_error("cannot write " + path);
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [JPEG...]\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    std::string root = argv[1];
    for (const char* folder : {"good", "bad", "profiles"}) fs::create_directories(root + "/" + folder);
    FreeImage_Initialise(FALSE);
    Picture picture = gradient(96, 64);
    struct Profiled {
        const char* name;
        Bytes profile;
        bool grey;
    } profiled[] = {
        {"srgb", rgbProfile(RgbSpace::Srgb, 2.1), false},
        {"display-p3", rgbProfile(RgbSpace::DisplayP3, 2.1), false},
        {"adobe-rgb", rgbProfile(RgbSpace::AdobeRgb, 2.1), false},
        {"prophoto", rgbProfile(RgbSpace::ProPhoto, 2.1), false},
        {"display-p3-v4", rgbProfile(RgbSpace::DisplayP3, 4.3), false},
        {"grey", greyProfile(), true},
    };
    for (const Profiled& p : profiled) {
        writeJpeg(root + "/good/profile-" + p.name + ".jpg", picture, p.grey, p.profile, 0);
        writeFile(root + "/profiles/" + p.name + ".icc", p.profile);
    }
    writeJpeg(root + "/good/profile-adobe-rgb-orientation-6.jpg", picture, false, rgbProfile(RgbSpace::AdobeRgb, 2.1), 6);
    for (int orientation = 2; orientation <= 8; ++orientation)
        writeJpeg(root + "/good/orientation-" + std::to_string(orientation) + ".jpg", picture, false, Bytes(), orientation);
    writeJpeg(root + "/bad/profile-damaged.jpg", picture, false, damagedProfile(), 0);
    writeJpeg(root + "/bad/profile-cmyk-on-rgb.jpg", picture, false, cmykProfile(), 0);
    writeJpeg(root + "/bad/profile-grey-on-rgb.jpg", picture, false, greyProfile(), 0);
    writeFile(root + "/profiles/damaged.icc", damagedProfile());
    writeFile(root + "/profiles/cmyk.icc", cmykProfile());
    writeEveryBlueGif(root + "/good/every-blue.gif");
    for (int i = 2; i < argc; ++i) {
        try {
            Bytes profile = embeddedProfile(argv[i]);
            std::string name = fs::path(argv[i]).stem().string();
            if (!profile.empty()) writeFile(root + "/profiles/" + name + ".icc", profile);
        } catch (const std::runtime_error&) {
            // A photo FreeImage cannot decode (12-bit, say) gives no profile.
        }
    }
    FreeImage_DeInitialise();
    return 0;
}
