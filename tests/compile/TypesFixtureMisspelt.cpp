// A ZUV_TEST_TYPES_F fixture whose tearDown() would never be called: the build stops, naming the fix.
#include <zuvunittesting/TestMacros.h>

template <class T>
class Sized {
protected:
    void tearDown() {}
    T value{};
};

ZUV_TEST_TYPES_F(Sized, Zero, T, int, long) {
    ZUV_CHECK_EQUAL(this->value, T());
}
