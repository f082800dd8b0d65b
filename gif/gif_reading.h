// A GIF's frames decoded by FreeImage one at a time and played on the
// canvas: each frame is decoded and drawn once, whatever came before it.
#pragma once
#include <cstddef>
#include <functional>

#include "gif/gif_check.h"
#include "gif/gif_player.h"

// Plays the first `frameCount` frames of the checked GIF in `bytes` and
// hands each canvas as shown to `shown` (frame index, canvas, the area the
// frame may have changed); stops early when it returns false. False when
// FreeImage cannot decode a frame.
bool playGif(const unsigned char* bytes, const GifStructure& gif, std::size_t frameCount,
             const std::function<bool(std::size_t, const Canvas&, const CanvasArea&)>& shown);
