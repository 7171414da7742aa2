#include "rds2cast/utf8_mending.h"

namespace rds2cast {

namespace {

struct Lead {
    std::size_t size;  // 0: no character begins with the byte
    unsigned char second_low, second_high;
};

// The well-formed sequences, by their first byte: the range of the second
// byte is narrower after E0, ED, F0 and F4, which keeps out overlong forms,
// surrogates and codes past U+10FFFF.
Lead lead_of(unsigned char b)
{
    if (b >= 0xC2 && b <= 0xDF)
        return {2, 0x80, 0xBF};
    if (b == 0xE0)
        return {3, 0xA0, 0xBF};
    if (b == 0xED)
        return {3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF)
        return {3, 0x80, 0xBF};
    if (b == 0xF0)
        return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3)
        return {4, 0x80, 0xBF};
    if (b == 0xF4)
        return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

void replace(std::string &out)
{
    out.append(replacement_character, sizeof replacement_character - 1);
}

}  // namespace

void mend_utf8(Utf8Mending &mending, const char *bytes, std::size_t size, std::string &out)
{
    std::size_t i = 0;
    while (i < size) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (mending.held_size == 0) {
            if (b < 0x80) {
                std::size_t start = i;
                while (i < size && static_cast<unsigned char>(bytes[i]) < 0x80)
                    ++i;
                out.append(bytes + start, i - start);
                continue;
            }
            const Lead lead = lead_of(b);
            ++i;
            if (lead.size == 0) {
                replace(out);
                continue;
            }
            mending.held[0] = b;
            mending.held_size = 1;
            mending.character_size = lead.size;
            continue;
        }
        const Lead lead = lead_of(mending.held[0]);
        const bool second = mending.held_size == 1;
        const unsigned char low = second ? lead.second_low : 0x80;
        const unsigned char high = second ? lead.second_high : 0xBF;
        if (b < low || b > high) {
            // What was held is one maximal part; the byte is looked at anew.
            mending.held_size = 0;
            replace(out);
            continue;
        }
        ++i;
        if (mending.held_size + 1 == mending.character_size) {
            out.append(reinterpret_cast<const char *>(mending.held), mending.held_size);
            out.push_back(static_cast<char>(b));
            mending.held_size = 0;
        } else {
            mending.held[mending.held_size++] = b;
        }
    }
}

void finish_utf8(Utf8Mending &mending, std::string &out)
{
    if (mending.held_size > 0)
        replace(out);
    mending.held_size = 0;
}

}  // namespace rds2cast
