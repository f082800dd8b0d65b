#pragma once
// Making test images and decoding outputs again, independently of the code
// under test where it matters (ImageMagick reads kind, size and quality).
#include <string>
#include <vector>

struct DecodedImage {
    std::string kind;  // "JPEG", "GIF", ... as ImageMagick names it; empty when unreadable
    unsigned width = 0;
    unsigned height = 0;
    int quality = 0;  // JPEG quality estimated by ImageMagick
    std::string type;  // "Grayscale" when every pixel is grey, "Palette", "TrueColor", ...
};

// Decodes the whole file with ImageMagick; kind is empty when that fails.
DecodedImage identifyImage(const std::string& unixPath);

// Writes a colourful test picture of the given size ("jpg" or "gif" by the
// path's extension) with FreeImage.
void writeTestImage(const std::string& unixPath, unsigned width, unsigned height);

// What exiftool (-validate) and exiv2 warn about a file's metadata, one
// line each, sorted; a tool that cannot be run gives the line "no <tool>".
std::vector<std::string> metadataWarnings(const std::string& unixPath);
