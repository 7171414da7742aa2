// Text made valid UTF-8 as a UTF-8 terminal reads it: a well-formed
// character passes as it is, and each maximal part of one that is not (a
// stray byte, a sequence cut short, an overlong form, a surrogate, a code
// beyond U+10FFFF) becomes one U+FFFD, the substitution the Unicode standard
// recommends. A recording is ASCII but for what someone typed into it; this
// is what becomes of the rest. A character split between calls is held back
// until its last byte comes.
#pragma once

#include <cstddef>
#include <string>

namespace rds2cast {

struct Utf8Mending {
    unsigned char held[3] = {};  // the start of a character not yet finished
    std::size_t held_size = 0;
    std::size_t character_size = 0;  // the held character's whole length
};

void mend_utf8(Utf8Mending &mending, const char *bytes, std::size_t size, std::string &out);
// At the end: a character never finished is a U+FFFD.
void finish_utf8(Utf8Mending &mending, std::string &out);

inline constexpr char replacement_character[] = "\xef\xbf\xbd";

}  // namespace rds2cast
