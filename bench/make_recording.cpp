// A terminal recording for the GIF benchmark: 783 frames of a 640x421
// screen on which text is typed one character a frame, with pauses whose
// frames change nothing (a recorder keeps its frame rate while nobody
// types), delays of 1, 5 and 10 hundredths. Written byte by byte by the
// tests' GIF maker.
//   make_recording OUTPUT.gif
#include <cstdio>
#include <fstream>

#include "images/gif_maker.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_recording OUTPUT.gif\n");
        return 2;
    }
    const unsigned columns = 78, cell = 8, line = 16;
    MadeGif gif{640, 421, 0u, {}};
    MadeFrame screen{0, 0, 640, 421, Black, {{0, 0, 16, 16, Green}}};  // the prompt
    gif.frames.push_back(screen);
    unsigned typed = 0;
    for (unsigned i = 1; i < 783; ++i) {
        MadeFrame frame{0, 0, cell, line, Black, {}};
        if (i % 10 >= 7) {
            // A pause: the right margin drawn again as it is shown.
            frame.left = 632;
            frame.top = (i % 26) * line;
            frame.delay = i % 2 ? 1 : 5;
        } else {
            unsigned at = typed++ + 2;
            frame.left = (at % columns) * cell;
            frame.top = (at / columns) * line;
            std::uint8_t ink = i % 13 == 0 ? Green : White;
            frame.rects = {{1, 3 + i % 4, 6, 1, ink}, {1 + i % 5, 4, 2, 9, ink}, {1, 12, 5 + i % 2, 1, ink}};
            frame.delay = 10;
        }
        gif.frames.push_back(frame);
    }
    std::vector<unsigned char> bytes = makeGif(gif);
    std::ofstream(argv[1], std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
    return 0;
}
