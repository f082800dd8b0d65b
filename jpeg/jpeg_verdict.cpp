// The photo's check and its previews', each preview walked and costed with
// the same rules as the photo that holds it.
#include "jpeg/jpeg_verdict.h"

#include "jpeg/jpeg_cost.h"

JpegCheck checkPhoto(const unsigned char* bytes, std::size_t size) { return checkJpeg(bytes, size, 0, previewFits); }

bool previewFits(const unsigned char* jpeg, std::size_t size, int depth) {
    JpegCheck check = checkJpeg(jpeg, size, depth, previewFits);
    return check.decodable() && check.edits.empty() && jpegCost(check, 1, 0, 0).acceptableAsPreview();
}
