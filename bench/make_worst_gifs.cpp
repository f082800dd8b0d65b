// The GIF road's worst inputs for the benchmark, written byte by byte by
// the tests' GIF maker into a folder:
// - noise-20.gif: 20 frames of 100x100 noise, every frame other noise;
// - own-tables-20.gif: the same, each frame with colours of its own;
// - own-tables-1000.gif: 1,000 frames of 160x120 noise, each with a table
//   of 256 colours of its own, so that every output frame needs its own;
// - pixels-1000000.gif: a million frames of one pixel on a 2x2 canvas;
// - screen-1000.gif: a full-HD screen capture of 1,000 frames: a desktop
//   of windows, then a pointer moving, text typed, a window dragged and a
//   page scrolled (a 900x600 area redrawn) now and then.
//   make_worst_gifs FOLDER
#include <cstdio>
#include <fstream>
#include <string>

#include "images/gif_maker.h"

namespace {

void save(const std::string& path, const MadeGif& gif) {
    std::vector<unsigned char> bytes = makeGif(gif);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

MadeGif noise(unsigned frames, unsigned width, unsigned height, bool ownTables) {
    MadeGif gif{width, height, 0u, {}};
    for (unsigned i = 0; i < frames; ++i) {
        MadeFrame frame{0, 0, width, height, 0, {}};
        frame.seed = i + 1;
        frame.ownTable = ownTables;
        frame.delay = 4;
        gif.frames.push_back(frame);
    }
    return gif;
}

MadeGif pixels(unsigned frames) {
    MadeGif gif{2, 2, 0u, {}};
    gif.frames.push_back(MadeFrame{0, 0, 2, 2, White, {}});
    for (unsigned i = 1; i < frames; ++i) {
        MadeFrame frame{i % 2, i / 2 % 2, 1, 1, static_cast<std::uint8_t>(i % 256), {}};
        frame.delay = 2;
        gif.frames.push_back(frame);
    }
    return gif;
}

MadeGif screen(unsigned frames) {
    const unsigned width = 1920, height = 1080;
    MadeGif gif{width, height, 0u, {}};
    MadeFrame desktop{0, 0, width, height, Blue,
                      {{0, 1040, 1920, 40, Black},
                       {100, 80, 900, 640, White},
                       {100, 80, 900, 28, static_cast<std::uint8_t>(40)},
                       {1100, 200, 700, 500, static_cast<std::uint8_t>(90)},
                       {1100, 200, 700, 28, static_cast<std::uint8_t>(41)}}};
    for (unsigned line = 0; line < 40; ++line)
        desktop.rects.push_back({120, 130 + line * 14, 200 + (line * 97) % 600, 8, static_cast<std::uint8_t>(60 + line % 7)});
    gif.frames.push_back(desktop);
    for (unsigned i = 1; i < frames; ++i) {
        MadeFrame frame{0, 0, 0, 0, White, {}};
        frame.delay = 3;
        switch (i % 50) {
            case 0: {  // a page scrolled: the window's content redrawn
                frame = MadeFrame{100, 108, 900, 600, White, {}};
                for (unsigned line = 0; line < 40; ++line)
                    frame.rects.push_back({20, 10 + line * 14, 200 + ((line + i) * 97) % 600, 8,
                                           static_cast<std::uint8_t>(60 + (line + i) % 7)});
                frame.seed = 0;
                break;
            }
            case 25: {  // a window dragged a little
                unsigned x = 1000 + (i % 200);
                frame = MadeFrame{x, 180, 760, 540, Blue, {{40, 20, 700, 500, static_cast<std::uint8_t>(90)},
                                                           {40, 20, 700, 28, static_cast<std::uint8_t>(41)}}};
                break;
            }
            default:
                if (i % 3 == 0) {  // text typed
                    unsigned at = i / 3;
                    frame = MadeFrame{120 + (at % 80) * 10, 700 - 14 * ((at / 80) % 30), 8, 12, White,
                                      {{1, 2, 6, 8, static_cast<std::uint8_t>(60 + at % 7)}}};
                } else {  // the pointer moving
                    frame = MadeFrame{(i * 37) % (width - 16), (i * 23) % (height - 24), 16, 24, Blue,
                                      {{0, 0, 2, 20, Black}, {2, 2, 8, 10, White}}};
                }
        }
        frame.delay = 3;
        gif.frames.push_back(frame);
    }
    return gif;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_worst_gifs FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    save(folder + "/noise-20.gif", noise(20, 100, 100, false));
    save(folder + "/own-tables-20.gif", noise(20, 100, 100, true));
    save(folder + "/own-tables-1000.gif", noise(1000, 160, 120, true));
    save(folder + "/pixels-1000000.gif", pixels(1000000));
    save(folder + "/screen-1000.gif", screen(1000));
    return 0;
}
