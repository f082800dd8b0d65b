// An oracle that sees one byte read past a segment. libjpeg keeps the APPn
// and COM segments FreeImage's readers read in its memory pool, with slack
// behind each, where neither AddressSanitizer nor valgrind sees a read of a
// few bytes too many. Linked into a native build (Linux only), this file
// stands in front of libjpeg's jpeg_read_header and jpeg_start_decompress
// (the calls after which libjpeg has kept the segments before the first
// scan, and those after it) and moves every kept segment so that its last
// byte lies against a page that cannot be read: one byte more faults.
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

// jpeglib.h wants the C library's FILE and size_t declared first.
#include <jpeglib.h>

#include "native/guarded_markers.h"

namespace {

struct Guarded {
    void* mapping;
    std::size_t length;
};

std::vector<Guarded>& guarded() {
    static std::vector<Guarded> all;
    return all;
}
std::size_t headerReads = 0;

std::set<const void*>& movedData() {
    static std::set<const void*> all;
    return all;
}

// `length` bytes copied to the end of fresh readable pages, followed by a
// page that faults on any access.
JOCTET* againstUnreadablePage(const JOCTET* data, std::size_t length) {
    std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::size_t readable = (length + page - 1) / page * page;
    if (readable == 0) readable = page;
    std::size_t total = readable + page;
    void* mapping = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
        std::perror("guarded markers: mmap");
        std::abort();
    }
    unsigned char* start = static_cast<unsigned char*>(mapping);
    mprotect(start + readable, page, PROT_NONE);
    JOCTET* moved = start + readable - length;
    if (length > 0) std::memcpy(moved, data, length);
    guarded().push_back({mapping, total});
    movedData().insert(moved);
    return moved;
}

void guardKeptMarkers(j_decompress_ptr cinfo) {
    for (jpeg_saved_marker_ptr marker = cinfo->marker_list; marker; marker = marker->next) {
        if (movedData().count(marker->data)) continue;
        marker->data = againstUnreadablePage(marker->data, marker->data_length);
    }
}

template <typename Function>
Function realCall(const char* name) {
    void* call = dlsym(RTLD_NEXT, name);
    if (!call) {
        std::fprintf(stderr, "guarded markers: no %s behind this one\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(call);
}

}  // namespace

extern "C" int jpeg_read_header(j_decompress_ptr cinfo, boolean require_image) {
    static auto real = realCall<int (*)(j_decompress_ptr, boolean)>("jpeg_read_header");
    ++headerReads;
    int result = real(cinfo, require_image);
    guardKeptMarkers(cinfo);
    return result;
}

extern "C" boolean jpeg_start_decompress(j_decompress_ptr cinfo) {
    static auto real = realCall<boolean (*)(j_decompress_ptr)>("jpeg_start_decompress");
    boolean result = real(cinfo);
    guardKeptMarkers(cinfo);
    return result;
}

std::size_t guardedMarkerCount() { return guarded().size(); }

std::size_t headerReadCount() { return headerReads; }

void releaseGuardedMarkers() {
    headerReads = 0;
    for (const Guarded& g : guarded()) munmap(g.mapping, g.length);
    guarded().clear();
    movedData().clear();
}
