// picture/: what both image roads share: FreeImage handles, the source's look, the save.
#pragma once
// An output encoded in memory and written whole or not at all.
#include <cstddef>
#include <string>

#include "picture/bitmap.h"
#include "rules/naming.h"

// Encodes the rescaled image as `kind` and writes it to `path`: a GIF gets
// the picture as the source is shown (sRGB, upright), reduced to 256
// colours by Wu's method; a JPEG keeps the pixels, with Huffman tables
// made for them, and carries the source's profile and EXIF orientation for
// viewers to apply. True only when the file was written.
bool saveImage(ImageKind kind, FIBITMAP* source, FIBITMAP* rescaled, const std::string& path, int qualityLevel);

// Writes bytes FreeImage encoded through the whole-or-absent write.
bool writeEncoded(const unsigned char* bytes, std::size_t size, const std::string& path);
