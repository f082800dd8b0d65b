// A GIF past the bounds is refused from its structure, before any frame is
// decoded: by its frames' size (the check) and by what its frames would
// cost (the cost model, which charges every frame's declared pixels).
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <optional>
#include <string>
#include <vector>

#include "gif/gif_check.h"
#include "gif/gif_cost.h"
#include "convert/convert_image.h"
#include "rules/conversion_options.h"
#include "support/test_folder.h"

namespace {

void put16(std::vector<unsigned char>& out, unsigned value) {
    out.push_back(static_cast<unsigned char>(value & 0xFF));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

// `frames` frames of width x height declared, each with LZW data of a clear
// and an end code only: what FreeImage would allocate and fill is all in
// the descriptors, a few bytes a frame.
std::vector<unsigned char> declaredGif(unsigned width, unsigned height, unsigned frames) {
    std::vector<unsigned char> gif = {'G', 'I', 'F', '8', '9', 'a'};
    put16(gif, width);
    put16(gif, height);
    gif.insert(gif.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});
    for (unsigned i = 0; i < frames; ++i) {
        gif.insert(gif.end(), {0x21, 0xF9, 4, 0, 10, 0, 0, 0});
        gif.push_back(0x2C);
        put16(gif, 0);
        put16(gif, 0);
        put16(gif, width);
        put16(gif, height);
        gif.push_back(0);
        // Code size 2: clear (4) and end (5) in 3-bit codes.
        gif.insert(gif.end(), {2, 1, 0x2C, 0});
    }
    gif.push_back(0x3B);
    return gif;
}

}  // namespace

TEST(GifBoundsTest, AGifJustPastTheBoundsIsRefusedBeforeAnyFrameIsDecoded) {
    conversionOptions = ConversionOptions{};
    conversionOptions.keepAspectRatio = 1;
    conversionOptions.outputFormat = Gif;
    const unsigned side = 8192, width = 320;
    TestFolder folder("gif-bounds");

    // By frame size: 2^26 pixels a frame at most.
    ASSERT_TRUE(readGifStructure(declaredGif(side, side, 1).data(), declaredGif(side, side, 1).size()));
    std::vector<unsigned char> tooLarge = declaredGif(side, side + 1, 1);
    EXPECT_FALSE(readGifStructure(tooLarge.data(), tooLarge.size()));

    // By frame count: the first count of whole 8192x8192 frames the model
    // refuses, and the one before it, which it accepts.
    std::vector<unsigned char> many = declaredGif(side, side, 400);
    std::optional<GifStructure> structure = readGifStructure(many.data(), many.size());
    ASSERT_TRUE(structure);
    std::size_t past = 1;
    while (past < structure->frames.size() && gifCost(*structure, past, width, width).acceptable()) ++past;
    ASSERT_LT(past, structure->frames.size()) << "400 frames of 64 megapixels must be past the bounds";
    ASSERT_GT(past, 1u);
    // Each frame alone is well within a minute; its declared pixels are what
    // the count adds up.
    EXPECT_GT(past, 10u);

    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {"too-large.gif", tooLarge},
        {"too-many.gif", declaredGif(side, side, static_cast<unsigned>(past))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(folder.unixPath(c.name), c.bytes);
        EXPECT_FALSE(convertImage(1, static_cast<int>(width), folder.windowsPath(c.name),
                                  folder.windowsPath(std::string("out-") + c.name)));
        EXPECT_TRUE(readBytes(folder.unixPath(std::string("out-") + c.name)).empty());
    }
}
