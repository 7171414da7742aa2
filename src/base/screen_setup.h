// The sequences that open and close an animated run.
#pragma once

// Clears the screen and hides the cursor.
void begin_screen();
// Moves the cursor from where the last written row left it to the line
// below that frame's image, and shows the cursor again. rows_below is the
// run's (base/run.h).
void restore_screen(int rows_below);
