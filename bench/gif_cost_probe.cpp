// What the GIF road predicts a GIF will cost at a width (aspect kept), from
// its structure alone, as convertGif asks before anything is decoded.
// Prints one line a file: "predicted_s=S held_mib=M counts=... accepted|refused",
// the counts being gifWorkCounts' in its order.
//   gif_cost_probe WIDTH FILE...
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "gif/gif_check.h"
#include "gif/gif_cost.h"
#include "rules/target_size.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: gif_cost_probe WIDTH FILE...\n");
        return 2;
    }
    int width = std::atoi(argv[1]);
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
        std::optional<GifStructure> gif = readGifStructure(bytes.data(), bytes.size());
        std::optional<TargetSize> size =
            gif ? targetSize(true, width, 1, gif->canvasWidth, gif->canvasHeight) : std::nullopt;
        if (!size) {
            std::printf("%s unreadable\n", argv[i]);
            continue;
        }
        GifCost cost = gifCost(*gif, gif->frames.size(), size->width, size->height);
        GifWorkCounts n = gifWorkCounts(*gif, gif->frames.size(), size->width, size->height);
        std::printf("%s predicted_s=%.2f held_mib=%.0f counts=%llu,%llu,%llu,%llu,%llu,%llu,%llu,%llu,%llu %s\n",
                    argv[i], cost.work / 1e9, cost.bytes / 1048576.0, n.frames, n.ownTables, n.dataBytes,
                    n.decodedPixels, n.sourcePixels, n.copiedPixels, n.outputPixels, n.changedPixels,
                    n.denseChangedPixels, cost.acceptable() ? "accepted" : "refused");
    }
    return 0;
}
