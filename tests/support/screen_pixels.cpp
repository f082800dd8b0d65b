// The screen read through a file ImageMagick's import writes of it.
#include "support/screen_pixels.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "support/process.h"

// Reads part of the X screen as raw RGB bytes and counts the pixels that differ from its commonest
// colour. An area of left 10, top 20, right 110, bottom 50 becomes the crop "100x30+10+20"; the
// process id in the file name keeps test processes apart. buttonFaceOnScreen trims the frame, and
// its result suits pixelsOffTheFace.
std::vector<unsigned char> screenPixels(const ScreenArea& area) {
    std::string file =
        std::filesystem::temp_directory_path().string() + "/pixmere-screen-" + std::to_string(getpid()) + ".rgb";
    std::string crop = std::to_string(area.right - area.left) + "x" + std::to_string(area.bottom - area.top) + "+" +
                       std::to_string(area.left) + "+" + std::to_string(area.top);
    if (runShell("import -window root -crop " + crop + " +repage -depth 8 rgb:" + file + " 2>/dev/null") != 0) return {};
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> pixels((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(file);
    return pixels;
}

std::vector<unsigned char> buttonFaceOnScreen(const ScreenArea& button) {
    const int frame = 4;
    return screenPixels({button.left + frame, button.top + frame, button.right - frame, button.bottom - frame});
}

int pixelsOffTheFace(const std::vector<unsigned char>& rgb) {
    std::map<int, int> colours;
    // A trailing group of fewer than three bytes is ignored, and empty input gives 0.
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) ++colours[rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]];
    int face = 0;
    for (const auto& [colour, count] : colours) face = std::max(face, count);
    return static_cast<int>(rgb.size() / 3) - face;
}
