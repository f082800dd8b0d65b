// image/: the FreeImage boundary, one image checked, loaded, rescaled and encoded.
#pragma once
// A FreeImage bitmap that unloads itself, and a memory stream that closes
// itself.
#include <FreeImage.h>

#include <memory>

struct BitmapUnloader {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapUnloader>;

struct MemoryCloser {
    void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};
using Memory = std::unique_ptr<FIMEMORY, MemoryCloser>;
