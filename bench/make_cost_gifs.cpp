// GIFs that show one cost of the GIF road each, for bench/run --gif-costs:
// FRAMES frames of FRAME_W x FRAME_H on a screen of CANVAS_W x CANVAS_H,
// each of one colour (two alternating, so every frame changes what it
// covers) or of noise, moving across the screen when smaller than it, or,
// with "outside", every frame after the first beyond the screen (decoded,
// never drawn). LZW by Pixmere's own writer, each distinct frame encoded
// once, so a file of 280 frames of 8192x8192 takes seconds to make.
//   make_cost_gifs OUT CANVAS_W CANVAS_H FRAMES FRAME_W FRAME_H [noise|outside]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include "gif/gif_writer.h"
static void put16(std::vector<unsigned char>& o, unsigned v) { o.push_back(v & 255); o.push_back(v >> 8); }
int main(int argc, char** argv) {
    std::string out = argv[1];
    unsigned cw = std::atoi(argv[2]), ch = std::atoi(argv[3]), frames = std::atoi(argv[4]);
    unsigned fw = std::atoi(argv[5]), fh = std::atoi(argv[6]);
    bool noise = argc > 7 && std::string(argv[7]) == "noise";
    bool outside = argc > 7 && std::string(argv[7]) == "outside";
    std::vector<unsigned char> file = {'G','I','F','8','9','a'};
    put16(file, cw); put16(file, ch); file.insert(file.end(), {0xF7, 0, 0});
    for (int i = 0; i < 256; ++i) file.insert(file.end(), {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 7)});
    file.insert(file.end(), {0x21, 0xFF, 11}); const char* id = "NETSCAPE2.0"; file.insert(file.end(), id, id + 11);
    file.insert(file.end(), {3, 1, 0, 0, 0});
    std::vector<std::vector<unsigned char>> data(noise ? 4 : 2);
    std::vector<std::uint8_t> indices(std::size_t(fw) * fh);
    unsigned seed = 1;
    for (std::size_t k = 0; k < data.size(); ++k) {
        if (noise) for (auto& v : indices) { seed = seed * 1103515245 + 12345; v = (seed >> 16) % 255; }
        else std::fill(indices.begin(), indices.end(), std::uint8_t(k ? 10 : 200));
        writeLzwData(indices.data(), indices.size(), 8, data[k]);
    }
    for (unsigned f = 0; f < frames; ++f) {
        file.insert(file.end(), {0x21, 0xF9, 4, 4}); put16(file, 5); file.insert(file.end(), {0, 0});
        unsigned left = (fw < cw) ? (f * 37) % (cw - fw) : 0, top = (fh < ch) ? (f * 53) % (ch - fh) : 0;
        if (outside && f > 0) left = cw, top = 0;
        file.push_back(0x2C); put16(file, left); put16(file, top); put16(file, fw); put16(file, fh); file.push_back(0);
        if (outside && f == 0) {
            // The first frame covers the screen alone.
            file.resize(file.size() - 9);
            put16(file, 0); put16(file, 0); put16(file, cw); put16(file, ch); file.push_back(0);
            std::vector<std::uint8_t> first(std::size_t(cw) * ch, 3);
            writeLzwData(first.data(), first.size(), 8, file);
            continue;
        }
        const auto& d = data[f % data.size()];
        file.insert(file.end(), d.begin(), d.end());
    }
    file.push_back(0x3B);
    std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
    std::printf("%s %zu bytes\n", out.c_str(), file.size());
}
