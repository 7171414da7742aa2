#include "console/key_decoder.h"

static int take_queued(KeyDecoder &decoder)
{
    int key = decoder.queued[0];
    decoder.queued[0] = decoder.queued[1];
    --decoder.queued_count;
    return key;
}

int next_key(KeyDecoder &decoder, ReadByte read_byte, void *source)
{
    if (decoder.queued_count > 0)
        return take_queued(decoder);
    int first = read_byte(source);
    if (first != 0xEF || !decoder.kana_from_utf8)
        return first;
    // U+FF61..U+FF7F are EF BD A1..BF, U+FF80..U+FF9F are EF BE 80..9F.
    int second = read_byte(source);
    if (second != 0xBD && second != 0xBE) {
        if (second >= 0) {
            decoder.queued[0] = static_cast<unsigned char>(second);
            decoder.queued_count = 1;
        }
        return first;
    }
    int third = read_byte(source);
    if (second == 0xBD && third >= 0xA1 && third <= 0xBF)
        return third;  // 0xA1..0xBF
    if (second == 0xBE && third >= 0x80 && third <= 0x9F)
        return third + 0x40;  // 0xC0..0xDF
    decoder.queued[0] = static_cast<unsigned char>(second);
    decoder.queued_count = 1;
    if (third >= 0) {
        decoder.queued[1] = static_cast<unsigned char>(third);
        decoder.queued_count = 2;
    }
    return first;
}
