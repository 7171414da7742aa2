// Bytes handed on to where a terminal's bytes go (TerminalSink): a piece
// with nothing in it is not handed on.
#pragma once

#include "terminal/terminal_filter.h"

#include <cstddef>

struct SinkOut {
    TerminalSink sink;
    void *context;
    void operator()(const char *bytes, std::size_t size) const
    {
        if (size > 0)
            sink(context, bytes, size);
    }
};
