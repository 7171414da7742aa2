// How an argument of the command line is told to be an option: it begins
// with "/" or "-". One that begins with "/" and holds a further "/" is an
// absolute path, and so a file name.
#pragma once

#include <cstring>

inline bool is_option_argument(const char *arg)
{
    return arg[0] == '-' || (arg[0] == '/' && !std::strchr(arg + 1, '/'));
}
