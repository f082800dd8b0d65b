// Where FreeImage 3.18's EXIF reader goes in a block beyond the description
// the soundness check proves: the MakerNotes it walks as IFDs (by signature
// or by the camera's Make) and the preview it decodes from IFD1. Each offset
// it takes from there is proved here, in 64 bits, before it is followed;
// what cannot be proved is named, so that it is left out of the block (the
// copy leaves both out anyway) rather than followed outside it. A preview
// is itself a JPEG: whether it may be decoded is the caller's to say
// (`PreviewCheck`), so that this reader stays below the JPEG check that
// calls it.
#pragma once
#include <cstddef>
#include <vector>

struct UnprovedParts {
    // IFD1 or the thumbnail it names would be read outside the block, or
    // the thumbnail is a JPEG FreeImage could not decode safely.
    bool preview = false;
    // The MakerNote entries (their offsets in the block, with their IFD's)
    // whose reading is not proved.
    struct Entry {
        std::size_t ifd, entry;
    };
    std::vector<Entry> makerNotes;

    bool none() const { return !preview && makerNotes.empty(); }
};

// True when FreeImage may decode the JPEG of `size` bytes at `jpeg`, an
// EXIF preview nested `depth` previews deep (1 for a photo's own), as it
// stands and beside its photo.
using PreviewCheck = bool (*)(const unsigned char* jpeg, std::size_t size, int depth);

// The parts of a sound block (isSoundExif) FreeImage would read unproved.
// `depth` counts the previews this block is nested in: a preview inside a
// preview inside a preview is not proved but unlinked.
UnprovedParts unprovedParts(const unsigned char* tiff, std::size_t size, int depth, PreviewCheck previewFits);

// The block with those parts unlinked, in place: IFD0's next IFD set to
// none, each MakerNote entry taken out of its IFD (the entries after it
// moved up, the IFD's count and next link kept). Every other byte stays.
void unlinkParts(std::vector<unsigned char>& tiff, const UnprovedParts& parts);
