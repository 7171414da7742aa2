#include "kiromap/depth/subject.h"

namespace kiromap {

bool finds_subjects()
{
    return false;
}

// Without the segmentation a photo is mapped by its brightness, as a grey
// picture is.
Grid find_subject(const ColourGrid &)
{
    return Grid();
}

}  // namespace kiromap
