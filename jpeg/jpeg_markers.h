// JPEG's marker codes, named once for the walk (jpeg_check) and the segment
// readers (jpeg_segments), with the classes of marker libjpeg 2.1 treats
// alike, as jdmarker.c's enum and its switch name them.
#pragma once

enum JpegMarker : int {
    kSof0 = 0xC0,   // baseline
    kSof1 = 0xC1,   // extended sequential, Huffman
    kSof2 = 0xC2,   // progressive, Huffman
    kSof3 = 0xC3,   // lossless, Huffman
    kDht = 0xC4,    // Huffman tables
    kSof9 = 0xC9,   // extended sequential, arithmetic
    kSof10 = 0xCA,  // progressive, arithmetic
    kDac = 0xCC,    // arithmetic conditioning
    kSof15 = 0xCF,  // the last of the frames (lossless, hierarchical)
    kRst0 = 0xD0,
    kRst7 = 0xD7,
    kSoi = 0xD8,
    kEoi = 0xD9,
    kSos = 0xDA,
    kDqt = 0xDB,
    kDnl = 0xDC,
    kDri = 0xDD,
    kApp0 = 0xE0,
    kApp1 = 0xE1,
    kApp2 = 0xE2,
    kApp13 = 0xED,
    kApp15 = 0xEF,
    kCom = 0xFE,
};

// The markers libjpeg reads a length after. Any other (RSTn, TEM and the
// reserved ones) stands alone: libjpeg skips it, and FreeImage has it skip
// an unknown one too, then looks for the next marker byte by byte.
constexpr bool hasLength(int marker) {
    return (marker >= kSof0 && marker <= kSof15) || (marker >= kSos && marker <= kDri) ||
           (marker >= kApp0 && marker <= kApp15) || marker == kCom;
}

constexpr bool isStartOfFrame(int marker) {
    return marker >= kSof0 && marker <= kSof15 && marker != kDht && marker != kDac;
}

// Frames libjpeg 2.1 decodes: baseline, extended and progressive, Huffman
// or arithmetic. The others (lossless, hierarchical) it refuses.
constexpr bool isDecodedFrame(int marker) {
    return marker == kSof0 || marker == kSof1 || marker == kSof2 || marker == kSof9 || marker == kSof10;
}
constexpr bool isArithmeticFrame(int marker) { return marker == kSof9 || marker == kSof10; }
constexpr bool isProgressiveFrame(int marker) { return marker == kSof2 || marker == kSof10; }

constexpr bool isRestart(int marker) { return marker >= kRst0 && marker <= kRst7; }

// The markers whose segments FreeImage's readers are given: APP0 to APP15
// and COM.
constexpr bool isReadSegment(int marker) { return (marker >= kApp0 && marker <= kApp15) || marker == kCom; }
