// A clip's times, in microseconds of its own time: held within bounds as
// they come from its bytes, so that what is reckoned with them cannot
// overflow.
#pragma once

#include "kiromap/libav/libav_calls.h"

extern "C" {
#include <libavutil/mathematics.h>
#include <libavutil/rational.h>
}

#include <cstdint>

namespace kiromap::clips {

inline constexpr long long microseconds = 1000000;
inline constexpr AVRational microsecond_base = {1, 1000000};

// A clip's times come from its bytes. Each is held within some 35 years,
// so that the sums and products of times here cannot overflow; a clip
// that tells a longer time is refused as too long anyway.
inline constexpr long long longest_time = 1LL << 50;

inline long long time_held(long long t)
{
    return t < -longest_time ? -longest_time : t > longest_time ? longest_time : t;
}

inline long long microseconds_of(std::int64_t t, AVRational base)
{
    return time_held(libav().av_rescale_q(t, base, microsecond_base));
}

// a - b in the stream's own units, held where the difference overflows.
inline std::int64_t ticks_between(std::int64_t a, std::int64_t b)
{
    std::int64_t d = 0;
    if (__builtin_sub_overflow(a, b, &d))
        return a < b ? INT64_MIN : INT64_MAX;
    return d;
}

// The moments start + k / pace before the end.
inline long long frames_between(long long start, long long end, int pace)
{
    const long long span = end - start;
    return span <= 0 ? 0 : (span * pace + microseconds - 1) / microseconds;
}

}  // namespace kiromap::clips
