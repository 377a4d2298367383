// A GoogleTest file with a mock object: the front end stops the build, saying that mocks are not supported.
#include "gmock/gmock.h"

class Turtle {
public:
    virtual ~Turtle() = default;
    virtual void PenUp() = 0;
};

class MockTurtle : public Turtle {
public:
    MOCK_METHOD(void, PenUp, (), (override));
};
