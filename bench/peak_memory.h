#pragma once
// The most memory this process has held so far (peak resident set on Linux,
// peak working set on Windows), in MiB.
long peakMemoryMebibytes();
