// What FreeImage 3.18's marker readers (PluginJPEG.cpp's read_markers and
// what it calls) would read of each APPn and COM segment libjpeg keeps,
// and the edit that leaves them only bytes proved. libjpeg keeps every such
// segment up to the end of the file for a frame of several scans, so each
// one is judged wherever it stands:
//
//   APP0   "JFIF\0" / "JFXX\0" compared, 5 bytes whatever the length:
//          shorter segments are cut. A JFXX thumbnail is cut: FreeImage
//          decodes a JPEG one unchecked, and the copy carries no preview.
//   APP1   "Exif\0\0" compared, 6 bytes whatever the length, then the
//          length less 6 taken, which wraps: shorter segments are cut. The
//          first EXIF block is proved (exif_soundness.h, exif_reader_reach.h),
//          repaired or cut; every later one is cut (the last one read
//          would become the copy's). XMP tests its own length.
//   APP2   ICC profile chunks: FreeImage tests 14 bytes first, and the
//          profile they make is judged apart (colour_profile.h).
//   APP13  IPTC records: each header and value tested against the
//          length, except a record version, read as two bytes even when
//          its count says one: at the segment's end, a zero byte is added
//          for it to read.
//   COM    copied with its length: nothing to prove.
// Other APPn segments are read by no one but libjpeg, which tests them.
#pragma once
#include <cstddef>
#include <optional>
#include <vector>

#include "jpeg/exif_reader_reach.h"

// A segment of the file as FreeImage is given it: left out where
// `replacement` is empty, else replaced by it. `offset` is where the
// segment's run of fill bytes begins, so that no 0xFF of it is left behind
// to join the bytes after the edit.
struct SegmentEdit {
    std::size_t offset;
    std::size_t length;
    std::vector<unsigned char> replacement;
};

// The bytes with the edits (sorted, not overlapping) applied.
std::vector<unsigned char> withEdits(const unsigned char* bytes, std::size_t size,
                                     const std::vector<SegmentEdit>& edits);

class SegmentReaders {
public:
    // `previewFits` judges the JPEG previews EXIF blocks hold, `previewDepth`
    // counts the previews the bytes read are nested in.
    SegmentReaders(int previewDepth, PreviewCheck previewFits)
        : previewDepth_(previewDepth), previewFits_(previewFits) {}

    // The edit FreeImage's readers need of the segment of `marker` at
    // `at` in `bytes`, `length` bytes with its marker and length, if any.
    std::optional<SegmentEdit> editFor(int marker, const unsigned char* bytes, std::size_t at, std::size_t length);

private:
    std::optional<SegmentEdit> exifEdit(const unsigned char* bytes, std::size_t at, std::size_t length);

    int previewDepth_;
    PreviewCheck previewFits_;
    bool sawExif_ = false;
};
