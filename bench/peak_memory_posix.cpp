// Linux, and the Winelib program: the peak resident set of the process.
#include "bench/peak_memory.h"

#include <sys/resource.h>

long peakMemoryMebibytes() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}
