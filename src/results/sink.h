// Where a piece of work writes what it makes: a file, the screen, a buffer
// of the page. The work hands its bytes over in pieces, in order.
#pragma once

#include <cstddef>
#include <string>

class Sink {
public:
    // False when the bytes could not all be taken: the work stops there and
    // says its output could not be written.
    virtual bool write(const char *bytes, std::size_t size) = 0;

protected:
    Sink() = default;
    Sink(const Sink &) = default;
    Sink &operator=(const Sink &) = default;
    ~Sink() = default;
};

// Everything written, kept in memory.
class StringSink final : public Sink {
public:
    bool write(const char *bytes, std::size_t size) override
    {
        text.append(bytes, size);
        return true;
    }
    std::string text;
};
