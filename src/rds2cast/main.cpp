#include "system/system.h"
#include "console/opening.h"
#include "rds2cast/cast_run.h"

int main(int argc, char **argv)
{
    open_message_screen(standard_error);
    rds2cast::run_rds2cast(argc, argv);
}
