#include "kiromap/gif/gif_codes.h"

#include <cstdint>
#include <vector>

namespace kiromap {

namespace {

constexpr int most_code_bits = 12;
constexpr int table_size = 1 << most_code_bits;

// The bits of the sub-blocks, low bit first, one code at a time.
struct CodeBits {
    const unsigned char *data;
    std::size_t size;
    std::size_t at;          // the next byte to read
    std::size_t block_left;  // bytes left in the sub-block being read
    bool ended = false;      // the terminator, or the data, reached
    std::uint32_t held = 0;
    int held_bits = 0;

    bool next_byte(unsigned char &byte)
    {
        while (block_left == 0) {
            if (ended || at >= size || data[at] == 0) {
                ended = true;
                return false;
            }
            block_left = data[at++];
        }
        if (at >= size) {
            ended = true;
            return false;
        }
        byte = data[at++];
        --block_left;
        return true;
    }

    // -1 at the end of the data.
    int code(int bits)
    {
        while (held_bits < bits) {
            unsigned char byte = 0;
            if (!next_byte(byte))
                return -1;
            held |= static_cast<std::uint32_t>(byte) << held_bits;
            held_bits += 8;
        }
        const int c = static_cast<int>(held & ((1u << bits) - 1));
        held >>= bits;
        held_bits -= bits;
        return c;
    }
};

}  // namespace

bool gif_codes_hold(const unsigned char *data, std::size_t size, long long pixels)
{
    if (size < 1)
        return false;
    const int least_bits = data[0];
    if (least_bits < 1 || least_bits > 11)
        return false;
    const int clear = 1 << least_bits;
    const int end = clear + 1;
    CodeBits bits{data, size, 1, 0};
    // Each entry's length in pixels; an entry is at most as long as the
    // table is large, so a frame's count grows by at most 4096 a code.
    std::vector<int> length(table_size, 1);
    int bits_now = least_bits + 1;
    int next = clear + 2;
    int previous = -1;
    long long given = 0;
    while (given < pixels) {
        const int code = bits.code(bits_now);
        if (code < 0 || code == end)
            return false;  // the frame ends before its pixels
        if (code == clear) {
            bits_now = least_bits + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (previous < 0) {
            if (code >= clear)
                return false;
            given += 1;
            previous = code;
            continue;
        }
        if (code > next || (code == next && next >= table_size))
            return false;
        const int taken = code < next ? length[static_cast<std::size_t>(code)] : length[static_cast<std::size_t>(previous)] + 1;
        given += taken;
        if (next < table_size) {
            length[static_cast<std::size_t>(next)] = length[static_cast<std::size_t>(previous)] + 1;
            ++next;
            if (next == (1 << bits_now) && bits_now < most_code_bits)
                ++bits_now;
        }
        previous = code;
    }
    return true;
}

}  // namespace kiromap
