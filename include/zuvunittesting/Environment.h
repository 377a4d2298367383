// Set-up and tear-down around a whole run: environments that a test module registers. Light: of the standard
// library only <type_traits>.
// IWYU pragma: private, include <zuvunittesting/TestMacros.h>
#ifndef ZUVUNITTESTING_ENVIRONMENT_H
#define ZUVUNITTESTING_ENVIRONMENT_H

#include <type_traits>

#include <zuvunittesting/CaseRegistration.h>
#include <zuvunittesting/Export.h>

namespace zuvunittesting {

// Something that every run needs once: SetUp before the first test that a run runs, TearDown after its
// last, also when SetUp failed; a run that runs no test calls neither. Registered environments set up
// in the order they were added and tear down in the reverse order. A failed check or an exception in
// SetUp fails every test of the run with its text, and their bodies do not run; one in TearDown is a
// stray failure (a line on standard error, counted in RunEndEvent::strayFailures). Both run on the
// thread of the run, in the process that runs it (not in an isolated child).
class ZUVUNITTESTING_API Environment {
public:
    Environment() = default;
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;
    // Takes the environment out of the registered ones, so that an environment that goes (a static
    // object of a module that is unloaded) is never called again. Not during a run.
    virtual ~Environment();

    // Does nothing unless overridden.
    virtual void SetUp();
    virtual void TearDown();
};

// Registers an environment, which is not owned and must stay until it is removed or destroyed; adding
// it twice adds it once. Throws std::bad_alloc, registering nothing. Not during a run.
ZUVUNITTESTING_API void AddEnvironment(Environment& environment);
// Takes the environment out of the registered ones; does nothing when it is not registered.
ZUVUNITTESTING_API void RemoveEnvironment(Environment& environment) noexcept;

namespace registration {

// An environment that lives as a static object of its module: registered when the module is loaded,
// gone when it is unloaded.
template <class Type>
class EnvironmentRegistration {
public:
    EnvironmentRegistration() { AddEnvironment(environment_); }
    EnvironmentRegistration(const EnvironmentRegistration&) = delete;
    EnvironmentRegistration& operator=(const EnvironmentRegistration&) = delete;

private:
    static_assert(std::is_convertible_v<Type*, Environment*>,
                  "ZUV_ENVIRONMENT(Type): Type must derive publicly from zuvunittesting::Environment");
    Type environment_;
};

}  // namespace registration
}  // namespace zuvunittesting

// Registers a default-constructed Type (derived from zuvunittesting::Environment) for every run while
// the module is loaded: ZUV_ENVIRONMENT(DatabaseEnvironment);
#define ZUV_ENVIRONMENT(Type)                                                                                    \
    [[maybe_unused]] static ::zuvunittesting::registration::EnvironmentRegistration<Type> ZUVUNITTESTING_CONCAT( \
        zuvEnvironment_, __COUNTER__)

#endif
