// A GIF source converted as it plays: the canvas, every frame drawn with
// its transparency and disposal; an animation stays one in a GIF output.
#pragma once
#include <cstddef>
#include <string>

#include "image_common/conversion_outcome.h"
#include "rules/naming.h"

// Converts the GIF in `bytes` into destination.path at the target size for
// `width` and `height`. Written only when the file was written; a file
// beyond the checks' bounds or the cost bounds (gifCost) writes nothing.
ConversionOutcome convertGif(const unsigned char* bytes, std::size_t size, const FinalDestination& destination,
                             bool keepAspectRatio, int width, int height, int qualityLevel);
