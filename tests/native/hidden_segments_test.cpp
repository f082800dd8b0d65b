// Every way a segment reaches FreeImage's readers, made in code and
// converted by the native conversion core with every segment libjpeg keeps
// moved against an unreadable page (guarded_markers.h): one byte read past a
// segment crashes this test. Each file converts, with no JPEG inside it
// decoded unchecked, or is refused before any decode.
#include <gtest/gtest.h>

#include <FreeImage.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <jpeglib.h>

#include "convert/convert_image.h"
#include "images/crafted_jpegs.h"
#include "jpeg/jpeg_markers.h"
#include "jpeg/jpeg_verdict.h"
#include "native/guarded_markers.h"
#include "rules/conversion_options.h"

namespace {

using Bytes = std::vector<unsigned char>;

enum class Scans { Baseline, Progressive, OnePerComponent };

// A colour JPEG written by libjpeg itself, which writes every kind of scan
// layout FreeImage's writer does not, and restart markers.
Bytes encodedJpeg(Scans scans, unsigned width = 16, unsigned height = 16, unsigned restartInterval = 0) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    cinfo.restart_interval = restartInterval;
    if (scans == Scans::Progressive) jpeg_simple_progression(&cinfo);
    jpeg_scan_info perComponent[3];
    if (scans == Scans::OnePerComponent) {
        for (int c = 0; c < 3; ++c) perComponent[c] = {1, {c, 0, 0, 0}, 0, 63, 0, 0};
        cinfo.scan_info = perComponent;
        cinfo.num_scans = 3;
    }
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(width * 3);
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            row[3 * x] = static_cast<unsigned char>(16 * x);
            row[3 * x + 1] = static_cast<unsigned char>(16 * y);
            row[3 * x + 2] = 128;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    Bytes bytes(out, out + outSize);
    std::free(out);
    jpeg_destroy_compress(&cinfo);
    return bytes;
}

Bytes text(const char* letters, std::size_t size) { return Bytes(letters, letters + size); }

// `inserted` right after the start of image, before every other segment.
Bytes withSegmentFirst(const Bytes& jpeg, const Bytes& inserted) {
    Bytes bytes(jpeg.begin(), jpeg.begin() + 2);
    bytes.insert(bytes.end(), inserted.begin(), inserted.end());
    bytes.insert(bytes.end(), jpeg.begin() + 2, jpeg.end());
    return bytes;
}

// `inserted` right after the first scan's entropy-coded data, before the
// next marker (the next scan's tables, or the end of image).
Bytes withSegmentAfterFirstScan(const Bytes& jpeg, const Bytes& inserted) {
    std::size_t at = 2;
    while (!(jpeg[at] == 0xFF && jpeg[at + 1] == 0xDA)) at += 2 + ((jpeg[at + 2] << 8) | jpeg[at + 3]);
    at += 2 + ((jpeg[at + 2] << 8) | jpeg[at + 3]);
    while (!(jpeg[at] == 0xFF && jpeg[at + 1] != 0x00 && (jpeg[at + 1] < 0xD0 || jpeg[at + 1] > 0xD7))) ++at;
    Bytes bytes(jpeg.begin(), jpeg.begin() + at);
    bytes.insert(bytes.end(), inserted.begin(), inserted.end());
    bytes.insert(bytes.end(), jpeg.begin() + at, jpeg.end());
    return bytes;
}

// `inserted` right after the first restart marker in the entropy-coded
// data, in the middle of a scan.
Bytes withSegmentAfterRestart(const Bytes& jpeg, const Bytes& inserted) {
    std::size_t at = 2;
    while (!(jpeg[at] == 0xFF && jpeg[at + 1] == 0xDA)) at += 2 + ((jpeg[at + 2] << 8) | jpeg[at + 3]);
    while (!(jpeg[at] == 0xFF && isRestart(jpeg[at + 1]))) ++at;
    Bytes bytes(jpeg.begin(), jpeg.begin() + at + 2);
    bytes.insert(bytes.end(), inserted.begin(), inserted.end());
    bytes.insert(bytes.end(), jpeg.begin() + at + 2, jpeg.end());
    return bytes;
}

