#include "rds2cast/picture/utf8_mending.h"

#include "text/utf8_form.h"

namespace rds2cast {

namespace {

void replace(std::string &out)
{
    out.append(replacement_character, sizeof replacement_character - 1);
}

}  // namespace

void mend_utf8(Utf8Mending &mending, const char *bytes, std::size_t size, std::string &out)
{
    std::size_t i = 0;
    while (i < size) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (mending.held_size == 0) {
            if (b < 0x80) {
                std::size_t start = i;
                while (i < size && static_cast<unsigned char>(bytes[i]) < 0x80)
                    ++i;
                out.append(bytes + start, i - start);
                continue;
            }
            const Utf8Lead lead = utf8_lead(b);
            ++i;
            if (lead.size == 0) {
                replace(out);
                continue;
            }
            mending.held[0] = b;
            mending.held_size = 1;
            mending.character_size = lead.size;
            continue;
        }
        const Utf8Lead lead = utf8_lead(mending.held[0]);
        const bool second = mending.held_size == 1;
        const unsigned char low = second ? lead.second_low : 0x80;
        const unsigned char high = second ? lead.second_high : 0xBF;
        if (b < low || b > high) {
            // What was held is one maximal part; the byte is looked at anew.
            mending.held_size = 0;
            replace(out);
            continue;
        }
        ++i;
        if (mending.held_size + 1 == mending.character_size) {
            out.append(reinterpret_cast<const char *>(mending.held), mending.held_size);
            out.push_back(static_cast<char>(b));
            mending.held_size = 0;
        } else {
            mending.held[mending.held_size++] = b;
        }
    }
}

void finish_utf8(Utf8Mending &mending, std::string &out)
{
    if (mending.held_size > 0)
        replace(out);
    mending.held_size = 0;
}

}  // namespace rds2cast
