#include "console/system.h"
#include "console/terminal.h"
#include "rds2cast/cast_run.h"

int main(int argc, char **argv)
{
    open_message_screen(standard_error);
    rds2cast::run_rds2cast(argc, argv);
}
