// Misuse: a fixture that cannot be default-constructed. Every run of a ZUV_TEST_F test makes a fresh
// fixture, so this must not compile, and the error must say why.
#include <zuvunittesting/Testing.h>

class Connection {
public:
    explicit Connection(int port) : port_(port) {}

protected:
    int port_;
};

ZUV_TEST_F(Connection, Opens) {
    ZUV_CHECK_GT(port_, 0);
}
