// Animations of the kinds people make, for the GIF benchmark: their frames
// as pictures, which ImageMagick turns into GIFs as a maker's tool would
// (colours reduced and dithered a frame at a time, partial frames).
//   make_animations KIND FRAMES.ppm    frames one after the other, binary PPM
// KIND is one of
//   panorama   259 frames of 720x240: a landscape revealed strip by strip
//   clip       30 frames of 480x270: a short photo clip, panning, with sensor noise
//   led        150 frames of 480x64: a red LED sign scrolling its text
//   flags      40 frames of 400x260: a striped flag waving on its pole
//   cinemagraph 8 frames of 2560x1706: a still photo whose water ripples
// The pictures are made from sums of waves and a fixed noise, so every run
// gives the same frames.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Picture {
    unsigned width, height;
    std::vector<std::uint8_t> rgb;
    Picture(unsigned w, unsigned h) : width(w), height(h), rgb(std::size_t(w) * h * 3) {}
    std::uint8_t* at(unsigned x, unsigned y) { return &rgb[(std::size_t(y) * width + x) * 3]; }
};

std::uint8_t clamp(double v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : std::lround(v)); }

// A fixed noise in [-1, 1] for a point and a seed.
double hashNoise(unsigned x, unsigned y, unsigned seed) {
    std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xffff) / 32767.5 - 1.0;
}

// A landscape at real coordinates (u from 0 to a few thousand): sky, hills
// whose colours drift from green to ochre along u, and a lake below the
// horizon; fine texture on the ground, as a photo has.
void landscape(double u, double v, double height, unsigned seed, std::uint8_t* out) {
    double horizon = height * (0.45 + 0.08 * std::sin(u / 310.0) + 0.04 * std::sin(u / 97.0 + 1.3));
    double drift = 0.5 + 0.5 * std::sin(u / 900.0);
    double texture = hashNoise(unsigned(u), unsigned(v), seed) * 9 + hashNoise(unsigned(u / 3), unsigned(v / 3), seed + 1) * 7;
    if (v < horizon) {
        double t = v / horizon;
        out[0] = clamp(90 + 110 * t + 20 * std::sin(u / 200.0));
        out[1] = clamp(140 + 80 * t);
        out[2] = clamp(230 - 30 * t);
        double cloud = std::sin(u / 53.0 + v / 17.0) * std::sin(u / 131.0 - v / 29.0);
        if (cloud > 0.55) {
            for (int c = 0; c < 3; ++c) out[c] = clamp(out[c] + (cloud - 0.55) * 300);
        }
    } else if (v < height * 0.8) {
        double t = (v - horizon) / (height * 0.8 - horizon + 1);
        out[0] = clamp(60 + 120 * drift - 30 * t + texture);
        out[1] = clamp(110 + 40 * (1 - drift) - 40 * t + texture);
        out[2] = clamp(40 + 20 * t + texture * 0.5);
    } else {
        double t = (v - height * 0.8) / (height * 0.2);
        out[0] = clamp(40 + 30 * t + texture * 0.3);
        out[1] = clamp(80 + 40 * t + texture * 0.3);
        out[2] = clamp(120 + 50 * t + texture * 0.3);
    }
}

void write(std::FILE* file, const Picture& picture) {
    std::fprintf(file, "P6\n%u %u\n255\n", picture.width, picture.height);
    std::fwrite(picture.rgb.data(), 1, picture.rgb.size(), file);
}

void panorama(std::FILE* file) {
    const unsigned width = 720, height = 240, frames = 259;
    Picture picture(width, height);
    std::fill(picture.rgb.begin(), picture.rgb.end(), 255);
    for (unsigned f = 0; f < frames; ++f) {
        unsigned from = f * width / frames, to = (f + 1) * width / frames;
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = from; x < to; ++x) landscape(x * 4.0, y, height, 11, picture.at(x, y));
        write(file, picture);
    }
}

void clip(std::FILE* file) {
    const unsigned width = 480, height = 270, frames = 30;
    Picture picture(width, height);
    for (unsigned f = 0; f < frames; ++f) {
        double zoom = 1.0 - 0.004 * f;
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x) {
                std::uint8_t* out = picture.at(x, y);
                landscape(1200 + 2.0 * f + x * zoom, 10 + y * zoom, height, 5, out);
                for (int c = 0; c < 3; ++c) out[c] = clamp(out[c] + 3 * hashNoise(x, y * 3 + c, 100 + f));
            }
        write(file, picture);
    }
}

// A 5x7 font for the sign's letters, a row a string.
const char* glyph(char c) {
    switch (c) {
        case 'P': return "11110100011000111110100001000010000";
        case 'I': return "01110001000010000100001000010001110";
        case 'X': return "10001100010101000100010101000110001";
        case 'M': return "10001110111010110001100011000110001";
        case 'E': return "11111100001000011110100001000011111";
        case 'R': return "11110100011000111110101001001010001";
        case 'O': return "01110100011000110001100011000101110";
        case 'N': return "10001110011010110011100011000110001";
        case 'S': return "01111100001000001110000010000111110";
        case 'A': return "01110100011000111111100011000110001";
        case 'L': return "10000100001000010000100001000011111";
        default: return "00000000000000000000000000000000000";
    }
}

