// The copy's EXIF block put on FreeImage's image in place of the source's,
// or none when the rebuild finds nothing to keep (exif_rebuild).
// Compiled without the Win32 macros, like every file that includes FreeImage.h.
#include "jpeg/photo_description.h"

#include <cstring>
#include <vector>

#include "jpeg/exif_rebuild.h"

void carryDescription(FIBITMAP* rescaled) {
    static const unsigned char kSignature[6] = {'E', 'x', 'i', 'f', 0, 0};
    FITAG* raw = nullptr;
    if (!FreeImage_GetMetadata(FIMD_EXIF_RAW, rescaled, "ExifRaw", &raw) || !raw) return;
    const BYTE* block = static_cast<const BYTE*>(FreeImage_GetTagValue(raw));
    DWORD length = FreeImage_GetTagLength(raw);
    if (!block || length < sizeof kSignature || std::memcmp(block, kSignature, sizeof kSignature) != 0) return;
    std::vector<unsigned char> tiff = exifForResizedCopy(block + sizeof kSignature, length - sizeof kSignature,
                                                         FreeImage_GetWidth(rescaled), FreeImage_GetHeight(rescaled));
    if (tiff.empty()) return;
    tiff.insert(tiff.begin(), kSignature, kSignature + sizeof kSignature);
    Tag rebuilt(FreeImage_CloneTag(raw));
    if (!rebuilt) return;
    DWORD rebuiltLength = static_cast<DWORD>(tiff.size());
    if (FreeImage_SetTagLength(rebuilt.get(), rebuiltLength) && FreeImage_SetTagCount(rebuilt.get(), rebuiltLength) &&
        FreeImage_SetTagValue(rebuilt.get(), tiff.data()))
        FreeImage_SetMetadata(FIMD_EXIF_RAW, rescaled, "ExifRaw", rebuilt.get());
}
