// How a terminal reads the bytes from 0x80 up, as its locale says (on
// Windows, as the console's code page does): which of them make characters,
// and which it takes as C1 controls.
#pragma once

enum class TerminalEncoding : unsigned char {
    // C1 controls come as two bytes, 0xC2 and 0x80..0x9F; a byte 0x80..0x9F
    // with no lead byte before it shows as U+FFFD.
    utf8,
    // 0x81..0x9F and 0xE0..0xFC lead a two-byte character; 0x80 is no
    // character (code page 932 reads it as U+0080, a C1 control).
    shift_jis,
    // Any other locale (C, POSIX, ISO-8859, EUC-JP): every byte 0x80..0x9F
    // is a C1 control.
    eight_bit,
};

constexpr bool is_shift_jis_lead(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

constexpr bool is_shift_jis_trail(unsigned char b)
{
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}
