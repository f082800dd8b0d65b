// A JPEG's decode, rescale and save measured against the bounds, from the
// frame the check read and the scale jpeg_scale chose.
#include "jpeg/jpeg_cost.h"

#include <algorithm>

#include "jpeg/jpeg_scale.h"

JpegCost jpegCost(const JpegCheck& check, unsigned reduction, unsigned width, unsigned height, ImageKind output) {
    unsigned long long pictureWidth = reducedSide(check.frameWidth, reduction);
    unsigned long long pictureHeight = reducedSide(check.frameHeight, reduction);
    unsigned long long picture = pictureWidth * pictureHeight;
    unsigned long long copy = static_cast<unsigned long long>(width) * height;
    // FreeImage's rescale goes through an image of one side resized, the
    // smaller of the two it could take.
    unsigned long long between = std::min(width * pictureHeight, pictureWidth * height);
    unsigned long long saved = copy * (output == ImageKind::Gif ? kGifSavePixelBytes : kJpegSavePixelBytes);
    JpegCost cost;
    cost.bytes = (check.multiScan ? check.frameBlocks * kHeldBlockBytes : 0) + picture * kPicturePixelBytes +
                 copy * kCopyPixelBytes + std::max(between * kPicturePixelBytes, saved);
    const EntropyWork& entropy = check.entropy;
    cost.work = entropy.huffmanBlocks * kHuffmanBlockWork + entropy.huffmanBytes * kHuffmanByteWork +
                entropy.arithmeticBlocks * kArithmeticBlockWork +
                entropy.arithmeticBytes * kArithmeticByteWork + entropy.huffmanRestartedComponents * kHuffmanRestartWork +
                entropy.arithmeticRestartedComponents * kArithmeticRestartWork +
                check.frameBlocks * kFrameBlockWork +
                (picture + between) * kPicturePixelWork + copy * kCopyPixelWork + cost.bytes * kHeldByteWork;
    return cost;
}
