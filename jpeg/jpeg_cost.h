// What converting a JPEG will cost, from its frame and scan headers alone,
// before anything is decoded, as gif_cost.h tells it of a GIF. A few bytes
// can declare a frame of 268 megapixels and thousands of scans over it:
// libjpeg then holds every coefficient of a frame of several scans, at any
// decode scale, and visits every block once a scan. Pure C++, no FreeImage.
#pragma once
#include "jpeg/jpeg_check.h"
#include "image_common/conversion_bounds.h"
#include "rules/naming.h"

// Bytes, each the worst measured (bench/run --worst-jpegs):
// - a block of a frame of several scans, held whole: 64 coefficients of
//   16 bits;
constexpr unsigned long long kHeldBlockBytes = 128;
// - a pixel of the picture decoded at scale: FreeImage's 24-bit rows;
constexpr unsigned long long kPicturePixelBytes = 3;
// - a pixel of the copy: the rescaled picture (24-bit);
constexpr unsigned long long kCopyPixelBytes = 3;
// - and beside it while it is saved: a JPEG's encoded bytes, held until
//   they are written whole (at most 3 a pixel, noise at the highest
//   quality); a GIF's picture as shown (24-bit), its indices, Wu's table
//   of them and its encoded bytes. FreeImage's rescale has gone by then,
//   and the image it passes through between the two directions with it.
constexpr unsigned long long kJpegSavePixelBytes = 3;
constexpr unsigned long long kGifSavePixelBytes = 7;

// Work in the units of conversion_bounds.h:
// - a byte held: fresh pages faulted in and cleared (libjpeg clears the
//   coefficients it holds), about 2 to 5 ns measured;
constexpr unsigned long long kHeldByteWork = 5;
// - a block a Huffman scan visits: decoding its entropy-coded data, at
//   least the run that says it holds nothing more (7 ns measured on a
//   refinement scan repeated over a frame of 16384 x 16383);
constexpr unsigned long long kHuffmanBlockWork = 12;
// - a byte of a Huffman scan's data: the coefficients it codes, 8 ns
//   measured on noise at quality 100;
constexpr unsigned long long kHuffmanByteWork = 10;
// - a block an arithmetic scan visits: libjpeg's arithmetic decoder goes
//   on decoding when its data runs out, from zero bytes, and a refinement
//   scan runs its loop over all 63 coefficients of every block (52 ns
//   measured); a first scan costs less from zeros (9 ns), but its data can
//   lead it down the same loop, so every arithmetic scan is charged so;
constexpr unsigned long long kArithmeticBlockWork = 64;
// - a byte of an arithmetic scan's data: the decisions it holds (every
//   coefficient's sign takes a bit of its own), 120 to 135 ns measured on
//   noise and on blocks all alike;
constexpr unsigned long long kArithmeticByteWork = 160;
// - a component reset at a restart: the decoder's state and, for
//   arithmetic coding, its statistics (30 to 33 ns a component measured
//   with a restart every MCU; Huffman's 4 to 14 ns);
constexpr unsigned long long kHuffmanRestartWork = 16;
constexpr unsigned long long kArithmeticRestartWork = 40;
// - a block of the frame: its inverse DCT at the scale decoded (and, for a
//   frame of several scans, its coefficients read back);
constexpr unsigned long long kFrameBlockWork = 60;
// - a pixel of the picture decoded at scale: upsampling, colour
//   conversion, and the rescale's reading of it;
constexpr unsigned long long kPicturePixelWork = 12;
// - a pixel of the copy: the rescale, colours and encoding.
constexpr unsigned long long kCopyPixelWork = 60;

// An EXIF preview is decoded whole by FreeImage at every load of its photo,
// beside the photo's own decode: it may take a tenth of the bounds.
constexpr unsigned long long kPreviewShare = 10;

struct JpegCost {
    unsigned long long work = 0;
    unsigned long long bytes = 0;
    bool acceptable() const { return work <= kMaxWork && bytes <= kMaxHeldBytes; }
    bool acceptableAsPreview() const {
        return work <= kMaxWork / kPreviewShare && bytes <= kMaxHeldBytes / kPreviewShare;
    }
};

// The cost of decoding a checked frame at `reduction` (1, 2, 4 or 8) and
// making a copy of it of width x height in `output` (0 x 0: no copy, as
// for a preview).
JpegCost jpegCost(const JpegCheck& check, unsigned reduction, unsigned width, unsigned height,
                  ImageKind output = ImageKind::Jpeg);
