#include "console/opening.h"
#include "console/seams.h"
#include "run/run_modes.h"

// At namespace scope rather than inside main: a function-local static would
// bring in the thread-safe guard of the C++ runtime library, and with it that
// library's start-up.
static Run run;

int main(int argc, char **argv)
{
    open_terminal(system_seams());
    run_tool(run, argc, argv);
}
