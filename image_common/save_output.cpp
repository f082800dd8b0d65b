// Encoded outputs written whole or not at all: a JPEG copy by FreeImage's
// writer, carrying its source's look, and bytes already encoded. The write
// itself is files/' or the platform's.
// Compiled without the Win32 macros, like every file that includes FreeImage.h.
#include "image_common/save_output.h"

#include "files/whole_file.h"
#include "image_common/source_look.h"

namespace {

int jpegQualityFlag(int qualityLevel) {
    switch (qualityLevel) {
        case 1: return JPEG_QUALITYBAD;
        case 2: return JPEG_QUALITYAVERAGE;
        case 3: return JPEG_QUALITYNORMAL;
        case 4: return JPEG_QUALITYGOOD;
        case 5: return JPEG_QUALITYSUPERB;
        default: return 0;
    }
}

}  // namespace

// The file is made in memory so that it reaches the disk whole or not at
// all (writeWholeFile); the bytes are FreeImage's own. Huffman tables made
// for each JPEG's own pixels save about a twentieth of its bytes and change
// no pixel.
bool saveJpeg(FIBITMAP* source, FIBITMAP* rescaled, const std::string& path, int qualityLevel) {
    Memory encoded(FreeImage_OpenMemory(nullptr, 0));
    if (!encoded) return false;
    carryProfile(source, rescaled);
    if (!FreeImage_SaveToMemory(FIF_JPEG, rescaled, encoded.get(), jpegQualityFlag(qualityLevel) | JPEG_OPTIMIZE))
        return false;
    BYTE* bytes = nullptr;
    DWORD size = 0;
    if (!FreeImage_AcquireMemory(encoded.get(), &bytes, &size)) return false;
    return writeEncoded(bytes, size, path);
}

bool writeEncoded(const unsigned char* bytes, std::size_t size, const std::string& path) {
    return size > 0 && writeWholeFile(path, bytes, size);
}
