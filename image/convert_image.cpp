// image/: the FreeImage boundary, one image checked, loaded, rescaled and encoded.
// The FreeImage boundary: compiled without the Win32 macros (see
// CMakeLists.txt), so FreeImage.h declares the Linux library's real ABI.
#include "image/convert_image.h"

#include <FreeImage.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rules/conversion_options.h"
#include "picture/bitmap.h"
#include "gif/canvas_resize.h"
#include "gif/convert_gif.h"
#include "gif/gif_encoder.h"
#include "image/jpeg_check.h"
#include "image/jpeg_cost.h"
#include "image/jpeg_scale.h"
#include "image/photo_description.h"
#include "picture/save_output.h"
#include "picture/source_look.h"
#include "platform/library_path.h"
#include "rules/naming.h"
#include "rules/target_size.h"

namespace {

// Paths longer than this were cut by the original fixed buffer, which made
// them name another file; such files are refused instead.
constexpr std::size_t kMaxPathBytes = 1023;

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

using File = std::unique_ptr<FILE, FileCloser>;

// The whole file into `bytes`, from its start; false when it cannot be read.
// The size it has now is read in one call, straight into the buffer: in the
// Windows program every read is a trip through Wine's file calls, and a
// photo taken in 64 KB pieces cost dozens of them. Whatever the file holds
// beyond that size (one still being written) is read on to its end.
bool readFile(FILE* file, std::vector<unsigned char>& bytes) {
    bytes.clear();
    long size = -1;
    // A pipe has no size and cannot seek; it is read in pieces from where it is.
    if (std::fseek(file, 0, SEEK_END) == 0) {
        size = std::ftell(file);
        if (std::fseek(file, 0, SEEK_SET) != 0) return false;
    }
    if (size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    }
    unsigned char buffer[1 << 16];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + got);
    return !std::ferror(file);
}

// FreeImage reads the bytes the checks proved, from memory: the file is
// read once, so a file that changes meanwhile (a sync tool still writing
// it) reaches FreeImage only as it was checked. The reads are our own:
// FreeImage's memory stream copies an item at a time, and its JPEG reader
// asks for 4096 items of one byte.
struct CheckedBytes {
    const unsigned char* data;
    std::size_t size;
    std::size_t position;
};

unsigned DLL_CALLCONV readChecked(void* buffer, unsigned size, unsigned count, fi_handle handle) {
    CheckedBytes& bytes = *static_cast<CheckedBytes*>(handle);
    if (size == 0) return 0;
    std::size_t items = std::min<std::size_t>(count, (bytes.size - bytes.position) / size);
    std::memcpy(buffer, bytes.data + bytes.position, items * size);
    bytes.position += items * size;
    return static_cast<unsigned>(items);
}
unsigned DLL_CALLCONV writeToNothing(void*, unsigned, unsigned, fi_handle) { return 0; }
int DLL_CALLCONV seekChecked(fi_handle handle, long offset, int origin) {
    CheckedBytes& bytes = *static_cast<CheckedBytes*>(handle);
    long long base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? bytes.position : bytes.size;
    long long target = base + offset;
    if (target < 0 || static_cast<unsigned long long>(target) > bytes.size) return -1;
    bytes.position = static_cast<std::size_t>(target);
    return 0;
}
long DLL_CALLCONV tellChecked(fi_handle handle) {
    return static_cast<long>(static_cast<CheckedBytes*>(handle)->position);
}

Bitmap loadFromBytes(const unsigned char* data, std::size_t size, int flags) {
    FreeImageIO io;
    io.read_proc = readChecked;
    io.write_proc = writeToNothing;
    io.seek_proc = seekChecked;
    io.tell_proc = tellChecked;
    CheckedBytes bytes{data, size, 0};
    return Bitmap(FreeImage_LoadFromHandle(FIF_JPEG, &io, static_cast<fi_handle>(&bytes), flags));
}

// The buffer the checks read sources into, kept from one image to the next:
// Windows' heap hands a block of megabytes back to the system when it is
// freed, and a fresh one for every photo cost more than a tenth of a
// conversion in page faults. Blocks beyond this size are not kept.
constexpr std::size_t kKeptReadBuffer = std::size_t(64) << 20;

class ReadBuffer {
public:
    ReadBuffer() { bytes_.swap(kept()); }
    ~ReadBuffer() {
        if (bytes_.capacity() <= kKeptReadBuffer) bytes_.swap(kept());
    }
    ReadBuffer(const ReadBuffer&) = delete;
    ReadBuffer& operator=(const ReadBuffer&) = delete;
    std::vector<unsigned char>& bytes() { return bytes_; }

private:
    static std::vector<unsigned char>& kept() {
        static std::vector<unsigned char> buffer;
        return buffer;
    }
    std::vector<unsigned char> bytes_;
};

