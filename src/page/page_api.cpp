// The page's calls into the library: plain C functions the page's script
// calls through emscripten. Each takes its input from the module's memory,
// keeps what it made in the one result below until the next call, and
// returns the failure's kind (0: none), as the library's outcome has it.
#include "library/casts.h"
#include "library/depth_maps.h"
#include "library/stereograms.h"
#include "kiromap/input/bounds.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace {

StringSink result;
Failure last_failure;

int ended(const Outcome &outcome)
{
    last_failure = outcome.failure;
    return static_cast<int>(outcome.failure.what);
}

std::string_view bytes(const char *data, int size)
{
    return {data, size > 0 ? static_cast<std::size_t>(size) : 0};
}

// The frames packed for the page: for each frame its row count, then each
// row's redrawn flag, its length and its bytes (lengths as 4 bytes, least
// first). The page's script unpacks them into its player.
class PackedFrames final : public FrameViewer {
public:
    explicit PackedFrames(std::string &out) : out_(out) {}
    bool take_frame(const ShownFrame &frame) override
    {
        put(static_cast<std::uint32_t>(frame.rows));
        for (int r = 0; r < frame.rows; ++r) {
            const std::size_t size = std::strlen(frame.text[r]);
            out_.push_back(frame.redrawn[r] ? '\1' : '\0');
            put(static_cast<std::uint32_t>(size));
            out_.append(frame.text[r], size);
        }
        return true;
    }

private:
    void put(std::uint32_t n)
    {
        for (int i = 0; i < 4; ++i)
            out_.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    }
    std::string &out_;
};

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char *page_result_data()
{
    return result.text.data();
}

EMSCRIPTEN_KEEPALIVE int page_result_size()
{
    return static_cast<int>(result.text.size());
}

// The numbers kept with the last failure: the frame, row and column of a
// bad digit, a picture's size.
EMSCRIPTEN_KEEPALIVE long page_failure_number(int which)
{
    return which >= 0 && which < 3 ? last_failure.numbers[which] : 0;
}

// kiromap's bounds on pictures, so that the page decodes no more than the
// library would take: 0 a still's pixels, 1 an animation frame's, 2 all the
// frames' together (as doubles: they pass 2^31).
EMSCRIPTEN_KEEPALIVE double page_picture_bound(int which)
{
    const kiromap::Bounds bounds;
    return static_cast<double>(which == 0   ? bounds.picture_pixels
                               : which == 1 ? bounds.frame_pixels
                                            : bounds.total_pixels);
}

EMSCRIPTEN_KEEPALIVE int page_listing(const char *map, int size)
{
    result.text.clear();
    return ended(make_listing(bytes(map, size), result));
}

EMSCRIPTEN_KEEPALIVE int page_recording(const char *map, int size)
{
    result.text.clear();
    return ended(make_recording(bytes(map, size), result));
}

EMSCRIPTEN_KEEPALIVE int page_frames(const char *map, int size)
{
    result.text.clear();
    PackedFrames frames(result.text);
    return ended(make_frames(bytes(map, size), frames));
}

// frames pictures of width x height RGBA one after another at rgba, with
// their times at milliseconds; reading as DepthOptions' (0 automatic, 1
// photo, 2 depth).
EMSCRIPTEN_KEEPALIVE int page_depth_map(const std::uint8_t *rgba, int width, int height, int frames,
                                        const std::int32_t *milliseconds, int columns, int lines, int reading,
                                        int invert)
{
    result.text.clear();
    DecodedPictures pictures;
    pictures.width = width;
    pictures.height = height;
    if (frames > 0 && width > 0 && height > 0) {
        const std::size_t frame_size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
        for (int f = 0; f < frames; ++f) {
            pictures.rgba.push_back(rgba + frame_size * static_cast<std::size_t>(f));
            pictures.milliseconds.push_back(milliseconds[f]);
        }
    }
    DepthOptions options;
    options.columns = columns;
    options.lines = lines;
    options.reading = reading == 1 ? PictureReading::photo
                      : reading == 2 ? PictureReading::depth
                                     : PictureReading::automatic;
    options.invert = invert != 0;
    return ended(make_depth_map(pictures, options, result));
}

EMSCRIPTEN_KEEPALIVE int page_art(const char *art, int size)
{
    result.text.clear();
    return ended(make_art_map(bytes(art, size), result));
}

EMSCRIPTEN_KEEPALIVE int page_reveal(const char *listing, int size)
{
    result.text.clear();
    return ended(reveal_depth_map(bytes(listing, size), result));
}

// format: 0 the asciicast, 1 the SVG, 2 the page, in the order of the
// page's script; pace as /V; name the recording's file name, which the
// title is made of as rds2cast makes it (NUL-terminated).
EMSCRIPTEN_KEEPALIVE int page_cast(const char *recording, int size, int format, int pace, const char *name)
{
    result.text.clear();
    CastOptions options;
    options.name = name;
    options.format = format == 1   ? CastFormat::svg
                     : format == 2 ? CastFormat::html
                                   : CastFormat::asciicast;
    options.pace = pace;
    return ended(make_cast(bytes(recording, size), options, result));
}

}  // extern "C"
