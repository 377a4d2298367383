// Whether the calling thread runs the function of a TestThread, whose fatal checks end it by a signal.
#ifndef ZUVUNITTESTING_SRC_CHECKS_TESTTHREADBODY_H
#define ZUVUNITTESTING_SRC_CHECKS_TESTTHREADBODY_H

namespace zuvunittesting {
namespace check {

// True on a thread started by a TestThread, while its function runs.
bool InTestThread() noexcept;

}  // namespace check
}  // namespace zuvunittesting

#endif
