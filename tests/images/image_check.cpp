/*
 * Makes pictures with FreeImage and inspects files through command line tools. Both inspecting
 * functions quote the path for the shell, run a pipeline and parse its text output. Exit codes are
 * not looked at, so a failing tool shows only in what it prints or leaves out.
 */
#include "images/image_check.h"

#include <FreeImage.h>

#include <cstdio>
#include <vector>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace {

std::string commandOutput(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return std::string();
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe.get())) output += buffer;
    return output;
}

std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    // A single quote cannot be escaped inside single quotes, so the string is closed, an escaped
    // quote added and the string reopened: it's becomes 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::vector<std::string> metadataWarnings(const std::string& unixPath) {
    std::string file = shellQuoted(unixPath);
    // For exiv2 the order of redirections matters: stderr goes to the pipe first, then stdout is
    // discarded, so the tags it lists do not count as warnings. The grep drops exiftool's summary
    // lines, such as a count of warnings or a plain OK.
    std::string output =
        commandOutput("(command -v exiftool >/dev/null || echo 'no exiftool'; command -v exiv2 >/dev/null || "
                      "echo 'no exiv2'; exiftool -validate -warning -a -s3 " + file + " 2>&1; exiv2 -q -pa " + file +
                      " 2>&1 >/dev/null) | grep -Ev '^[0-9]+ (minor )?[Ww]arnings?|^OK$' | sort");
    std::vector<std::string> lines;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

DecodedImage identifyImage(const std::string& unixPath) {
    // -regard-warnings turns a damaged stream into a failure; "[0]" reads the
    // first frame only, so an animated GIF reports one size.
    std::string output = commandOutput("identify -regard-warnings -format '%m %w %h %Q %[type]\\n' " +
                                       shellQuoted(unixPath + "[0]") + " 2>/dev/null");
    DecodedImage image;
    std::istringstream in(output);
    // All five fields must parse. Otherwise a fresh value is returned, so a partly read line
    // cannot leave kind set.
    if (!(in >> image.kind >> image.width >> image.height >> image.quality >> image.type)) return DecodedImage{};
    return image;
}

void writeTestImage(const std::string& unixPath, unsigned width, unsigned height) {
    std::unique_ptr<FIBITMAP, void (*)(FIBITMAP*)> bitmap(FreeImage_Allocate(width, height, 24), FreeImage_Unload);
    if (!bitmap) throw std::runtime_error("cannot allocate test image");
    for (unsigned y = 0; y < height; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap.get(), y);
        for (unsigned x = 0; x < width; ++x) {
            // Red runs from 0 at the left to 255 at the right; the divisor falls back to 1 for a
            // one-pixel side. Green does the same over y, where FreeImage's row 0 is the bottom
            // one.
            row[3 * x + FI_RGBA_RED] = static_cast<BYTE>(x * 255 / (width > 1 ? width - 1 : 1));
            row[3 * x + FI_RGBA_GREEN] = static_cast<BYTE>(y * 255 / (height > 1 ? height - 1 : 1));
            // A checkerboard of 8-pixel squares, 0 or 200, adds hard edges to the smooth
            // gradients.
            row[3 * x + FI_RGBA_BLUE] = static_cast<BYTE>(((x / 8 + y / 8) % 2) * 200);
        }
    }
    // The match is case-sensitive, and any other ending is written as JPEG.
    bool gif = unixPath.size() >= 4 && unixPath.compare(unixPath.size() - 4, 4, ".gif") == 0;
    bool saved;
    if (gif) {
        // GIF holds palette images only, so the 24-bit picture is reduced to 8 bits first.
        std::unique_ptr<FIBITMAP, void (*)(FIBITMAP*)> reduced(FreeImage_ColorQuantize(bitmap.get(), FIQ_WUQUANT),
                                                               FreeImage_Unload);
        saved = FreeImage_Save(FIF_GIF, reduced.get(), unixPath.c_str(), 0);
    } else {
        saved = FreeImage_Save(FIF_JPEG, bitmap.get(), unixPath.c_str(), JPEG_QUALITYSUPERB);
    }
    if (!saved) throw std::runtime_error("cannot write test image " + unixPath);
}
