// The system's texts of a messages.def list, by name, for the tests that go
// through every one.
#pragma once

#include "text/message.h"

#include <cstddef>

struct NamedMessage {
    const char *name;
    const Message *message;
};

// Each message's code page 932 bytes are its text as a full converter writes
// them, and back.
void expect_each_as_a_full_converter_writes_it(const NamedMessage *messages, std::size_t count);
