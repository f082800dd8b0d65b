// What one conversion may hold and take, whichever road it goes: the window
// is frozen while a run goes on, so an image that would take minutes or
// gigabytes is refused up front, from its structure, and counted as not
// converted. Each road counts its own costs against these (gif_cost.h,
// jpeg_cost.h); with what they leave out, a conversion stays under 1 GiB
// and a minute.
#pragma once

// Bytes held at once by the decode, the copy and what is made of it.
constexpr unsigned long long kMaxHeldBytes = 640ull << 20;

// Work in units of about a nanosecond on a 2-core machine like the
// development one: 45 s, the rest of a minute left to what each road
// bounds apart.
constexpr unsigned long long kMaxWork = 45000000000ull;
