/*
 * Loads a real library and a missing one through the loader, and checks both the handle and the
 * reason given.
 */
#include "system/loader/shared_library.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// C's maths library, which every system the GIF is built on has.
TEST(SharedLibrary, LoadsALibraryAndFindsItsFunctions)
{
    // Starts as a text other than "", so the check below proves that a successful load emptied it.
    const char *why = "unset";
    void *maths = load_shared_library("libm.so.6", why);
    ASSERT_NE(maths, nullptr) << why;
    EXPECT_STREQ(why, "");
    using Cosine = double (*)(double);
    const auto cosine = reinterpret_cast<Cosine>(shared_library_function(maths, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(shared_library_function(maths, "kiroman_no_such_function"), nullptr);
}

TEST(SharedLibrary, AMissingLibraryIsToldInTheLoadersWords)
{
    const char *why = "";
    EXPECT_EQ(load_shared_library("libkiroman-no-such-library.so.9", why), nullptr);
    // The wording is the system's, so only the library's name is looked for.
    EXPECT_NE(std::string(why).find("libkiroman-no-such-library.so.9"), std::string::npos) << why;
}

}  // namespace
