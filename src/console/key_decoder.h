// Keys as the system knows them: single bytes, half-width katakana included
// as their JIS X 0201 byte (0xA1..0xDF). A UTF-8 terminal sends such a key
// as three bytes (U+FF61..U+FF9F); the decoder turns them back into one.
// Any other byte sequence passes one byte per key, unchanged.
#pragma once

struct KeyDecoder {
    bool kana_from_utf8 = false;
    unsigned char queued[2] = {};  // bytes read ahead that were not a kana key
    int queued_count = 0;
};

// Reads the next byte of input, or returns -1 at its end.
using ReadByte = int (*)(void *source);

// The next key, or -1 once the input has ended.
int next_key(KeyDecoder &decoder, ReadByte read_byte, void *source);
