// A shared library loaded only when the work that needs it comes, so that a
// run that never needs it never pays for it and what it links: found by its
// soname as the dynamic loader finds one that is linked.
#pragma once

#include "results/outcome.h"

// The library, or nullptr with the loader's own words for why; it stays
// loaded for the rest of the run.
void *load_shared_library(const char *soname, const char *&why);
// The address of one of its functions, or nullptr where it has none.
void *shared_library_function(void *library, const char *name);

// The libraries of a table of loaded functions, by their sonames, loaded in
// order into libraries; false at the first that cannot be, the failure then
// library_missing with its soname for the format and the loader's words.
bool load_shared_libraries(const char *const sonames[], int count, void *libraries[], Failure &failure);
// A function of one of them (soname: which, for the failure); where it has
// none, nullptr, and the failure, unless one is noted already, says which:
// library_missing, the soname for the format, the function's name.
void *loaded_function(void *library, const char *soname, const char *name, Failure &failure);
