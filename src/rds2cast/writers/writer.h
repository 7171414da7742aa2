// What a conversion gives the writer of an output format, in order: the
// bytes the terminal is sent as they come (valid UTF-8, already drawn on the
// picture), and at every pause a frame, the picture as it stands shown from
// a time for a duration; then, at the end, the last frame and the whole
// output. A writer looks at the picture's lines that changed since its last
// frame (take_changed_lines), never at every line. What it makes is held in
// memory, so the conversion asks it at every step for the least its output
// will take, and stops once that is over the bound.
#pragma once

#include "rds2cast/picture/picture.h"
#include "results/outcome.h"

#include <cstddef>
#include <string>

namespace rds2cast {

// What one step can add past the bound before it is looked at: a piece of a
// cast, or at a frame of an SVG a version of every line (128 lines of 256
// characters escaped). A writer is given that much room beyond the bound at
// the start, so that what it makes is never moved as it grows.
constexpr std::size_t step_room = std::size_t{256} << 10;

// A failure of what, as a writer or the conversion gives it. A writer's
// output not made whole is: output_too_large (it would be larger
// than the bound), font_missing (a picture's font is not found, or cannot
// draw), picture_too_many_pixels (a picture's cells make it larger than its
// bound in pixels), out_of_memory with the format's name (a picture's image
// could not be had), no_frame (there is no frame to draw).
inline Failure failure_of(Failed what, const char *format = "")
{
    Failure failure;
    failure.what = what;
    failure.format = format;
    return failure;
}

class Writer {
public:
    Writer() = default;
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;
    virtual ~Writer() = default;

    virtual void take_sent(const char *bytes, std::size_t size) = 0;
    // The picture as it stands now is shown from the time (ms from the
    // start) for the duration.
    virtual void take_frame(Picture &picture, long long from, long long duration) = 0;
    // The least the whole output will take, with what is made so far.
    virtual std::size_t size_at_least() const = 0;
    // The last frame; then the whole output goes to out, unless it could
    // not be made whole: the failure then says why, with the library's own
    // words where it gave some.
    virtual Failure finish(Picture &picture, long long from, long long duration, std::string &out) = 0;
};

}  // namespace rds2cast
