// A text of the system's own: a message, a line of the usage, a prompt. Each
// is written once, readably, in UTF-8, and turned into code page 932 at
// compile time (text/cp932_encoding.h); a terminal that reads UTF-8 is
// shown the text as written, a file, a pipe or a Shift JIS terminal its code
// page 932 bytes.
#pragma once

struct Message {
    const char *cp932;
    const char *utf8;
};
