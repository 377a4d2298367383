// zuvconsole's shard from its option or from the environment of a distributed test runner.
#include "invocation/Sharding.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace zuvconsole {

namespace {

// A decimal number of at most nine digits; false for anything else.
bool ParseNumber(const std::string& text, std::size_t& value) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    value = static_cast<std::size_t>(std::strtoul(text.c_str(), nullptr, 10));
    return true;
}

Shard Checked(const std::string& index, const std::string& count, const std::string& shown) {
    Shard shard;
    if (!ParseNumber(index, shard.index) || !ParseNumber(count, shard.count) || shard.count == 0 ||
        shard.index >= shard.count) {
        throw std::invalid_argument("bad shard " + shown +
                                    ": give the index I and the count N as I/N, with 0 <= I < N (0/4 to 3/4)");
    }
    return shard;
}

void TouchStatusFile(const char* path) {
    const std::string shown = std::string("the shard status file \"") + path + "\" (TEST_SHARD_STATUS_FILE)";
    // A FIFO would block the open until a reader came, and a symbolic link would be followed to
    // whatever it names: only a regular file (or none yet) is touched.
    struct stat facts {};
    if (::lstat(path, &facts) == 0 && !S_ISREG(facts.st_mode)) {
        throw std::runtime_error(shown + " is not a regular file");
    }
    const int descriptor = ::open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0 && (errno == ELOOP || errno == ENXIO)) {
        throw std::runtime_error(shown + " is not a regular file");
    }
    if (descriptor >= 0 && (::fstat(descriptor, &facts) != 0 || !S_ISREG(facts.st_mode))) {
        ::close(descriptor);
        throw std::runtime_error(shown + " is not a regular file");
    }
    if (descriptor < 0 || ::futimens(descriptor, nullptr) != 0) {
        const int error = errno;
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        throw std::runtime_error("cannot touch " + shown + ": " + std::strerror(error));
    }
    ::close(descriptor);
}

}  // namespace

Shard ParseShard(const std::string& spec) {
    const std::size_t slash = spec.find('/');
    if (slash == std::string::npos) {
        return Checked("", "", "\"" + spec + "\"");
    }
    return Checked(spec.substr(0, slash), spec.substr(slash + 1), "\"" + spec + "\"");
}

Shard ChooseShard(const std::string& spec) {
    Shard shard;
    const char* total = std::getenv("TEST_TOTAL_SHARDS");
    const char* index = std::getenv("TEST_SHARD_INDEX");
    if (!spec.empty()) {
        shard = ParseShard(spec);
    } else if (total != nullptr && index != nullptr) {
        shard =
            Checked(index, total,
                    std::string("TEST_SHARD_INDEX=") + index + " TEST_TOTAL_SHARDS=" + total + " in the environment");
    } else if (total != nullptr || index != nullptr) {
        // Half of a runner's request: running every test would pass silently where a shard was meant.
        throw std::invalid_argument(std::string(total != nullptr ? "TEST_TOTAL_SHARDS" : "TEST_SHARD_INDEX") +
                                    " is set in the environment without " +
                                    (total != nullptr ? "TEST_SHARD_INDEX" : "TEST_TOTAL_SHARDS") +
                                    ": set both to run a shard, or neither");
    }
    const char* nodeTotal = std::getenv("CI_NODE_TOTAL");
    const char* nodeIndex = std::getenv("CI_NODE_INDEX");
    if (spec.empty() && total == nullptr && index == nullptr && nodeTotal != nullptr && nodeIndex != nullptr) {
        // GitLab's parallel jobs count their index from 1.
        const std::string shown =
            std::string("CI_NODE_INDEX=") + nodeIndex + " CI_NODE_TOTAL=" + nodeTotal + " in the environment";
        std::size_t oneBased = 0;
        if (!ParseNumber(nodeIndex, oneBased) || oneBased == 0) {
            throw std::invalid_argument("bad shard " + shown + ": CI_NODE_INDEX counts from 1 to CI_NODE_TOTAL");
        }
        shard = Checked(std::to_string(oneBased - 1), nodeTotal, shown);
    }
    const char* status = std::getenv("TEST_SHARD_STATUS_FILE");
    if (status != nullptr && *status != '\0') {
        TouchStatusFile(status);
    }
    return shard;
}

}  // namespace zuvconsole
