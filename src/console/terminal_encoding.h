// The bytes of Shift JIS: a lead byte, and the second byte of a two-byte
// character that follows it.
#pragma once

constexpr bool is_shift_jis_lead(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

constexpr bool is_shift_jis_trail(unsigned char b)
{
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}
