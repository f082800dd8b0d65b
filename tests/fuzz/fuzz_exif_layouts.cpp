// libFuzzer target: real photos whose EXIF block has its numbers rewritten
// where FreeImage's reader takes offsets from (the header's IFD0 offset,
// each IFD's count and next link, each entry's type, count and value, a
// MakerNote's own IFD offset), with boundary numbers: 0, the block's size
// and near it, 0x7FFFFFFF, 0xFFFFFFxx, and pairs whose sum passes 2^32.
// Each input then runs the whole conversion core (checks, FreeImage's load,
// rescale, the EXIF rebuild, save), as a random byte flip rarely makes two
// inline values wrap together. Built by scripts/fuzz.
#include <FreeImage.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "convert/convert_image.h"
#include "native/guarded_markers.h"
#include "rules/conversion_options.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

// A place in the block that holds a number, its width in bytes, and the IFD
// it belongs to (offsets that a reader adds together lie in one IFD).
struct Slot {
    std::size_t at;
    int bytes;
    std::size_t ifd;
};

struct Block {
    std::uint8_t* tiff = nullptr;
    std::size_t size = 0;
    bool bigEndian = false;

    std::uint32_t get(std::size_t at, int bytes) const {
        std::uint32_t value = 0;
        for (int i = 0; i < bytes; ++i) value = value << 8 | tiff[at + (bigEndian ? i : bytes - 1 - i)];
        return value;
    }
    void put(std::size_t at, int bytes, std::uint32_t value) {
        for (int i = 0; i < bytes; ++i) tiff[at + (bigEndian ? bytes - 1 - i : i)] = std::uint8_t(value >> (8 * i));
    }
};

// The first APP1 "Exif" block of a JPEG, found by walking its segments.
bool findExif(std::uint8_t* data, std::size_t size, Block& block) {
    std::size_t pos = 2;
    while (pos + 4 <= size && data[pos] == 0xFF) {
        int marker = data[pos + 1];
        std::size_t length = std::size_t(data[pos + 2]) << 8 | data[pos + 3];
        if (marker == 0xDA || length < 2 || pos + 2 + length > size) return false;
        if (marker == 0xE1 && length >= 16 && std::memcmp(data + pos + 4, "Exif\0\0", 6) == 0) {
            block.tiff = data + pos + 10;
            block.size = length - 8;
            if (block.tiff[0] != block.tiff[1] || (block.tiff[0] != 'I' && block.tiff[0] != 'M')) return false;
            block.bigEndian = block.tiff[0] == 'M';
            return true;
        }
        pos += 2 + length;
    }
    return false;
}

// Every numbered place of the IFDs reachable from IFD0, the sub-IFD links,
// IFD0's next link and the MakerNotes' likely IFD starts.
void collectIfd(const Block& block, std::size_t ifd, std::set<std::size_t>& seen, std::vector<Slot>& slots) {
    if (ifd + 2 > block.size || !seen.insert(ifd).second || seen.size() > 64) return;
    slots.push_back({ifd, 2, ifd});
    std::size_t count = block.get(ifd, 2);
    for (std::size_t i = 0; i < count && ifd + 2 + 12 * i + 12 <= block.size; ++i) {
        std::size_t entry = ifd + 2 + 12 * i;
        slots.push_back({entry + 2, 2, ifd});
        slots.push_back({entry + 4, 4, ifd});
        slots.push_back({entry + 8, 4, ifd});
        std::uint32_t tag = block.get(entry, 2), value = block.get(entry + 8, 4);
        if (tag == 0x8769 || tag == 0x8825 || tag == 0xA005) collectIfd(block, value, seen, slots);
        if (tag == 0x927C && block.get(entry + 4, 4) > 4) {
            for (std::size_t start : {0, 8, 12, 18}) collectIfd(block, value + start, seen, slots);
            if (value + 12 <= block.size) slots.push_back({value + 8, 4, ifd});
        }
    }
    std::size_t next = ifd + 2 + 12 * count;
    if (next + 4 <= block.size) {
        slots.push_back({next, 4, ifd});
        if (seen.size() == 1) collectIfd(block, block.get(next, 4), seen, slots);
    }
}

std::uint32_t boundaryNumber(std::mt19937& random, std::uint32_t size) {
    const std::uint32_t numbers[] = {0,    1,          2,          size - 12,  size - 2,   size - 1,
                                     size, size + 1,   0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFFF0};
    std::uint32_t pick = random() % 16;
    if (pick < 12) return numbers[pick];
    if (pick < 14) return 0xFFFFFF00 | (random() & 0xFF);
    return random() % (size + 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FreeImage_Initialise(FALSE);
    conversionOptions.keepAspectRatio = 1;
    conversionOptions.qualityLevel = 3;
    conversionOptions.outputFormat = Jpeg;
    return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                              unsigned int seed) {
    std::mt19937 random(seed);
    Block block;
    // One in eight rounds mutates bytes at large, so that the segments and
    // the frame change too.
    if (random() % 8 == 0 || size < 4 || !findExif(data, size, block)) return LLVMFuzzerMutate(data, size, maxSize);
    std::vector<Slot> slots = {{4, 4, 0}};
    std::set<std::size_t> seen;
    collectIfd(block, block.get(4, 4), seen, slots);
    std::uint32_t blockSize = static_cast<std::uint32_t>(block.size);
    for (int changes = 1 + random() % 2; changes > 0; --changes) {
        Slot slot = slots[random() % slots.size()];
        if (slot.bytes == 2) {
            block.put(slot.at, 2, random() % 2 ? random() % 16 : boundaryNumber(random, blockSize) & 0xFFFF);
            continue;
        }
        std::uint32_t value = boundaryNumber(random, blockSize);
        block.put(slot.at, 4, value);
        if (random() % 2 == 0) {
            // Another number of the same IFD, so that the two sum past 2^32
            // by less than the block's size.
            std::vector<Slot> others;
            for (const Slot& other : slots)
                if (other.ifd == slot.ifd && other.bytes == 4 && other.at != slot.at) others.push_back(other);
            if (!others.empty())
                block.put(others[random() % others.size()].at, 4, 0u - value + random() % (blockSize + 1));
        }
    }
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string folder = [] {
        std::string path = "/dev/shm/pixmere-fuzz-layouts-" + std::to_string(getpid());
        return std::string(mkdir(path.c_str(), 0700) == 0 ? path : "/tmp");
    }();
    std::string source = folder + "/input.jpg", output = folder + "/output.jpg";
    FILE* file = std::fopen(source.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    convertImage(1, 48, source, output);
    std::remove(output.c_str());
    if (releaseGuardedMarkers) releaseGuardedMarkers();
    return 0;
}
