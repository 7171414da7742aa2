#include "console/console.h"

// At namespace scope: inside a function it would need the C++ runtime
// library's guard, and so the library itself at start-up.
Console console;
