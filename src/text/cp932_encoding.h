// Code page 932 at compile time, for the files that define the system's
// texts (a list of KIROMAN_DEFINE_MESSAGE lines): a text is written once in
// UTF-8 and its code page 932 bytes are made from it by the compiler.
#pragma once

#include "text/cp932_table.h"
#include "text/message.h"

#include <cstddef>

// Used only where a text's character has no code page 932 form: not being
// constexpr, it stops the compilation there, so such a text never builds.
void character_not_in_code_page_932();

constexpr unsigned short cp932_code_of(unsigned int unicode)
{
    std::size_t low = 0;
    std::size_t high = sizeof cp932_pairs / sizeof cp932_pairs[0];
    while (low < high) {
        std::size_t mid = (low + high) / 2;
        if (cp932_pairs[mid].unicode == unicode)
            return cp932_pairs[mid].code;
        if (cp932_pairs[mid].unicode < unicode)
            low = mid + 1;
        else
            high = mid;
    }
    character_not_in_code_page_932();
    return 0;
}

// Code page 932 never takes more bytes than UTF-8 for a character, so the
// bytes fit an array of the UTF-8 text's size.
template <std::size_t N> struct Cp932Text {
    char text[N] = {};
};

template <std::size_t N> constexpr Cp932Text<N> to_cp932(const char (&utf8)[N])
{
    Cp932Text<N> out{};
    std::size_t o = 0;
    for (std::size_t i = 0; i + 1 < N;) {
        unsigned int b = static_cast<unsigned char>(utf8[i]);
        unsigned int unicode = 0;
        std::size_t length = 1;
        if (b < 0x80) {
            unicode = b;
        } else if ((b & 0xE0) == 0xC0) {
            unicode = b & 0x1F;
            length = 2;
        } else if ((b & 0xF0) == 0xE0) {
            unicode = b & 0x0F;
            length = 3;
        } else {
            character_not_in_code_page_932();  // beyond the basic plane, or no UTF-8 at all
        }
        for (std::size_t k = 1; k < length; ++k)
            unicode = unicode << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        if (unicode < 0x80) {
            out.text[o++] = static_cast<char>(unicode);
        } else if (unicode >= 0xFF61 && unicode <= 0xFF9F) {
            out.text[o++] = static_cast<char>(0xA1 + (unicode - 0xFF61));  // half-width katakana
        } else {
            unsigned short code = cp932_code_of(unicode);
            out.text[o++] = static_cast<char>(code >> 8);
            out.text[o++] = static_cast<char>(code & 0xFF);
        }
    }
    return out;
}

// Defines a Message from its UTF-8 text. A text with a character that code
// page 932 cannot write fails to compile here.
#define KIROMAN_DEFINE_MESSAGE(name, utf8_text)                                   \
    static constexpr Cp932Text<sizeof utf8_text> name##_in_cp932 = to_cp932(utf8_text); \
    extern const Message name = {name##_in_cp932.text, utf8_text};
