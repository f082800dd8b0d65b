// A FreeImage bitmap that unloads itself, a memory stream that closes
// itself, and a metadata tag that deletes itself.
#pragma once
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

struct TagDeleter {
    void operator()(FITAG* tag) const { FreeImage_DeleteTag(tag); }
};
using Tag = std::unique_ptr<FITAG, TagDeleter>;
