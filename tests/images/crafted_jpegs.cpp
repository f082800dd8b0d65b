// Segments, frames and scans written byte by byte, as no encoder writes them.
#include "images/crafted_jpegs.h"

namespace {

unsigned char byte(unsigned value) { return static_cast<unsigned char>(value & 0xFF); }

}  // namespace

JpegBytes concatenated(std::initializer_list<JpegBytes> parts) {
    JpegBytes bytes;
    for (const JpegBytes& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

JpegBytes jpegSegment(unsigned char marker, const JpegBytes& data) {
    unsigned length = static_cast<unsigned>(data.size()) + 2;
    return concatenated({{0xFF, marker, byte(length >> 8), byte(length)}, data});
}

JpegBytes emptyScans(unsigned char frameMarker, unsigned width, unsigned height, unsigned refinements,
                     unsigned restartInterval) {
    JpegBytes quantisation(65, 1);
    quantisation[0] = 0;
    JpegBytes file = concatenated(
        {{0xFF, 0xD8},
         jpegSegment(frameMarker, {8, byte(height >> 8), byte(height), byte(width >> 8), byte(width), 1, 1, 0x11, 0}),
         jpegSegment(0xDB, quantisation)});
    // Huffman frames need their tables defined: a DC and an AC table of one
    // code each, of one bit.
    if (frameMarker != 0xC9 && frameMarker != 0xCA) {
        JpegBytes table = {0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        JpegBytes acTable = table;
        acTable[0] = 0x10;
        file = concatenated({file, jpegSegment(0xC4, concatenated({table, acTable}))});
    }
    if (restartInterval) file = concatenated({file, jpegSegment(0xDD, {byte(restartInterval >> 8), byte(restartInterval)})});
    const JpegBytes dc = jpegSegment(0xDA, {1, 1, 0, 0, 0, 0});
    const JpegBytes refinement = jpegSegment(0xDA, {1, 1, 0, 1, 63, 0x10});
    file.insert(file.end(), dc.begin(), dc.end());
    for (unsigned i = 0; i < refinements; ++i) file.insert(file.end(), refinement.begin(), refinement.end());
    return concatenated({file, {0xFF, 0xD9}});
}

JpegBytes hiddenExifTail() {
    // E1, a length of 16, "Exif\0\0", then a TIFF header whose IFD0 is at 8:
    // the end of the 8 bytes of TIFF data the length leaves.
    return {0xE1, 0x00, 0x10, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 0x2A, 0x00, 0x08, 0x00, 0x00, 0x00};
}

JpegBytes fillRunBefore(const JpegBytes& cutSegment, std::size_t run) {
    JpegBytes bytes(run - 1, 0xFF);
    bytes.insert(bytes.end(), cutSegment.begin(), cutSegment.end());
    return concatenated({bytes, hiddenExifTail()});
}