// An EXIF segment whose IFD1 names a thumbnail at `offset`, `length`
// bytes, with `after` at offset 44 of the TIFF data (little-endian).
Bytes exifWithPreview(std::uint32_t offset, std::uint32_t length, const Bytes& after = {}) {
    auto le = [](std::uint32_t v, int size) {
        Bytes b;
        for (int i = 0; i < size; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
        return b;
    };
    Bytes tiff = concatenated({text("II", 2), le(42, 2), le(8, 4), le(0, 2), le(14, 4), le(2, 2), le(0x0201, 2), le(4, 2),
                         le(1, 4), le(offset, 4), le(0x0202, 2), le(4, 2), le(1, 4), le(length, 4), le(0, 4), after});
    return jpegSegment(0xE1, concatenated({text("Exif\0\0", 6), tiff}));
}

// The EXIF block FreeImage 3.18 follows out of the block: its thumbnail's
// offset plus length wraps past 2^32.
Bytes wrappingExif() { return exifWithPreview(0xFFFFFFF0, 0x20); }

// A record-version record of one byte, which FreeImage reads as two, as
// the last bytes of an APP13 segment.
Bytes iptcEndingInRecordVersion() {
    Bytes records = {0x1C, 0x02, 0x00, 0x00, 0x01, 0x04};
    Bytes resource = concatenated({text("8BIM", 4), {0x04, 0x04, 0, 0, 0, 0, 0, static_cast<unsigned char>(records.size())},
                             records});
    return jpegSegment(0xED, concatenated({text("Photoshop 3.0\0", 14), resource}));
}

// A progressive frame whose coefficients alone take 1.5 GiB: a small
// progressive file with its frame header's size rewritten.
Bytes hugeProgressive() {
    Bytes bytes = encodedJpeg(Scans::Progressive);
    std::size_t at = 2;
    while (!(bytes[at] == 0xFF && bytes[at + 1] == 0xC2)) at += 2 + ((bytes[at + 2] << 8) | bytes[at + 3]);
    bytes[at + 5] = 0x3F, bytes[at + 6] = 0xFF;  // height 16383
    bytes[at + 7] = 0x40, bytes[at + 8] = 0x00;  // width 16384
    return bytes;
}

// The hidden segment swallows a comment's header, and libjpeg goes on
// inside the comment, where a whole JPEG of its own lies (no start of
// image, which libjpeg would refuse): `hidden`'s frame, not `outer`'s,
// would be decoded.
Bytes hiddenJpegInComment(const Bytes& outer, const Bytes& hidden) {
    // An APP1 of 0x106 bytes: its length and 260 more, the comment's header
    // and 256 bytes of its text.
    Bytes commentText(256, 'x');
    Bytes body = concatenated({commentText, Bytes(hidden.begin() + 2, hidden.end())});
    Bytes inserted = concatenated({{0xFF, 0xFF, 0xE1, 0x00, 0x02}, {0xE1, 0x01, 0x06}, jpegSegment(0xFE, body)});
    return withSegmentFirst(outer, inserted);
}

// A minimal sound EXIF block: IFD0 with no entries and no next IFD.
Bytes soundExif() { return jpegSegment(0xE1, concatenated({text("Exif\0\0", 6), {'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0}})); }

struct KeptSegment {
    int marker;
    Bytes data;
    bool operator==(const KeptSegment& other) const { return marker == other.marker && data == other.data; }
};

// The APPn and COM segments libjpeg keeps of `jpeg` for FreeImage's
// readers, read to the end of image as FreeImage's decode reads it.
struct QuietError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};
std::vector<KeptSegment> keptByLibjpeg(const Bytes& jpeg) {
    jpeg_decompress_struct cinfo;
    QuietError error;
    cinfo.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<QuietError*>(c->err)->jump, 1); };
    error.manager.emit_message = [](j_common_ptr, int) {};
    std::vector<KeptSegment> kept;
    jpeg_create_decompress(&cinfo);
    if (setjmp(error.jump) == 0) {
        jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
        for (int marker = kApp0; marker <= kApp15; ++marker) jpeg_save_markers(&cinfo, marker, 0xFFFF);
        jpeg_save_markers(&cinfo, kCom, 0xFFFF);
        jpeg_read_header(&cinfo, TRUE);
        jpeg_start_decompress(&cinfo);
        std::vector<unsigned char> row(cinfo.output_width * cinfo.output_components);
        JSAMPROW rows[1] = {row.data()};
        while (cinfo.output_scanline < cinfo.output_height) jpeg_read_scanlines(&cinfo, rows, 1);
        // The segments after the last scan, up to the end of image; the
        // finish would free the list.
        for (int step = 0; step < 100000 && jpeg_consume_input(&cinfo) != JPEG_REACHED_EOI; ++step) {
        }
        for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
            kept.push_back({m->marker, Bytes(m->data, m->data + m->data_length)});
        jpeg_finish_decompress(&cinfo);
    } else {
        kept.push_back({-1, {}});  // libjpeg refused the bytes
    }
    jpeg_destroy_decompress(&cinfo);
    return kept;
}

// The bytes FreeImage is given for `file`, and the APPn and COM segments
// the check examined in them.
std::vector<KeptSegment> examinedByCheck(const Bytes& file, Bytes& given) {
    JpegCheck check = checkPhoto(file.data(), file.size());
    given = check.edits.empty() ? file : check.editedBytes;
    std::vector<KeptSegment> examined;
    for (const WalkedSegment& s : check.segments)
        if (isReadSegment(s.marker))
            examined.push_back({s.marker, Bytes(given.begin() + s.offset + 4, given.begin() + s.offset + s.length)});
    return examined;
}

std::string describe(const std::vector<KeptSegment>& segments) {
    std::string text;
    for (const KeptSegment& s : segments) text += " " + std::to_string(s.marker) + ":" + std::to_string(s.data.size());
    return text;
}

std::pair<unsigned, unsigned> sizeOf(const std::string& path) {
    FIBITMAP* image = FreeImage_Load(FIF_JPEG, path.c_str(), JPEG_FAST);
    std::pair<unsigned, unsigned> size{FreeImage_GetWidth(image), FreeImage_GetHeight(image)};
    if (image) FreeImage_Unload(image);
    return size;
}

class Folder {
public:
    Folder() {
        char name[] = "/tmp/pixmere-hidden-XXXXXX";
        path_ = mkdtemp(name);
    }
    ~Folder() { std::system(("rm -rf '" + path_ + "'").c_str()); }
    std::string path(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

class HiddenSegmentsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { FreeImage_Initialise(FALSE); }
    void SetUp() override {
        conversionOptions = ConversionOptions{};
        conversionOptions.keepAspectRatio = 1;
        conversionOptions.qualityLevel = 3;
    }
    void TearDown() override { releaseGuardedMarkers(); }
    Folder folder;
};

}  // namespace

TEST_F(HiddenSegmentsTest, EveryWayInConvertsWithNothingReadOutsideOrIsRefusedUpFront) {
    const Bytes progressive = encodedJpeg(Scans::Progressive);
    const Bytes baseline = encodedJpeg(Scans::Baseline);
    const Bytes wrappingThumbnailFile = withSegmentFirst(baseline, wrappingExif());
    const Bytes progressivePreview = withSegmentAfterFirstScan(progressive, wrappingExif());
    const Bytes fiveComponentFrame = [&] {
        Bytes bytes = baseline;
        for (std::size_t at = 2; at + 9 < bytes.size(); ++at)
            if (bytes[at] == 0xFF && bytes[at + 1] == 0xC0) bytes[at + 9] = 5;
        return bytes;
    }();
    struct Case {
        const char* what;
        Bytes file;
        bool converts;
    };
    std::vector<Case> cases = {
        {"EXIF after the first scan, progressive", withSegmentAfterFirstScan(progressive, wrappingExif()), true},
        {"EXIF after the first scan, a scan per component",
         withSegmentAfterFirstScan(encodedJpeg(Scans::OnePerComponent), wrappingExif()), true},
        {"EXIF after the first scan of a progressive EXIF preview",
         withSegmentFirst(baseline, exifWithPreview(44, static_cast<std::uint32_t>(progressivePreview.size()),
                                                    progressivePreview)),
         true},
        {"EXIF inside a JFXX thumbnail",
         withSegmentFirst(baseline, jpegSegment(0xE0, concatenated({text("JFXX\0", 5), {0x10}, wrappingThumbnailFile}))), true},
        {"JFXX thumbnail a frame the checks refuse",
         withSegmentFirst(baseline, jpegSegment(0xE0, concatenated({text("JFXX\0", 5), {0x10}, fiveComponentFrame}))), true},
        {"IPTC record version at its segment's end, after the first scan",
         withSegmentAfterFirstScan(progressive, iptcEndingInRecordVersion()), true},
        {"progressive frame past the memory bound", hugeProgressive(), false},
    };
    for (std::size_t length = 0; length <= 5; ++length)
        cases.push_back({"APP1 shorter than FreeImage's signature, after the first scan",
                         withSegmentAfterFirstScan(progressive, jpegSegment(0xE1, text("Exif\0", length))), true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(folder.path("in.jpg"), c.file);
        std::remove(folder.path("out.jpg").c_str());
        conversionOptions.outputFormat = Jpeg;
        EXPECT_EQ(convertImage(8, 8, folder.path("in.jpg"), folder.path("out.jpg")), c.converts);
        EXPECT_EQ(exists(folder.path("out.jpg")), c.converts);
        // A file refused up front never reaches libjpeg's header reading;
        // one converted has only its own read: no JPEG inside it is decoded.
        EXPECT_EQ(headerReadCount(), c.converts ? 1u : 0u);
        releaseGuardedMarkers();
    }
}

TEST_F(HiddenSegmentsTest, BytesJoinedByACutReachNoReaderAndHideNoFrame) {
    const Bytes baseline = encodedJpeg(Scans::Baseline);
    const Bytes progressive = encodedJpeg(Scans::Progressive);
    // A restart marker after every MCU: 16 x 16 at 4:2:0 is one MCU, so
    // 32 x 16.
    const Bytes restarts = encodedJpeg(Scans::Baseline, 32, 16, 1);
    struct Kind {
        const char* what;
        Bytes before, cut;
    };
    const Kind kinds[] = {
        {"APP1 shorter than EXIF's signature", {}, {0xFF, 0xE1, 0x00, 0x02}},
        {"APP0 shorter than JFIF's", {}, {0xFF, 0xE0, 0x00, 0x04, 'J', 'F'}},
        {"JFXX thumbnail", {}, jpegSegment(0xE0, concatenated({text("JFXX\0", 5), {0x10}}))},
        {"second EXIF block", soundExif(), soundExif()},
    };
    struct Case {
        std::string what;
        Bytes file;
        bool converts;
        std::pair<unsigned, unsigned> size;  // the copy's, at width 8
    };
    std::vector<Case> cases;
    for (const Kind& kind : kinds) {
        Bytes inserted = concatenated({kind.before, fillRunBefore(kind.cut)});
        cases.push_back({std::string(kind.what) + ", before the first scan", withSegmentFirst(baseline, inserted),
                         true, {8, 8}});
        cases.push_back({std::string(kind.what) + ", between scans", withSegmentAfterFirstScan(progressive, inserted),
                         true, {8, 8}});
        cases.push_back({std::string(kind.what) + ", right after a restart marker",
                         withSegmentAfterRestart(restarts, inserted), true, {8, 4}});
    }
    cases.push_back({"a whole JPEG hidden in a comment",
                     hiddenJpegInComment(baseline, encodedJpeg(Scans::Progressive, 64, 16)), true, {8, 8}});
    cases.push_back({"an arithmetic-coded frame of 400 refinement scans", emptyScans(0xCA, 16384, 16384, 400), false,
                     {0, 0}});
    const Bytes preview = emptyScans(0xCA, 2048, 2048, 1200);
    cases.push_back({"an arithmetic-coded EXIF preview past a tenth of the bounds",
                     withSegmentFirst(baseline, exifWithPreview(44, static_cast<std::uint32_t>(preview.size()), preview)),
                     true, {8, 8}});
    conversionOptions.outputFormat = Jpeg;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(folder.path("in.jpg"), c.file);
        std::remove(folder.path("out.jpg").c_str());
        EXPECT_EQ(convertImage(8, 8, folder.path("in.jpg"), folder.path("out.jpg")), c.converts);
        // The outer photo's one decode, no preview's, or none at all.
        EXPECT_EQ(headerReadCount(), c.converts ? 1u : 0u);
        releaseGuardedMarkers();
        if (!c.converts) continue;
        EXPECT_EQ(sizeOf(folder.path("out.jpg")), c.size) << "the photo's own frame decoded";
        // The differential: what libjpeg keeps for FreeImage's readers of
        // the bytes FreeImage is given is exactly what the check examined.
        Bytes given;
        std::vector<KeptSegment> examined = examinedByCheck(c.file, given);
        std::vector<KeptSegment> kept = keptByLibjpeg(given);
        EXPECT_TRUE(kept == examined) << describe(kept) << " against " << describe(examined);
        releaseGuardedMarkers();
    }
}

TEST_F(HiddenSegmentsTest, TheGuardStandsInFrontOfEveryDecode) {
    // The oracle itself: a photo's segments are moved, and a read of one
    // byte past one faults.
    writeFile(folder.path("in.jpg"), withSegmentFirst(encodedJpeg(Scans::Baseline), jpegSegment(0xFE, text("note", 4))));
    conversionOptions.outputFormat = Jpeg;
    ASSERT_TRUE(convertImage(8, 8, folder.path("in.jpg"), folder.path("out.jpg")));
    EXPECT_GE(guardedMarkerCount(), 2u) << "the JFIF header and the comment";
}

TEST_F(HiddenSegmentsTest, TheOneReadOfASourceIsTheOneDecoded) {
    // A pipe gives its bytes once: a conversion that read the file a second
    // time to decode it would find nothing there.
    std::string pipe = folder.path("once.jpg");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    Bytes photo = encodedJpeg(Scans::Progressive);
    std::thread writer([&] { writeFile(pipe, photo); });
    conversionOptions.outputFormat = Jpeg;
    bool converted = convertImage(8, 8, pipe, folder.path("out.jpg"));
    writer.join();
    EXPECT_TRUE(converted);
    EXPECT_TRUE(exists(folder.path("out.jpg")));
}
