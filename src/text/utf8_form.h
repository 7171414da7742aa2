// Well-formed UTF-8, by a character's first byte: how long the character is
// and which bytes may come second. The range of the second byte is narrower
// after E0, ED, F0 and F4, which keeps out overlong forms, surrogates and
// codes past U+10FFFF; every later byte is 0x80..0xBF.
#pragma once

#include <cstddef>

struct Utf8Lead {
    std::size_t size;  // 0: no character begins with the byte
    unsigned char second_low, second_high;
};

constexpr Utf8Lead utf8_lead(unsigned char b)
{
    if (b < 0x80)
        return {1, 0, 0};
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
