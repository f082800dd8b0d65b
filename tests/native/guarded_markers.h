#pragma once
// The segments libjpeg keeps, each moved against an unreadable page while
// this file's build is linked in (guarded_markers.cpp): a reader that reads
// one byte past a segment crashes the process.
#include <cstddef>

// Segments moved since the last release: a test sees that the guard stood
// in front of the decode it ran.
std::size_t guardedMarkerCount();

// libjpeg's header readings since the last release: one for a photo,
// one more for each JPEG FreeImage decodes inside it.
std::size_t headerReadCount();

// Unmaps every moved segment, and counts afresh. Only between conversions: no decode may hold
// one then. Weak, so that a fuzz target built without the guard links too
// and finds it null.
__attribute__((weak)) void releaseGuardedMarkers();
