// A shared library loaded only when the work that needs it comes, so that a
// run that never needs it never pays for it and what it links: found by its
// soname as the dynamic loader finds one that is linked.
#pragma once

// The library, or nullptr with the loader's own words for why; it stays
// loaded for the rest of the run.
void *load_shared_library(const char *soname, const char *&why);
// The address of one of its functions, or nullptr where it has none.
void *shared_library_function(void *library, const char *name);
