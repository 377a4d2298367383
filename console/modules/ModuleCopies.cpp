// Private copies of module files: a temporary folder of the console's, a checked copy per load.
#include "modules/ModuleCopies.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zuvconsole {

namespace {

// The loader's own words for a file it cannot open, so that messages read as before.
std::string CannotOpen(const std::string& path, int error) {
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    return file + ": cannot open shared object file: " + std::strerror(error);
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Copies everything from one descriptor to the other; the number of bytes, or -1 with errno set.
long long CopyAll(int from, int to) {
    long long total = 0;
    // In the kernel where it can (no copy through this process's memory), else by reading.
    for (;;) {
        const ssize_t moved = ::copy_file_range(from, nullptr, to, nullptr, std::size_t{1} << 30, 0);
        if (moved > 0) {
            total += moved;
            continue;
        }
        if (moved == 0) {
            return total;
        }
        if (errno == EINTR) {
            continue;
        }
        if (total != 0 || (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)) {
            return -1;
        }
        break;
    }
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got < 0 ? -1 : total;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno != EINTR) {
                return -1;
            }
            done += put > 0 ? put : 0;
        }
        total += got;
    }
}

// The place for the folder: the temporary folder, unless its file system forbids running code.
std::string TemporaryBase() {
    std::vector<std::string> candidates;
    // A distributed test runner's folder for the test comes first: it is cleaned with the test.
    if (const char* testTmp = std::getenv("TEST_TMPDIR"); testTmp != nullptr && *testTmp == '/') {
        candidates.emplace_back(testTmp);
    }
    if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp == '/') {
        candidates.emplace_back(tmp);
    }
    candidates.emplace_back("/tmp");
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime == '/') {
        candidates.emplace_back(runtime);
    }
    for (const std::string& base : candidates) {
        struct statvfs system {};
        if (::statvfs(base.c_str(), &system) == 0 && (system.f_flag & ST_NOEXEC) == 0) {
            return base;
        }
    }
    return candidates.front();
}

void RemoveFolder(const std::string& folder) {
    if (DIR* listing = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(listing)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
                ::unlink((folder + "/" + entry->d_name).c_str());
            }
        }
        ::closedir(listing);
    }
    ::rmdir(folder.c_str());
}

// The folder of this process, for exit() from a test body, which skips main's destructors; a plain
// array, since the handler runs while static objects are being destroyed.
char gFolderAtExit[PATH_MAX] = "";
pid_t gOwnerAtExit = 0;

void RemoveAtExit() {
    if (gFolderAtExit[0] != '\0' && ::getpid() == gOwnerAtExit) {
        RemoveFolder(gFolderAtExit);
    }
}

// Folders of consoles that ended without removing theirs (killed, or ended by a signal): their
// names carry the process id, and a folder of ours whose process is gone is removed.
void RemoveStale(const std::string& base) {
    DIR* listing = ::opendir(base.c_str());
    if (listing == nullptr) {
        return;
    }
    static const char kPrefix[] = "zuvconsole-";
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strncmp(entry->d_name, kPrefix, sizeof kPrefix - 1) != 0) {
            continue;
        }
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name + sizeof kPrefix - 1, &end, 10);
        struct stat folder {};
        const std::string path = base + "/" + entry->d_name;
        if (pid > 0 && end != nullptr && *end == '-' && ::lstat(path.c_str(), &folder) == 0 &&
            S_ISDIR(folder.st_mode) && folder.st_uid == ::geteuid() && ::kill(static_cast<pid_t>(pid), 0) != 0 &&
            errno == ESRCH) {
            RemoveFolder(path);
        }
    }
    ::closedir(listing);
}

}  // namespace

ModuleCopies::~ModuleCopies() {
    if (folder_.empty() || ::getpid() != owner_) {
        return;
    }
    RemoveFolder(folder_);
    gFolderAtExit[0] = '\0';
}

bool ModuleCopies::MakeFolder(std::string& error) {
    if (!folder_.empty()) {
        return true;
    }
    const std::string base = TemporaryBase();
    RemoveStale(base);
    std::string name = base + "/zuvconsole-" + std::to_string(::getpid()) + "-XXXXXX";
    if (::mkdtemp(name.data()) == nullptr) {
        error = "cannot make a private folder for the module copies (" + name + "): " + std::strerror(errno);
        return false;
    }
    folder_ = name;
    owner_ = ::getpid();
    if (name.size() < sizeof gFolderAtExit) {
        static const bool registered = std::atexit(&RemoveAtExit) == 0;
        static_cast<void>(registered);
        std::memcpy(gFolderAtExit, name.c_str(), name.size() + 1);
        gOwnerAtExit = owner_;
    }
    return true;
}

CopyOutcome ModuleCopies::Copy(const std::string& path, ModuleCopy& copy, std::string& error) {
    const int original = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (original < 0) {
        error = CannotOpen(path, errno);
        return CopyOutcome::kFailed;
    }
    struct stat before {};
    if (::fstat(original, &before) != 0 || !S_ISREG(before.st_mode)) {
        error = CannotOpen(path, S_ISDIR(before.st_mode) ? EISDIR : EINVAL);
        ::close(original);
        return CopyOutcome::kFailed;
    }
    if (!MakeFolder(error)) {
        ::close(original);
        return CopyOutcome::kFailed;
    }
    const std::size_t slash = path.find_last_of('/');
    copy.file =
        folder_ + "/" + std::to_string(++count_) + "-" + path.substr(slash == std::string::npos ? 0 : slash + 1);
    const int target = ::open(copy.file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0700);
    if (target < 0) {
        error = "cannot copy it to \"" + copy.file + "\": " + std::strerror(errno);
        ::close(original);
        return CopyOutcome::kFailed;
    }
    const long long copied = CopyAll(original, target);
    const int copyError = errno;
    struct stat after {};
    const bool stable = copied >= 0 && ::fstat(original, &after) == 0 && after.st_size == before.st_size &&
                        after.st_size == copied && SameTime(after.st_mtim, before.st_mtim);
    ::close(original);
    CopyOutcome outcome = CopyOutcome::kCopied;
    if (copied < 0) {
        error = "cannot copy it: " + std::string(std::strerror(copyError));
        outcome = CopyOutcome::kFailed;
    } else if (!stable) {
        error = "not a complete module yet (it changed while it was read)";
        outcome = CopyOutcome::kIncomplete;
    } else if (CheckElf(target, static_cast<std::uint64_t>(copied), copy.unique) == ElfState::kIncomplete) {
        error = "not a complete module yet (its " + std::to_string(copied) +
                " bytes end before its headers, segments and sections do)";
        outcome = CopyOutcome::kIncomplete;
    }
    ::close(target);
    if (outcome != CopyOutcome::kCopied) {
        ::unlink(copy.file.c_str());
        return outcome;
    }
    return outcome;
}

void ModuleCopies::Remove(const ModuleCopy& copy) noexcept {
    if (!copy.file.empty()) {
        ::unlink(copy.file.c_str());
    }
}

}  // namespace zuvconsole
