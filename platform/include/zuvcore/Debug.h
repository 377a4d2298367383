// Contract-violation support: address validity, the contract dialog, debugger detection and break.
#ifndef ZUVCORE_DEBUG_H
#define ZUVCORE_DEBUG_H

#include <cstddef>

#include "zuvcore/Export.h"

namespace zuvcore {
namespace debug {

// True when [address, address + size) is readable memory of this process (and writable as well when
// writable is true). False for null, for a range that wraps around, and for unmapped memory.
ZUVCORE_API bool IsValidAddressRange(const void* address, std::size_t size, bool writable);

// Reports a broken contract on standard error and answers whether the caller should break into the
// debugger: the setting of SetBreakOnContractViolation, or the environment variable
// ZUVCORE_BREAK_ON_CONTRACT=1; no by default.
ZUVCORE_API bool BreakAfterContractDialog(const char* expression, const char* file, long line);

// True when a debugger (any tracer) is attached to this process.
ZUVCORE_API bool IsDebuggerAttached();

// Stops in the attached debugger (SIGTRAP); execution resumes after it.
ZUVCORE_API void DebugBreak();

// Sets whether BreakAfterContractDialog asks for a break.
ZUVCORE_API void SetBreakOnContractViolation(bool shouldBreak);

// Replacements of the functions above, for tests of code that checks contracts. A null member keeps
// the real function.
struct ContractHooks {
    bool (*isValidAddressRange)(const void* address, std::size_t size, bool writable) = nullptr;
    bool (*breakAfterContractDialog)(const char* expression, const char* file, long line) = nullptr;
    bool (*isDebuggerAttached)() = nullptr;
    void (*debugBreak)() = nullptr;
};

// Installs hooks and returns those installed before. Not thread-safe: set them while nothing else runs.
ZUVCORE_API ContractHooks SetContractHooks(const ContractHooks& hooks);

}  // namespace debug
}  // namespace zuvcore

#endif
