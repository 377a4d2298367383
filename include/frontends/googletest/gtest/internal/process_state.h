// The process-wide state that a test may change and that would outlive it in a host: kept before each
// GoogleTest-style test and put back after it.
// IWYU pragma: private, include "gtest/gtest.h"
#ifndef ZUVUNITTESTING_FRONTENDS_GOOGLETEST_GTEST_INTERNAL_PROCESS_STATE_H
#define ZUVUNITTESTING_FRONTENDS_GOOGLETEST_GTEST_INTERNAL_PROCESS_STATE_H

#include <clocale>
#include <csignal>
#include <exception>
#include <locale>
#include <new>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace testing {
namespace internal {

// Keeps, for its lifetime, the terminate handler, the new handler, the C locale (every category) and
// the global C++ locale, the disposition of every signal, the working directory and the umask, and
// puts each back when it is destroyed. Made on the thread that runs the test.
class ProcessState {
public:
    ProcessState()
        : terminate_(std::get_terminate()), newHandler_(std::get_new_handler()), locale_(), mask_(::umask(0)) {
        ::umask(mask_);
        const char* cLocale = std::setlocale(LC_ALL, nullptr);
        cLocale_ = cLocale != nullptr ? cLocale : "C";
        for (int signal = 1; signal < kSignals; ++signal) {
            saved_[signal] = ::sigaction(signal, nullptr, &actions_[signal]) == 0;
        }
        char directory[4096];
        if (::getcwd(directory, sizeof directory) != nullptr) {
            directory_ = directory;
        }
    }
    ProcessState(const ProcessState&) = delete;
    ProcessState& operator=(const ProcessState&) = delete;
    ~ProcessState() {
        std::set_terminate(terminate_);
        std::set_new_handler(newHandler_);
        std::locale::global(locale_);
        std::setlocale(LC_ALL, cLocale_.c_str());
        for (int signal = 1; signal < kSignals; ++signal) {
            // SIGKILL and SIGSTOP cannot be changed, and a test changed nothing there.
            if (saved_[signal] && signal != SIGKILL && signal != SIGSTOP) {
                ::sigaction(signal, &actions_[signal], nullptr);
            }
        }
        if (!directory_.empty() && ::chdir(directory_.c_str()) != 0) {
            // The directory went away during the test: nothing better to go back to.
        }
        ::umask(mask_);
    }

private:
    static constexpr int kSignals = 65;

    std::terminate_handler terminate_;
    std::new_handler newHandler_;
    std::locale locale_;
    std::string cLocale_;
    mode_t mask_;
    struct sigaction actions_[kSignals] = {};
    bool saved_[kSignals] = {};
    std::string directory_;
};

}  // namespace internal
}  // namespace testing

#endif
