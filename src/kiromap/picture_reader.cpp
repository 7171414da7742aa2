#include "kiromap/picture_reader.h"

// The decoders of the formats taken, compiled into this file alone, with
// none of stb_image's file functions: the bytes come from the console's
// reading of the input.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_ONLY_BMP
#define STBI_ONLY_PNM
#include <stb_image.h>

#include <climits>
#include <cstring>
#include <memory>
#include <new>

namespace kiromap {

namespace {

// The bytes as stb_image reads them, through its callbacks rather than from
// memory: from memory a decoder that runs past the end is given zeros and
// says nothing, so a picture cut short would pass for whole. Here the read
// after the last byte is seen.
struct ByteStream {
    const Bytes *bytes;
    std::size_t position = 0;
    bool read_past_end = false;
};

int read_bytes(void *user, char *data, int size)
{
    ByteStream &s = *static_cast<ByteStream *>(user);
    const std::size_t wanted = static_cast<std::size_t>(size);
    const std::size_t left = s.bytes->size() - s.position;
    const bool short_answer = left < wanted;
    const std::size_t n = short_answer ? left : wanted;
    // stb_image refills its buffer of its own size and may be given less at
    // the end; any other read is of bytes the decoder needs, which a shorter
    // answer cuts short. Asked for more after the end, the read is past it.
    if (n == 0 || (short_answer && wanted != sizeof(stbi__context{}.buffer_start)))
        s.read_past_end = true;
    if (n == 0)
        return 0;
    std::memcpy(data, s.bytes->data() + s.position, n);
    s.position += n;
    return static_cast<int>(n);
}

void skip_bytes(void *user, int n)
{
    ByteStream &s = *static_cast<ByteStream *>(user);
    if (n < 0) {
        std::size_t back = static_cast<std::size_t>(-static_cast<long long>(n));
        s.position = back < s.position ? s.position - back : 0;
        return;
    }
    std::size_t left = s.bytes->size() - s.position;
    if (static_cast<std::size_t>(n) > left) {
        s.read_past_end = true;
        s.position = s.bytes->size();
        return;
    }
    s.position += static_cast<std::size_t>(n);
}

int at_end(void *user)
{
    ByteStream &s = *static_cast<ByteStream *>(user);
    return s.position >= s.bytes->size();
}

stbi_io_callbacks callbacks = {read_bytes, skip_bytes, at_end};

// Nearness from a grey value and its opacity: transparent is the far plane.
unsigned char nearness_of(int grey, int alpha, bool inverted)
{
    int bright = inverted ? 255 - grey : grey;
    return static_cast<unsigned char>((bright * alpha + 127) / 255);
}

Fault decoder_fault()
{
    // stb_image's own word for bytes of no format it knows; anything else it
    // gives up on is a picture it knows but cannot read.
    const char *reason = stbi_failure_reason();
    if (reason && std::strcmp(reason, "outofmem") == 0)
        throw std::bad_alloc();
    return reason && std::strcmp(reason, "unknown image type") == 0 ? Fault::picture_unknown : Fault::picture_corrupt;
}

// Whether every Huffman table of a JPEG holds at most the 256 codes a
// table has room for. The stb_image of Debian 12 (2.27) trusts the counts
// and writes past its tables when they add up to more; later versions
// refuse such a file, as this check does until then. The segments are
// walked from marker to marker, over the coded data after each scan.
bool jpeg_tables_fit(const Bytes &b)
{
    std::size_t i = 2;  // after the start-of-image marker
    auto length_at = [&](std::size_t at) { return static_cast<std::size_t>(b[at] << 8 | b[at + 1]); };
    while (i + 4 <= b.size()) {
        if (b[i] != 0xFF) {
            ++i;  // coded data, or bytes between segments
            continue;
        }
        unsigned char marker = b[i + 1];
        if (marker == 0xFF || marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += marker == 0xFF ? 1 : 2;  // fill, a stuffed byte, a restart: no segment
            continue;
        }
        if (marker == 0xD9)
            return true;
        std::size_t end = i + 2 + length_at(i + 2);
        if (marker == 0xC4) {
            // A table while the segment's length lasts, as the decoder
            // reads them, a byte past the end read as 0 as it reads it.
            for (std::size_t t = i + 4; t < end;) {
                std::size_t codes = 0;
                for (std::size_t k = 1; k <= 16; ++k)
                    codes += t + k < b.size() ? b[t + k] : 0;
                if (codes > 256)
                    return false;
                t += 17 + codes;
            }
        }
        i = end;
    }
    return true;
}

// A PNG whose first image data chunk is empty: Debian's stb_image (2.27)
// copies it into a buffer it has not made yet, a null pointer. Such a chunk
// holds nothing, so the picture is the same without the empty data chunks
// that come before the first one that holds data; they are left out of a
// copy, which the decoder is given instead. False when there are none.
bool without_empty_first_data(const Bytes &b, Bytes &mended)
{
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() < sizeof signature || std::memcmp(b.data(), signature, sizeof signature) != 0)
        return false;
    auto word_at = [&](std::size_t at) {
        return static_cast<std::size_t>(b[at]) << 24 | static_cast<std::size_t>(b[at + 1]) << 16 |
               static_cast<std::size_t>(b[at + 2]) << 8 | b[at + 3];
    };
    std::size_t i = sizeof signature;
    bool left_out = false;
    // A chunk is its length, its type, its data and a checksum of 4 bytes.
    while (i + 12 <= b.size()) {
        const std::size_t length = word_at(i);
        const bool data = std::memcmp(b.data() + i + 4, "IDAT", 4) == 0;
        if (data && length > 0)
            break;
        if (length > b.size() - i - 12)
            break;  // cut short: the decoder says so
        const std::size_t end = i + 12 + length;
        if (data) {
            if (!left_out)
                mended.assign(b.begin(), b.begin() + static_cast<long>(i));
            left_out = true;
        } else if (left_out) {
            mended.insert(mended.end(), b.begin() + static_cast<long>(i), b.begin() + static_cast<long>(end));
        }
        i = end;
    }
    if (left_out)
        mended.insert(mended.end(), b.begin() + static_cast<long>(i), b.end());
    return left_out;
}

bool is_gif(const Bytes &bytes)
{
    ByteStream stream{&bytes};
    stbi__context s;
    stbi__start_callbacks(&s, &callbacks, &stream);
    return stbi__gif_test(&s) != 0;
}

// A still picture, decoded as grey and alpha by stb_image (with its own
// weights for red, green and blue), then made nearness in place.
Fault read_still(const Bytes &bytes, int width, int height, bool inverted, Budget &budget, const FrameSink &sink)
{
    ByteStream stream{&bytes};
    int w = 0;
    int h = 0;
    int channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void *)> pixels(stbi_load_from_callbacks(&callbacks, &stream, &w, &h, &channels, 2),
                                                      stbi_image_free);
    if (!pixels)
        return decoder_fault();
    if (stream.read_past_end || w != width || h != height)
        return Fault::picture_corrupt;
    Fault taken = take_frame(budget, static_cast<long long>(w) * h);
    if (taken != Fault::none)
        return taken;
    Grid nearness(w, h, 0);
    const stbi_uc *p = pixels.get();
    for (std::size_t i = 0; i < nearness.cells.size(); ++i)
        nearness.cells[i] = nearness_of(p[2 * i], p[2 * i + 1], inverted);
    pixels.reset();
    return sink(nearness);
}

