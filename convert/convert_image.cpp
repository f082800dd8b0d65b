// The FreeImage boundary: compiled without the Win32 macros (see
// CMakeLists.txt), so FreeImage.h declares the Linux library's real ABI.
#include "convert/convert_image.h"

#include <FreeImage.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>
#include <sys/stat.h>

#include "convert/conversion_options.h"
#include "convert/gif_check.h"
#include "convert/jpeg_check.h"
#include "convert/library_path.h"
#include "convert/naming.h"
#include "convert/target_size.h"

namespace {

struct BitmapUnloader {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapUnloader>;

// Paths longer than this were cut by the original fixed buffer, which made
// them name another file; such files are refused instead.
constexpr std::size_t kMaxPathBytes = 1023;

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

struct MemoryCloser {
    void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};
using Memory = std::unique_ptr<FIMEMORY, MemoryCloser>;

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// The whole file, or no value when it cannot be read.
std::optional<std::vector<unsigned char>> readFile(const std::string& path) {
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;
    std::vector<unsigned char> bytes;
    unsigned char buffer[1 << 16];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + got);
    if (std::ferror(file.get())) return std::nullopt;
    return bytes;
}

// FreeImage only sees JPEGs whose frame it decodes safely; a malformed EXIF
// block is cut out first, as FreeImage's EXIF reader trusts its offsets.
Bitmap loadJpeg(const std::string& path, const std::vector<unsigned char>& bytes) {
    JpegCheck check = checkJpeg(bytes.data(), bytes.size());
    if (!check.decodable) return nullptr;
    if (check.unsoundExif.empty()) return Bitmap(FreeImage_Load(FIF_JPEG, path.c_str(), JPEG_DEFAULT));
    std::vector<unsigned char> cleaned = withoutRanges(bytes.data(), bytes.size(), check.unsoundExif);
    Memory memory(FreeImage_OpenMemory(cleaned.data(), static_cast<DWORD>(cleaned.size())));
    return Bitmap(FreeImage_LoadFromMemory(FIF_JPEG, memory.get(), JPEG_DEFAULT));
}

Bitmap loadImage(ImageKind kind, const std::string& path) {
    std::optional<std::vector<unsigned char>> bytes = readFile(path);
    if (!bytes) return nullptr;
    if (kind == ImageKind::Gif) {
        if (!isDecodableGif(bytes->data(), bytes->size())) return nullptr;
        Bitmap decoded(FreeImage_Load(FIF_GIF, path.c_str(), GIF_DEFAULT));
        return Bitmap(FreeImage_ConvertTo24Bits(decoded.get()));
    }
    return loadJpeg(path, *bytes);
}

bool fileExists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

bool saveImage(ImageKind kind, FIBITMAP* rescaled, const std::string& path, int qualityLevel) {
    if (kind == ImageKind::Gif) {
        Bitmap reduced(FreeImage_ColorQuantize(rescaled, FIQ_WUQUANT));
        return reduced && FreeImage_Save(FIF_GIF, reduced.get(), path.c_str(), GIF_DEFAULT);
    }
    return FreeImage_Save(FIF_JPEG, rescaled, path.c_str(), jpegQualityFlag(qualityLevel));
}

}  // namespace

bool convertImage(int height, int width, const std::string& sourcePath,
                  const std::string& destinationPath) {
    const ConversionOptions& options = conversionOptions;
    FinalDestination destination =
        finalDestination(destinationPath, options.outputFormat, options.underscoreWhitespace != 0);
    if (sourcePath.size() > kMaxPathBytes || destination.path.size() > kMaxPathBytes) return false;
    std::optional<std::string> sourceFile = toLibraryPath(sourcePath);
    std::optional<std::string> destinationFile = toLibraryPath(destination.path);
    if (!sourceFile || !destinationFile) return false;

    Bitmap loaded = loadImage(imageKindOf(sourcePath), *sourceFile);
    unsigned sourceWidth = FreeImage_GetWidth(loaded.get());
    unsigned sourceHeight = FreeImage_GetHeight(loaded.get());
    if (sourceWidth == 0 || sourceHeight == 0) return false;

    std::optional<TargetSize> size =
        targetSize(options.keepAspectRatio != 0, width, height, sourceWidth, sourceHeight);
    if (!size || !isEncodableSize(*size)) return false;
    Bitmap rescaled(FreeImage_Rescale(loaded.get(), size->width, size->height, FILTER_BILINEAR));
    if (!rescaled) return false;

    bool existedBefore = fileExists(*destinationFile);
    if (!saveImage(destination.kind, rescaled.get(), *destinationFile, options.qualityLevel)) {
        // A failed save can leave a truncated file; remove it only when this
        // call created it, never a file that was there before.
        if (!existedBefore) std::remove(destinationFile->c_str());
        return false;
    }
    ++processedCount;
    return true;
}
