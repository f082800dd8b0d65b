// A photo's bitmap is tens of megabytes. The C library hands a block that
// big back to the system when it is freed and takes fresh pages for the next
// photo, each first touched through a page fault and zeroed: on a virtual
// machine that cost more than decoding the photo. So big freed blocks are
// kept for the next image of a run, and given back when the run ends.
#pragma once

// Before the first image: keep big freed blocks for reuse.
void keepFreedImageMemory();

// When a run has ended: give what is kept back to the system.
void releaseKeptImageMemory();
