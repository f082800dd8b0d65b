// The kept blocks of FreeImage.dll (windows/freeimage/kept_blocks.c), built
// natively with a counting allocator behind them: what is freed is handed
// out again, what is kept stays within its bounds, and a release gives it
// all back. valgrind replaces the allocator of the programs it runs, so this
// is where the keeping itself is exercised.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "windows/freeimage/kept_blocks.h"

namespace {

constexpr std::size_t MiB = std::size_t(1) << 20;

// The system, as the kept blocks see it.
std::map<void*, std::size_t> systemBlocks;
std::size_t systemAllocations = 0;  // of big blocks only

void* systemAllocate(std::size_t size, std::size_t alignment) {
    void* block = nullptr;
    if (posix_memalign(&block, std::max<std::size_t>(alignment, sizeof(void*)), size) != 0) return nullptr;
    systemBlocks[block] = size;
    if (size >= KEPT_BLOCK_MINIMUM) ++systemAllocations;
    return block;
}

void systemRelease(void* block) {
    systemBlocks.erase(block);
    std::free(block);
}

std::size_t systemBytes() {
    std::size_t bytes = 0;
    for (const auto& [block, size] : systemBlocks) bytes += size;
    return bytes;
}

class KeptBlocksTest : public ::testing::Test {
protected:
    void SetUp() override {
        kept_blocks_use(systemAllocate, systemRelease);
        kept_blocks_release_all();
        systemAllocations = 0;
    }
    void TearDown() override { kept_blocks_release_all(); }
};

// One image as FreeImage goes through it: the decoded bitmap, the rescale's
// intermediate bitmap and a small output, freed in FreeImage's order.
void convertOneImage(std::size_t bitmap) {
    void* loaded = kept_blocks_allocate(bitmap, 16);
    void* intermediate = kept_blocks_allocate(bitmap / 10, 16);
    void* output = kept_blocks_allocate(300 * 1024, 16);
    ASSERT_TRUE(loaded && intermediate && output);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(loaded) % 16, 0u);
    kept_blocks_free(intermediate);
    kept_blocks_free(output);
    kept_blocks_free(loaded);
}

}  // namespace

TEST_F(KeptBlocksTest, AFreedBlockIsHandedOutAgainAndReleasedAtTheEnd) {
    void* first = kept_blocks_allocate(36 * MiB, 16);
    kept_blocks_free(first);
    EXPECT_EQ(kept_blocks_bytes(), 36 * MiB);
    void* second = kept_blocks_allocate(30 * MiB, 16);
    EXPECT_EQ(second, first) << "a smaller request fits the kept block";
    EXPECT_EQ(systemAllocations, 1u);
    kept_blocks_free(second);
    kept_blocks_release_all();
    EXPECT_EQ(kept_blocks_bytes(), 0u);
    EXPECT_TRUE(systemBlocks.empty()) << "everything went back to the system";
}

TEST_F(KeptBlocksTest, SmallBlocksAreNeverKept) {
    void* small = kept_blocks_allocate(KEPT_BLOCK_MINIMUM - 1, 16);
    kept_blocks_free(small);
    EXPECT_EQ(kept_blocks_count(), 0);
    EXPECT_TRUE(systemBlocks.empty());
}

// Photos of mixed sizes in several orders: memory held from the system never
// exceeds what the largest image needed at once, the images after the first
// of a size take no new blocks where a kept one fits, and nothing is held
// once the run's memory is released.
TEST_F(KeptBlocksTest, RunsOverMixedSizesStayWithinWhatOneImageNeeded) {
    struct Case {
        const char* order;
        std::vector<std::size_t> bitmaps;  // MiB
        std::size_t maxSystemAllocations;
    };
    const Case cases[] = {
        {"one size", {36, 36, 36, 36, 36, 36}, 3},
        {"largest first", {48, 40, 36, 12, 12}, 3},
        {"smallest first", {12, 36, 40, 48}, 12},
        {"alternating", {12, 48, 12, 48, 12, 48}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        kept_blocks_release_all();
        systemAllocations = 0;
        std::size_t largestNeed = 0;
        for (std::size_t bitmap : c.bitmaps) {
            largestNeed = std::max(largestNeed, bitmap * MiB + bitmap * MiB / 10 + 300 * 1024);
            convertOneImage(bitmap * MiB);
            EXPECT_LE(systemBytes(), largestNeed) << "after an image of " << bitmap << " MiB";
            EXPECT_LE(kept_blocks_count(), KEPT_BLOCK_SLOTS);
        }
        EXPECT_LE(systemAllocations, c.maxSystemAllocations);
        kept_blocks_release_all();
        EXPECT_TRUE(systemBlocks.empty());
    }
}

TEST_F(KeptBlocksTest, NeverKeepsMoreThanWasInUseAtOnce) {
    // Many blocks in use at once, then freed: at most the slots are kept.
    std::vector<void*> blocks;
    for (int i = 0; i < 8; ++i) blocks.push_back(kept_blocks_allocate(2 * MiB, 16));
    for (void* block : blocks) kept_blocks_free(block);
    EXPECT_EQ(kept_blocks_count(), KEPT_BLOCK_SLOTS);
    EXPECT_EQ(kept_blocks_bytes(), KEPT_BLOCK_SLOTS * 2 * MiB);
    kept_blocks_release_all();

    // After a release the run's need starts afresh: one block at a time in
    // use means one block kept, however many come and go.
    for (int i = 0; i < 8; ++i) kept_blocks_free(kept_blocks_allocate((2 + i) * MiB, 16));
    EXPECT_EQ(kept_blocks_count(), 1);
    EXPECT_LE(kept_blocks_bytes(), 9 * MiB);
}
