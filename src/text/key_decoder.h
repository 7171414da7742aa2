// Keys as the system knows them: one value a key. A key is a single byte as
// the keyboard gives it (0..255, Enter 13, the half-width katakana of the
// kana mode as their JIS X 0201 byte 0xA1..0xDF) or, for a key that a
// terminal sends as several bytes, other_key: an arrow or function key (an
// escape sequence), a character of UTF-8 or of Shift JIS. A UTF-8 terminal
// sends a kana key as three bytes (U+FF61..U+FF9F); it becomes its byte.
// A keyboard that is no terminal (a file, a pipe) gives a key a byte.
#pragma once

enum class KeyBytes {
    single,             // every byte a key
    utf8_terminal,      // escape sequences; UTF-8 characters, the kana as their byte
    shift_jis_terminal, // escape sequences; two-byte characters
    console,            // a Windows console: two-byte characters, and 0 before an extended key
};

struct KeyDecoder {
    KeyBytes bytes = KeyBytes::single;
    unsigned char queued[2] = {};  // bytes read ahead that were no part of the key
    int queued_count = 0;
};

// The next byte of input, or -1 at its end. A following byte of the same key
// comes at once with it; the second reader gives up after a short while
// (-2: none came), so that a lone Escape key stays one key.
using ReadByte = int (*)(void *source);

// The next key (0..255 or other_key), or -1 once the input has ended.
int next_key(KeyDecoder &decoder, ReadByte read_byte, ReadByte read_following_byte, void *source);
