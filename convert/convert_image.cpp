// One image: the source read once, its road chosen by its kind, and where
// the two roads meet (a photo's GIF, on the GIF road's writer). Checking,
// decoding and writing are the roads' own (jpeg/, gif/); naming the output
// is rules/'; counting it is this file's, for the batch run.
// Compiled without the Win32 macros (see CMakeLists.txt), so FreeImage.h
// declares the Linux library's real ABI.
#include "convert/convert_image.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gif/canvas_resize.h"
#include "gif/convert_gif.h"
#include "gif/gif_encoder.h"
#include "image_common/bitmap.h"
#include "image_common/save_output.h"
#include "image_common/source_look.h"
#include "files/whole_file.h"
#include "jpeg/convert_jpeg.h"
#include "platform/library_path.h"
#include "rules/conversion_options.h"
#include "rules/naming.h"

namespace {

// Paths longer than this were cut by the original fixed buffer, which made
// them name another file; such files are refused instead.
constexpr std::size_t kMaxPathBytes = 1023;

// The largest source read: a conversion holds at most 1 GiB.
constexpr long kMaxSourceBytes = 1l << 30;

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
    // More than a conversion may hold is no source to read whole; and a
    // folder that took a listed file's name (the C library opens one, and
    // Linux gives it the largest size there is) is none at all.
    if (size > kMaxSourceBytes) return false;
    if (size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    }
    unsigned char buffer[1 << 16];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        bytes.insert(bytes.end(), buffer, buffer + got);
        if (bytes.size() > static_cast<std::size_t>(kMaxSourceBytes)) return false;
    }
    return !std::ferror(file);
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

// A photo's GIF is made as a still GIF is: the picture as the photo is
// shown (sRGB, upright) on the GIF road's colours and writer, one frame and
// no loop block, with the photo's comments.
ConversionOutcome convertPhoto(const std::vector<unsigned char>& bytes, const FinalDestination& destination,
                               const ConversionOptions& options, int width, int height) {
    ConversionOutcome refusal;
    std::optional<DecodedPhoto> photo = decodePhotoForCopy(bytes.data(), bytes.size(), destination.kind,
                                                           options.keepAspectRatio != 0, width, height, refusal);
    if (!photo) return refusal;
    if (destination.kind != ImageKind::Gif)
        return writtenOr(saveJpegCopy(*photo, destination.path, options.qualityLevel));
    Bitmap shown = shownAsSource(photo->loaded.get(), photo->rescaled.get());
    if (!shown) return ConversionOutcome::TooLarge;  // FreeImage out of memory
    std::vector<unsigned char> encoded =
        encodeStillGif(canvasOf(shown.get()), 0, std::nullopt, commentsOf(photo->loaded.get()));
    return writtenOr(writeEncoded(encoded.data(), encoded.size(), destination.path));
}

}  // namespace

ConversionOutcome convertImageTellingWhy(int height, int width, const std::string& sourcePath,
                                         const std::string& destinationPath) {
    const ConversionOptions& options = conversionOptions;
    FinalDestination destination =
        finalDestination(destinationPath, options.outputFormat, options.underscoreWhitespace != 0);
    if (sourcePath.size() > kMaxPathBytes) return ConversionOutcome::SourceUnreadable;
    if (destination.path.size() > kMaxPathBytes) return ConversionOutcome::NotWritten;
    ReadBuffer buffer;
    std::vector<unsigned char>& bytes = buffer.bytes();
    {
        // Both roads work from this one read; the source is not held open
        // while it converts.
        File file(openForReading(sourcePath));
        if (!file || !readFile(file.get(), bytes)) return ConversionOutcome::SourceUnreadable;
    }
    ConversionOutcome outcome = imageKindOf(sourcePath) == ImageKind::Gif
                                    ? convertGif(bytes.data(), bytes.size(), destination, options.keepAspectRatio != 0,
                                                 width, height, options.qualityLevel)
                                    : convertPhoto(bytes, destination, options, width, height);
    // An earlier copy the write left alone because it is read-only.
    if (outcome == ConversionOutcome::NotWritten && isReadOnlyFile(destination.path))
        return ConversionOutcome::OutputReadOnly;
    if (outcome == ConversionOutcome::Written) ++processedCount;
    return outcome;
}

bool convertImage(int height, int width, const std::string& sourcePath, const std::string& destinationPath) {
    return convertImageTellingWhy(height, width, sourcePath, destinationPath) == ConversionOutcome::Written;
}
