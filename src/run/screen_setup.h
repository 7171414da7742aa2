// The sequences that open and close an animated run.
#pragma once

#include "run/run.h"

// Clears the screen and hides the cursor.
void begin_screen();
// Moves the cursor from where the last written row left it to the line
// below that frame's image, and shows the cursor again.
void restore_screen(Run &run);
