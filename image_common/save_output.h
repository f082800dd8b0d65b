// An output encoded in memory and written whole or not at all.
#pragma once
#include <cstddef>
#include <string>

#include "image_common/bitmap.h"
#include "rules/naming.h"

// Encodes the rescaled image as a JPEG and writes it to `path`: the pixels
// as they are, with Huffman tables made for them, carrying the source's
// profile and EXIF orientation for viewers to apply. True only when the
// file was written. (A GIF is written by the GIF road's own writer.)
bool saveJpeg(FIBITMAP* source, FIBITMAP* rescaled, const std::string& path, int qualityLevel);

// Writes bytes FreeImage encoded through the whole-or-absent write.
bool writeEncoded(const unsigned char* bytes, std::size_t size, const std::string& path);