// FreeImage only sees JPEGs whose frame it decodes safely, and segments its
// readers read only inside: EXIF blocks whose every offset it follows is
// proved, the rest cut or mended first (jpeg_segments.h).
Bitmap loadJpeg(const std::vector<unsigned char>& bytes, const JpegCheck& check, int flags) {
    if (check.edits.empty()) return loadFromBytes(bytes.data(), bytes.size(), flags);
    std::vector<unsigned char> cleaned = withEdits(bytes.data(), bytes.size(), check.edits);
    return loadFromBytes(cleaned.data(), cleaned.size(), flags);
}

// FreeImage notes the frame's size as comments when it decodes at a
// reduction; they are no comments of the source's, and FreeImage's GIF
// writer writes every comment. A comments model left empty is removed
// whole: that writer reads the first of a model's tags without asking
// whether there is one.
// The photo's own comments, for a GIF of it to carry.
std::vector<std::string> commentsOf(FIBITMAP* loaded) {
    std::vector<std::string> comments;
    FITAG* tag = nullptr;
    FIMETADATA* search = FreeImage_FindFirstMetadata(FIMD_COMMENTS, loaded, &tag);
    for (bool more = search != nullptr; more; more = FreeImage_FindNextMetadata(search, &tag)) {
        const char* text = static_cast<const char*>(FreeImage_GetTagValue(tag));
        if (FreeImage_GetTagType(tag) != FIDT_ASCII || !text) continue;
        std::size_t length = FreeImage_GetTagLength(tag);
        const void* end = std::memchr(text, 0, length);
        comments.emplace_back(text, end ? static_cast<const char*>(end) - text : length);
    }
    if (search) FreeImage_FindCloseMetadata(search);
    return comments;
}

void forgetOriginalSize(FIBITMAP* loaded) {
    FreeImage_SetMetadata(FIMD_COMMENTS, loaded, "OriginalJPEGWidth", nullptr);
    FreeImage_SetMetadata(FIMD_COMMENTS, loaded, "OriginalJPEGHeight", nullptr);
    if (FreeImage_GetMetadataCount(FIMD_COMMENTS, loaded) == 0)
        FreeImage_SetMetadata(FIMD_COMMENTS, loaded, nullptr, nullptr);
}

// The output's size comes from the frame, as a whole decode gives it; the
// decode itself keeps only what that size needs (jpeg_scale.h), and what it
// will cost is known before it starts (jpeg_cost.h).
bool convertJpeg(const std::vector<unsigned char>& bytes, const FinalDestination& destination,
                 const ConversionOptions& options, int width, int height) {
    JpegCheck check = checkJpeg(bytes.data(), bytes.size());
    if (!check.decodable) return false;
    std::optional<TargetSize> size =
        targetSize(options.keepAspectRatio != 0, width, height, check.frameWidth, check.frameHeight);
    if (!size || !isEncodableSize(*size)) return false;
    unsigned reduction = decodeReduction(check.frameWidth, check.frameHeight, size->width, size->height);
    if (!jpegCost(check, reduction, size->width, size->height, destination.kind).acceptable()) return false;
    Bitmap loaded = loadJpeg(bytes, check, jpegLoadFlags(check.frameWidth, check.frameHeight, reduction));
    if (FreeImage_GetWidth(loaded.get()) == 0 || FreeImage_GetHeight(loaded.get()) == 0) return false;
    forgetOriginalSize(loaded.get());
    Bitmap rescaled(FreeImage_Rescale(loaded.get(), size->width, size->height, FILTER_BILINEAR));
    if (!rescaled) return false;
    if (destination.kind == ImageKind::Gif) {
        // The picture as the photo is shown (sRGB, upright), on the GIF
        // road's colours and writer: a still of one frame, no loop block.
        Bitmap shown = shownAsSource(loaded.get(), rescaled.get());
        std::vector<unsigned char> encoded =
            encodeStillGif(canvasOf(shown.get()), 0, std::nullopt, commentsOf(loaded.get()));
        return writeEncoded(encoded.data(), encoded.size(), destination.path);
    }
    carryDescription(rescaled.get());
    return saveJpeg(loaded.get(), rescaled.get(), destination.path, options.qualityLevel);
}

}  // namespace

bool convertImage(int height, int width, const std::string& sourcePath,
                  const std::string& destinationPath) {
    const ConversionOptions& options = conversionOptions;
    FinalDestination destination =
        finalDestination(destinationPath, options.outputFormat, options.underscoreWhitespace != 0);
    if (sourcePath.size() > kMaxPathBytes || destination.path.size() > kMaxPathBytes) return false;
    ReadBuffer buffer;
    std::vector<unsigned char>& bytes = buffer.bytes();
    {
        // Both roads work from this one read; the source is not held open
        // while it converts.
        File file(openForReading(sourcePath));
        if (!file || !readFile(file.get(), bytes)) return false;
    }
    bool written = imageKindOf(sourcePath) == ImageKind::Gif
                       ? convertGif(bytes.data(), bytes.size(), destination, options.keepAspectRatio != 0, width,
                                    height, options.qualityLevel)
                       : convertJpeg(bytes, destination, options, width, height);
    if (!written) return false;
    ++processedCount;
    return true;
}
