// A recording made into what can be shared, as rds2cast makes it: an
// asciicast, an animated SVG, a GIF or a page that plays the cast. The call
// writes it to the sink, whole or not at all, and returns its outcome; it
// never ends the process.
#pragma once

#include "results/outcome.h"
#include "results/sink.h"

#include <string>
#include <string_view>

enum class CastFormat { asciicast, svg, gif, html };

struct CastOptions {
    CastFormat format = CastFormat::asciicast;
    int pace = 5;       // as /V: 1 slowest .. 9 fastest, 0 no pause
    std::string title;  // the cast's title, in UTF-8
};

Outcome make_cast(std::string_view recording, const CastOptions &options, Sink &out);
