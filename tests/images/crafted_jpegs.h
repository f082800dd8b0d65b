#pragma once
// JPEG structures made byte by byte, for the checks' tests: the segments
// and frames an attacker writes, which no encoder does.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

using JpegBytes = std::vector<unsigned char>;

JpegBytes concatenated(std::initializer_list<JpegBytes> parts);

// A segment: marker, length, data.
JpegBytes jpegSegment(unsigned char marker, const JpegBytes& data);

// A grey frame of `frameMarker` (0xC2 Huffman, 0xCA arithmetic
// progressive...) and its scans with no entropy-coded data, which libjpeg
// decodes all the same: a DC scan, then `refinements` AC refinement scans
// over all 63 coefficients; a restart every `restartInterval` MCUs when
// not 0. A few bytes a scan.
JpegBytes emptyScans(unsigned char frameMarker, unsigned width, unsigned height, unsigned refinements,
                     unsigned restartInterval = 0);

// Bytes libjpeg skips as junk after a segment, which a 0xFF left before
// them would make an EXIF segment of 16 bytes whose IFD0 lies at its very
// end: FreeImage reads that IFD's entry count past the segment.
JpegBytes hiddenExifTail();

// A run of fill bytes and a segment the check cuts, before that tail:
// `run` 0xFF bytes, then the segment (whose own marker byte is the run's
// last).
JpegBytes fillRunBefore(const JpegBytes& cutSegment, std::size_t run = 2);
