// What the JPEG road predicts a JPEG will cost at a width (aspect kept, a
// JPEG copy), from its structure alone, as decodePhotoForCopy asks before
// anything is decoded. Prints one line a file:
// "FILE predicted_s=S held_mib=M accepted|refused|undecodable".
//   jpeg_cost_probe WIDTH FILE...
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "jpeg/jpeg_cost.h"
#include "jpeg/jpeg_scale.h"
#include "jpeg/jpeg_verdict.h"
#include "rules/target_size.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: jpeg_cost_probe WIDTH FILE...\n");
        return 2;
    }
    int width = std::atoi(argv[1]);
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
        JpegCheck check = checkPhoto(bytes.data(), bytes.size());
        std::optional<TargetSize> size =
            check.decodable() ? targetSize(true, width, 1, check.frameWidth, check.frameHeight) : std::nullopt;
        if (!size) {
            std::printf("%s predicted_s=0 held_mib=0 undecodable\n", argv[i]);
            continue;
        }
        unsigned reduction = decodeReduction(check.frameWidth, check.frameHeight, size->width, size->height);
        JpegCost cost = jpegCost(check, reduction, size->width, size->height);
        std::printf("%s predicted_s=%.2f held_mib=%.0f %s\n", argv[i], cost.work / 1e9, cost.bytes / 1048576.0,
                    cost.acceptable() ? "accepted" : "refused");
    }
    return 0;
}
