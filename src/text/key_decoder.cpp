#include "text/key_decoder.h"

#include "text/keys.h"
#include "text/terminal_encoding.h"
#include "text/utf8_form.h"

namespace {

// No key a terminal sends is longer; a longer sequence is taken whole anyway.
constexpr int longest_sequence = 32;

int take_queued(KeyDecoder &decoder)
{
    int key = decoder.queued[0];
    decoder.queued[0] = decoder.queued[1];
    --decoder.queued_count;
    return key;
}

void queue(KeyDecoder &decoder, int byte)
{
    if (byte >= 0 && decoder.queued_count < 2)
        decoder.queued[decoder.queued_count++] = static_cast<unsigned char>(byte);
}

// After ESC: CSI (ESC [ ... final), SS3 (ESC O x), or ESC and one byte (a
// key with Alt). ESC alone, when nothing follows, is the Escape key.
int escape_key(KeyDecoder &decoder, ReadByte read_following_byte, void *source)
{
    int second = read_following_byte(source);
    if (second < 0)
        return '\x1b';
    if (second == 'O') {
        read_following_byte(source);
        return other_key;
    }
    if (second != '[')
        return other_key;
    for (int n = 0; n < longest_sequence; ++n) {
        int b = read_following_byte(source);
        if (b < 0 || (b >= 0x40 && b <= 0x7E))
            return other_key;
        if (b < 0x20 || b > 0x3F) {
            // Not a sequence's byte after all: it is a key of its own.
            queue(decoder, b);
            return other_key;
        }
    }
    return other_key;
}

// The rest of a UTF-8 character after its first byte; the kana mode's keys
// (U+FF61..U+FF9F: EF BD A1..BF, EF BE 80..9F) become their byte.
int utf8_key(KeyDecoder &decoder, int first, ReadByte read_following_byte, void *source)
{
    const Utf8Lead lead = utf8_lead(static_cast<unsigned char>(first));
    int bytes[3] = {};
    for (std::size_t i = 0; i + 1 < lead.size; ++i) {
        bytes[i] = read_following_byte(source);
        const int low = i == 0 ? lead.second_low : 0x80;
        const int high = i == 0 ? lead.second_high : 0xBF;
        if (bytes[i] < low || bytes[i] > high) {
            queue(decoder, bytes[i]);
            return other_key;
        }
    }
    if (first == 0xEF && bytes[0] == 0xBD && bytes[1] >= 0xA1)
        return bytes[1];  // 0xA1..0xBF
    if (first == 0xEF && bytes[0] == 0xBE && bytes[1] <= 0x9F)
        return bytes[1] + 0x40;  // 0xC0..0xDF
    return other_key;
}

}  // namespace

int next_key(KeyDecoder &decoder, ReadByte read_byte, ReadByte read_following_byte, void *source)
{
    if (decoder.queued_count > 0)
        return take_queued(decoder);
    int first = read_byte(source);
    if (first < 0)
        return first;
    switch (decoder.bytes) {
    case KeyBytes::single:
        return first;
    case KeyBytes::utf8_terminal:
        if (first == '\x1b')
            return escape_key(decoder, read_following_byte, source);
        if (first < 0x100 && utf8_lead(static_cast<unsigned char>(first)).size > 1)
            return utf8_key(decoder, first, read_following_byte, source);
        return first;
    case KeyBytes::shift_jis_terminal:
        if (first == '\x1b')
            return escape_key(decoder, read_following_byte, source);
        if (is_shift_jis_lead(static_cast<unsigned char>(first))) {
            read_following_byte(source);
            return other_key;
        }
        return first;
    case KeyBytes::console:
        // An arrow or function key comes as 0 or 0xE0 and its code; 0xE0
        // also leads a two-byte character, which is one key as well.
        if (first == 0 || is_shift_jis_lead(static_cast<unsigned char>(first))) {
            read_following_byte(source);
            return other_key;
        }
        return first;
    }
    return first;
}
