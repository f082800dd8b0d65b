// The reach of a frame's LZW data, counted as a decoder decodes it but
// keeping only each code's length: no pixel is made.
#include "gif/lzw_reach.h"

#include <cstdint>

namespace {

constexpr unsigned kMostCodes = 4096;

// The frame's data sub-blocks read as one stream of bits, lowest first.
class CodeReader {
public:
    CodeReader(const unsigned char* bytes, std::size_t at, std::size_t end) : bytes_(bytes), at_(at), end_(end) {}
    bool read(unsigned size, unsigned& code) {
        while (count_ < size) {
            if (left_ == 0) {
                if (at_ >= end_ || bytes_[at_] == 0) return false;
                left_ = bytes_[at_++];
            }
            if (at_ >= end_) return false;
            bits_ |= std::uint32_t(bytes_[at_++]) << count_;
            count_ += 8;
            --left_;
        }
        code = bits_ & ((1u << size) - 1);
        bits_ >>= size;
        count_ -= size;
        return true;
    }

private:
    const unsigned char* bytes_;
    std::size_t at_, end_;
    unsigned left_ = 0;  // bytes left in the sub-block being read
    std::uint32_t bits_ = 0;
    unsigned count_ = 0;
};

}  // namespace

std::size_t lzwPixelsReached(const unsigned char* bytes, const GifFrame& frame, std::size_t pixels) {
    std::size_t at = frame.data;
    if (at >= frame.end) return pixels;
    const unsigned minimum = bytes[at++];
    if (minimum < 2 || minimum > 11) return pixels;  // not for us to judge: FreeImage decides
    CodeReader reader(bytes, at, frame.end);
    const unsigned clear = 1u << minimum, end = clear + 1;
    std::uint16_t lengths[kMostCodes];
    auto lengthOf = [&](unsigned code) { return code < clear ? 1u : unsigned(lengths[code]); };
    unsigned size = minimum + 1, next = end + 1;
    bool hasPrevious = false;
    unsigned previous = 0;
    std::size_t reached = 0;
    for (unsigned code; reached < pixels && reader.read(size, code);) {
        if (code == clear) {
            size = minimum + 1;
            next = end + 1;
            hasPrevious = false;
            continue;
        }
        if (code == end) break;
        unsigned length;
        if (code < clear) {
            length = 1;
        } else if (!hasPrevious || code > next || (code == next && next >= kMostCodes)) {
            break;  // a code no table holds yet
        } else {
            length = code == next ? lengthOf(previous) + 1u : lengthOf(code);
        }
        if (hasPrevious && next < kMostCodes) {
            lengths[next] = static_cast<std::uint16_t>(lengthOf(previous) + 1u);
            ++next;
            if (next == (1u << size) && size < 12) ++size;
        }
        reached += length;
        previous = code;
        hasPrevious = true;
    }
    return reached < pixels ? reached : pixels;
}
