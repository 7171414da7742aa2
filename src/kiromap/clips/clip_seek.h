// Reading the clip's stream from where the cut starts: its packets one
// after another, from the last key picture at or before the start.
#pragma once

#include "kiromap/clips/clip_reading.h"

namespace kiromap::clips {

// The first packet of the clip's stream from where the clip was left.
// False at the clip's end, or where it cannot be read on.
bool read_packet_of_stream(Reading &r, bool &stream_broken);

// From the last key picture at or before the start. A container without
// an index (a TS) seeks by searching its bytes for a time, and can land
// past the key picture that the pictures there need, where they would all
// be lost: the first packet found must be a key picture's at or before the
// start, or the seek goes back further, twice as far each time. A clip
// that cannot seek (standard input) is decoded from its first picture, the
// same pictures shown.
void seek_to_start(Reading &r);

}  // namespace kiromap::clips