// The frames of a GIF one at a time with stb_image's own frame decoder: its
// public call for animations holds every frame in memory at once, which no
// bound on the canvas would keep small. The decoder keeps the canvas, what
// lay under the last frame and which pixels it drew (9 bytes a pixel).
// Without a picture from two frames back it takes "restore to previous" as
// a return to what lay under the frame, which is what that disposal means.
Fault read_gif_frames(const Bytes &bytes, bool inverted, Budget &budget, const FrameSink &sink)
{
    ByteStream stream{&bytes};
    stbi__context s;
    stbi__start_callbacks(&s, &callbacks, &stream);
    stbi__gif g;
    std::memset(&g, 0, sizeof g);
    struct Release {
        stbi__gif &g;
        ~Release()
        {
            STBI_FREE(g.out);
            STBI_FREE(g.background);
            STBI_FREE(g.history);
        }
    } release{g};
    Grid nearness;
    int frames = 0;
    for (;;) {
        int channels = 0;
        stbi_uc *canvas = stbi__gif_load_next(&s, &g, &channels, 4, nullptr);
        if (canvas == reinterpret_cast<stbi_uc *>(&s))
            break;  // the end of the stream
        if (!canvas)
            return decoder_fault();
        if (stream.read_past_end || g.w <= 0 || g.h <= 0)
            return Fault::picture_corrupt;
        Fault taken = take_frame(budget, static_cast<long long>(g.w) * g.h);
        if (taken != Fault::none)
            return taken;
        if (frames++ == 0)
            nearness = Grid(g.w, g.h, 0);
        for (std::size_t i = 0; i < nearness.cells.size(); ++i) {
            const stbi_uc *p = canvas + 4 * i;
            nearness.cells[i] = nearness_of(stbi__compute_y(p[0], p[1], p[2]), p[3], inverted);
        }
        Fault fault = sink(nearness);
        if (fault != Fault::none)
            return fault;
    }
    if (stream.read_past_end)
        return Fault::picture_corrupt;
    return frames == 0 ? Fault::nothing_to_map : Fault::none;
}

}  // namespace

PictureRead read_picture(const Bytes &given, bool inverted, Budget &budget, const FrameSink &sink)
{
    PictureRead read;
    Bytes mended;
    const Bytes &bytes = without_empty_first_data(given, mended) ? mended : given;
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        read.fault = Fault::input_too_large;
        return read;
    }
    // Before anything of it reaches the decoder: its header is read by
    // the very first look at the size.
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8 && !jpeg_tables_fit(bytes)) {
        read.fault = Fault::picture_corrupt;
        return read;
    }
    ByteStream stream{&bytes};
    int channels = 0;
    if (!stbi_info_from_callbacks(&callbacks, &stream, &read.width, &read.height, &channels)) {
        read.fault = decoder_fault();
        return read;
    }
    if (read.width <= 0 || read.height <= 0) {
        read.fault = Fault::picture_corrupt;
        return read;
    }
    if (static_cast<long long>(read.width) * read.height > budget.bounds.frame_pixels) {
        read.fault = Fault::picture_too_large;
        return read;
    }
    read.fault = is_gif(bytes) ? read_gif_frames(bytes, inverted, budget, sink)
                               : read_still(bytes, read.width, read.height, inverted, budget, sink);
    return read;
}

}  // namespace kiromap
