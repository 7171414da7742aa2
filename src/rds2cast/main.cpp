#include "system/system.h"
#include "console/opening.h"
#include "rds2cast/cast_run.h"

int main(int argc, char **argv)
{
    open_message_screen_in_locale(standard_error);
    rds2cast::run_rds2cast(argc, argv);
}
