// The byte that ends the data of a stream in text mode, as a file of text is
// ended with it; the kernels look for it, and text mode is built on them.
#pragma once

inline constexpr unsigned char end_of_text = 0x1A;