void led(std::FILE* file) {
    const unsigned width = 480, height = 64, pitch = 6, columns = width / pitch, rows = 8, frames = 150;
    const std::string text = "  PIXMERE SALE NOW OPEN  ALL MORNING  ";
    std::vector<std::uint8_t> lit;  // the text's columns of 7 dots, a letter 5 wide and a gap
    for (char c : text)
        for (unsigned col = 0; col < 6; ++col)
            for (unsigned r = 0; r < 7; ++r) lit.push_back(col < 5 && glyph(c)[r * 5 + col] == '1');
    unsigned textColumns = static_cast<unsigned>(lit.size() / 7);
    Picture picture(width, height);
    for (unsigned f = 0; f < frames; ++f) {
        std::fill(picture.rgb.begin(), picture.rgb.end(), 12);
        for (unsigned column = 0; column < columns; ++column)
            for (unsigned row = 0; row < rows; ++row) {
                unsigned t = (column + f) % textColumns;
                bool on = row >= 1 && lit[t * 7 + row - 1];
                // A lit LED: a bright core, a glow round it; an unlit one is dim.
                for (unsigned dy = 0; dy < pitch; ++dy)
                    for (unsigned dx = 0; dx < pitch; ++dx) {
                        double r = std::hypot(dx - 2.5, dy - 2.5);
                        std::uint8_t* out = picture.at(column * pitch + dx, 8 + row * pitch + dy);
                        if (on) {
                            double k = r < 1.2 ? 1.0 : r < 2.2 ? 0.75 : r < 3.0 ? 0.3 : 0.1;
                            out[0] = clamp(12 + 243 * k);
                            out[1] = clamp(12 + (r < 1.2 ? 150 : 40 * k));
                            out[2] = clamp(12 + (r < 1.2 ? 90 : 20 * k));
                        } else if (r < 2.2) {
                            out[0] = 70, out[1] = 16, out[2] = 14;
                        }
                    }
            }
        write(file, picture);
    }
}

void flags(std::FILE* file) {
    const unsigned width = 400, height = 260, frames = 40;
    Picture picture(width, height);
    for (unsigned f = 0; f < frames; ++f) {
        double phase = f * 2 * M_PI / frames;
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x) {
                std::uint8_t* out = picture.at(x, y);
                out[0] = clamp(150 + 0.2 * y), out[1] = clamp(190 + 0.15 * y), out[2] = 240;  // sky
                if (x >= 38 && x < 44) {  // the pole
                    out[0] = out[1] = out[2] = clamp(120 + 30 * std::cos((x - 38) / 2.0));
                    continue;
                }
                if (x < 44 || x >= 370) continue;
                double along = (x - 44) / 326.0;
                double wave = std::sin(along * 9 - phase);
                double top = 40 + along * 18 * wave + along * 6;
                double v = (y - top) / 170.0;
                if (v < 0 || v >= 1) continue;
                double light = 0.82 + 0.18 * std::cos(along * 9 - phase + 0.7);
                const double stripes[3][3] = {{200, 30, 45}, {245, 245, 240}, {30, 60, 150}};
                const double* colour = stripes[std::min(2, int(v * 3))];
                bool emblem = std::hypot(along * 326 - 60, v * 170 - 85) < 24;
                for (int c = 0; c < 3; ++c) out[c] = clamp((emblem ? (c == 2 ? 40 : 220) : colour[c]) * light);
            }
        write(file, picture);
    }
}

void cinemagraph(std::FILE* file) {
    const unsigned width = 2560, height = 1706, frames = 8;
    Picture picture(width, height);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) landscape(x * 0.7, y * 0.5, height * 0.5, 23, picture.at(x, y));
    Picture still = picture;
    for (unsigned f = 0; f < frames; ++f) {
        double phase = f * 2 * M_PI / frames;
        for (unsigned y = unsigned(height * 0.82); y < height; ++y)
            for (unsigned x = 600; x < 1900; ++x) {
                double ripple = std::sin(x / 23.0 + y / 7.0 - phase) * std::sin(x / 61.0 - phase);
                const std::uint8_t* from = still.at(x, y);
                std::uint8_t* out = picture.at(x, y);
                for (int c = 0; c < 3; ++c) out[c] = clamp(from[c] + 28 * ripple);
            }
        write(file, picture);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_animations panorama|clip|led|flags|cinemagraph FRAMES.ppm\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[2], "wb");
    if (!file) return 1;
    std::string kind = argv[1];
    if (kind == "panorama") panorama(file);
    else if (kind == "clip") clip(file);
    else if (kind == "led") led(file);
    else if (kind == "flags") flags(file);
    else if (kind == "cinemagraph") cinemagraph(file);
    else return 2;
    return std::fclose(file) == 0 ? 0 : 1;
}
