#include "system/loader/shared_library.h"

#include <dlfcn.h>

void *load_shared_library(const char *soname, const char *&why)
{
    // Its symbols kept to itself: they are reached through
    // shared_library_function alone.
    void *library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    const char *error = library ? nullptr : dlerror();
    why = error ? error : "";
    return library;
}

void *shared_library_function(void *library, const char *name)
{
    return dlsym(library, name);
}
