// The JPEG road's own part of a photo's copy: the photo checked, costed and
// decoded at the scale its copy needs, from the bytes the checks proved,
// then rescaled to the copy's size; and the copy saved as a JPEG with the
// photo's description. A GIF of a photo is the dispatch's to make
// (convert/), from the decode this gives, on the GIF road's writer.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "image_common/bitmap.h"
#include "image_common/conversion_outcome.h"
#include "rules/naming.h"

// The frame as decoded (what the copy's look and comments come from) and the
// picture at the copy's size.
struct DecodedPhoto {
    Bitmap loaded;
    Bitmap rescaled;
};

// The photo decoded for a copy of `kind` at the size the options and the
// boxes give, the picture as shown (a photo stored turned, orientations 5
// to 8, is rescaled to the typed size turned); nothing when the check, the
// size or the bounds refuse it, or FreeImage fails, and `refusal` says
// which.
std::optional<DecodedPhoto> decodePhotoForCopy(const unsigned char* bytes, std::size_t size, ImageKind kind,
                                               bool keepAspectRatio, int width, int height,
                                               ConversionOutcome& refusal);

// The copy written to `path` as a JPEG at the quality level, carrying the
// photo's description, profile and orientation; false when nothing was written.
bool saveJpegCopy(DecodedPhoto& photo, const std::string& path, int qualityLevel);

// The photo's own comments, for a GIF of it to carry.
std::vector<std::string> commentsOf(FIBITMAP* loaded);
