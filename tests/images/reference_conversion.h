#pragma once
// The bare FreeImage calls of one conversion with no checks in front, as a
// reference for what Pixmere's conversion must produce for valid files.
#include <string>

// Loads (GIF: first frame to 24 bits; JPEG: at the decode scale that keeps
// twice width x height), rescales to width x height bilinear, carries a
// colour profile whose space is the pixels' own, saves as JPEG at
// JPEG_QUALITYNORMAL with optimized Huffman tables. False when any step
// fails.
bool referenceConversionToJpeg(const std::string& source, bool sourceIsGif, int width, int height,
                               const std::string& destination);

// True when both files decode to the same size and the same pixels.
bool samePixels(const std::string& first, const std::string& second);
