#include "base/run.h"
#include "console/opening.h"
#include "console/process_end.h"
#include "console/seams.h"
#include "library/stereograms.h"

// At namespace scope rather than inside main: a function-local static would
// bring in the thread-safe guard of the C++ runtime library, and with it that
// library's start-up.
static Run run;

int main(int argc, char **argv)
{
    open_terminal(system_seams());
    const Outcome outcome = run_kiroman(run, argc, argv);
    if (outcome.break_signal)
        end_run_by_break(outcome.break_signal);
    exit_run(outcome.status);
}
