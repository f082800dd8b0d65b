/*
 * Derives a fixed set of broken files from one good JPEG and one good GIF. Each source is cut
 * short at several lengths and has single bytes inverted; further files claim enormous dimensions
 * or hold content that does not match their extension. The byte editing works on copies in memory,
 * so the good files are only read. Each file goes through one helper that writes it and records
 * its bare name, and those names, in writing order, are the result.
 */
#include "images/hostile_files.h"

#include <FreeImage.h>

#include <filesystem>
#include <memory>

#include "support/test_folder.h"

namespace {

using Bytes = std::vector<unsigned char>;

void put(const std::string& folder, const std::string& name, const Bytes& bytes, std::vector<std::string>& names) {
    writeBytes(folder + "/" + name, bytes);
    names.push_back(name);
}

// The JPEG with its first frame header claiming width x height.
Bytes withJpegFrameSize(Bytes jpeg, unsigned width, unsigned height) {
    // Starts behind the two-byte start marker and stops at the first baseline (C0) or progressive
    // (C2) frame marker. Marker, length and precision take five bytes, so height sits at i + 5 and
    // width at i + 7, high byte first. With no such marker the bytes come back unchanged.
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = static_cast<unsigned char>(height >> 8);
            jpeg[i + 6] = static_cast<unsigned char>(height);
            jpeg[i + 7] = static_cast<unsigned char>(width >> 8);
            jpeg[i + 8] = static_cast<unsigned char>(width);
            break;
        }
    }
    return jpeg;
}

// The GIF with its screen and first image descriptor claiming 65535 x 65535.
Bytes withHugeGifSize(Bytes gif) {
    // Screen width and height are two bytes each at 6 and 8. The input must hold at least the 13
    // bytes of signature and screen descriptor, as these accesses have no bounds check.
    for (std::size_t i : {std::size_t(6), std::size_t(8)}) gif[i] = gif[i + 1] = 0xFF;
    std::size_t pos = 13;
    // A global colour table follows when the top bit is set. Size bits of 7 give 3 << 8 = 768
    // bytes, so the blocks start at 781.
    if (gif[10] & 0x80) pos += 3u << ((gif[10] & 7) + 1);
    while (pos + 9 < gif.size() && gif[pos] == 0x21) {
        // Skips the introducer and label, then length-prefixed sub-blocks up to the zero byte that
        // ends them.
        pos += 2;
        while (pos < gif.size() && gif[pos] != 0) pos += 1 + gif[pos];
        ++pos;
    }
    if (pos + 9 < gif.size() && gif[pos] == 0x2C)
        for (std::size_t i : {pos + 5, pos + 7}) gif[i] = gif[i + 1] = 0xFF;
    return gif;
}

Bytes pngBytes() {
    std::unique_ptr<FIBITMAP, void (*)(FIBITMAP*)> bitmap(FreeImage_Allocate(8, 8, 24), FreeImage_Unload);
    FIMEMORY* memory = FreeImage_OpenMemory();
    FreeImage_SaveToMemory(FIF_PNG, bitmap.get(), memory, 0);
    BYTE* data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(memory, &data, &size);
    // The acquired pointer belongs to the memory stream, so the bytes are copied before it is
    // closed.
    Bytes bytes(data, data + size);
    FreeImage_CloseMemory(memory);
    return bytes;
}

}  // namespace

std::vector<std::string> writeHostileVariants(const std::string& folder, const std::string& goodJpeg,
                                              const std::string& goodGif) {
    std::vector<std::string> names;
    const Bytes jpeg = readBytes(goodJpeg);
    const Bytes gif = readBytes(goodGif);
    struct Source { const char* stem; const char* extension; const Bytes& bytes; };
    for (const Source& source : {Source{"jpeg", "jpg", jpeg}, Source{"gif", "gif", gif}}) {
        for (int percent : {1, 10, 50, 90, 99}) {
            // Integer division rounds down: 1 percent of a 250-byte file keeps 2 bytes, and below
            // 100 bytes it keeps none.
            Bytes cut(source.bytes.begin(), source.bytes.begin() + source.bytes.size() * percent / 100);
            put(folder, std::string("cut") + std::to_string(percent) + "-" + source.stem + "." + source.extension, cut,
                names);
        }
        for (std::size_t at : {2, 3, 6, 10, 11, 13, 20, 25, 40, 60, 100, 160}) {
            Bytes flipped = source.bytes;
            // An offset past the end leaves the copy intact, but it is still written, so the list
            // of names does not depend on the sources' sizes.
            if (at < flipped.size()) flipped[at] ^= 0xFF;
            put(folder, std::string("flip") + std::to_string(at) + "-" + source.stem + "." + source.extension, flipped,
                names);
        }
    }
    put(folder, "huge-frame.jpg", withJpegFrameSize(jpeg, 65535, 65535), names);
    put(folder, "wide-frame.jpg", withJpegFrameSize(jpeg, 65535, 1), names);
    put(folder, "huge-frame.gif", withHugeGifSize(gif), names);
    put(folder, "x.jpg", Bytes{}, names);
    put(folder, "png-inside.jpg", pngBytes(), names);
    put(folder, "text-inside.jpg", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}, names);
    put(folder, "clip.mpeg", Bytes(4096, 0x47), names);
    // A folder with an image's extension. It is created but not added to the returned names, which
    // cover files only.
    std::filesystem::create_directory(folder + "/x.gif");
    return names;
}
