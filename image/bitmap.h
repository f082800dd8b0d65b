// image/: the FreeImage boundary, one image checked, loaded, rescaled and encoded.
#pragma once
// A FreeImage bitmap that unloads itself.
#include <FreeImage.h>

#include <memory>

struct BitmapUnloader {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapUnloader>;
