// A test module that a test executable loads by its MODULES: one passing case, and one in a suite named root.
#include <zuvunittesting/TestMacros.h>

ZUV_TEST(FromModule, Passes) {
    ZUV_CHECK(true);
}

// A suite named root, which a filter of its exact name must not take for the root of the tree.
ZUV_TEST(root, NamedLikeTheRoot) {
    ZUV_CHECK(true);
}
