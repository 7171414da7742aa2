#include "system/loader/shared_library.h"

namespace {

void note_missing(Failure &failure, const char *soname, const char *why)
{
    failure.what = Failed::library_missing;
    failure.format = soname;
    keep_reason(failure, why);
}

}  // namespace

bool load_shared_libraries(const char *const sonames[], int count, void *libraries[], Failure &failure)
{
    for (int i = 0; i < count; ++i) {
        const char *why = "";
        libraries[i] = load_shared_library(sonames[i], why);
        if (!libraries[i]) {
            note_missing(failure, sonames[i], why);
            return false;
        }
    }
    return true;
}

void *loaded_function(void *library, const char *soname, const char *name, Failure &failure)
{
    void *call = shared_library_function(library, name);
    if (!call && !failure)
        note_missing(failure, soname, name);
    return call;
}
