#include "console/answer.h"

#include "console/opening.h"
#include "console/process_end.h"
#include "console/screen.h"
#include "system/system.h"

void exit_after_answer(void (*show_answer)(), Message write_failed)
{
    open_message_screen_in_locale(standard_output);
    show_answer();
    flush_screen();
    if (!screen_failed())
        exit_run(0);
    open_message_screen_in_locale(standard_error);
    show_message(write_failed);
    exit_run(1);
}
