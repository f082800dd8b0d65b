// Windows: the peak working set of the process.
#include "bench/peak_memory.h"

#include <windows.h>
#include <psapi.h>

long peakMemoryMebibytes() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
    return static_cast<long>(counters.PeakWorkingSetSize / (1024 * 1024));
}
