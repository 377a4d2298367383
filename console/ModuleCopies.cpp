// Private copies of module files: a temporary folder of the console's, a checked copy per load.
#include "ModuleCopies.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zuvconsole {

namespace {

// The loader's own words for a file it cannot open, so that messages read as before.
std::string CannotOpen(const std::string& path, int error) {
    // The loader is given a bare name as a path in the current folder, so `a.so` is reported as
    // `./a.so`.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    return file + ": cannot open shared object file: " + std::strerror(error);
}

// Nanoseconds count too, so a rewrite within the same second can still be told apart.
bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Copies everything from one descriptor to the other; the number of bytes, or -1 with errno set.
long long CopyAll(int from, int to) {
    std::vector<char> buffer(1 << 20);
    long long total = 0;
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Zero is the end of the file and yields the total; a negative result leaves errno from
        // read for the caller.
        if (got <= 0) {
            return got < 0 ? -1 : total;
        }
        // A write may take only part of the chunk: with 10 bytes read and 4 written, the next turn
        // writes the other 6 from offset 4.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno != EINTR) {
                return -1;
            }
            // An interrupted write returns -1, which must not move the position back, so it adds
            // nothing and the loop tries again.
            done += put > 0 ? put : 0;
        }
        total += got;
    }
}

// The place for the folder: the temporary folder, unless its file system forbids running code.
std::string TemporaryBase() {
    std::vector<std::string> candidates;
    // A relative or empty value fails the test for a leading slash and is passed over.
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
    // With no suitable place the first candidate is used anyway; /tmp is added unconditionally, so
    // the list cannot be empty.
    return candidates.front();
}

}  // namespace

ModuleCopies::~ModuleCopies() {
    // A forked child inherits this object; comparing process ids keeps its destructor from
    // deleting copies that belong to the parent.
    if (folder_.empty() || ::getpid() != owner_) {
        return;
    }
    if (DIR* listing = ::opendir(folder_.c_str())) {
        while (const dirent* entry = ::readdir(listing)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
                ::unlink((folder_ + "/" + entry->d_name).c_str());
            }
        }
        ::closedir(listing);
    }
    ::rmdir(folder_.c_str());
}

// Called for each copy, but only the first success makes a folder. A failure leaves folder_ empty,
// so the next copy tries again.
bool ModuleCopies::MakeFolder(std::string& error) {
    if (!folder_.empty()) {
        return true;
    }
    std::string name = TemporaryBase() + "/zuvconsole-XXXXXX";
    // mkdtemp overwrites the six X's in place, hence the writable buffer, and creates the folder
    // with mode 0700.
    if (::mkdtemp(name.data()) == nullptr) {
        error = "cannot make a private folder for the module copies (" + name + "): " + std::strerror(errno);
        return false;
    }
    folder_ = name;
    owner_ = ::getpid();
    return true;
}

CopyOutcome ModuleCopies::Copy(const std::string& path, ModuleCopy& copy, std::string& error) {
    const int original = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (original < 0) {
        error = CannotOpen(path, errno);
        return CopyOutcome::kFailed;
    }
    // Taken from the descriptor, not the path, so it describes the very file that is read even if
    // the path is replaced meanwhile.
    struct stat before {};
    // A directory can be opened for reading, so it has to be turned away here.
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
    // The counter gives repeated loads of one path different names: if count_ was 2, `lib/a.so`
    // becomes `3-a.so`.
    copy.file = folder_ + "/" + std::to_string(++count_) + "-" + path.substr(slash == std::string::npos ? 0 : slash + 1);
    const int target = ::open(copy.file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0700);
    if (target < 0) {
        error = "cannot copy it to \"" + copy.file + "\": " + std::strerror(errno);
        ::close(original);
        return CopyOutcome::kFailed;
    }
    const long long copied = CopyAll(original, target);
    // Saved at once, because the fstat and close that follow may change errno.
    const int copyError = errno;
    struct stat after {};
    // Size before, size after and bytes copied must agree, and the modification time must not have
    // moved. A file of 4096 bytes that grows to 8192 during the copy is therefore incomplete, not
    // failed.
    const bool stable = copied >= 0 && ::fstat(original, &after) == 0 && after.st_size == before.st_size &&
                        after.st_size == copied && SameTime(after.st_mtim, before.st_mtim);
    ::close(original);
    CopyOutcome outcome = CopyOutcome::kCopied;
    // Tested first, since a failed copy also makes stable false and would otherwise be reported as
    // a change.
    if (copied < 0) {
        error = "cannot copy it: " + std::string(std::strerror(copyError));
        outcome = CopyOutcome::kFailed;
    } else if (!stable) {
        error = "not a complete module yet (it changed while it was read)";
        outcome = CopyOutcome::kIncomplete;
    } else if (CheckElf(target, static_cast<std::uint64_t>(copied), copy.unique) == ElfState::kIncomplete) {
        // A file whose writer merely paused looks stable, so its length is also checked against
        // its own ELF layout.
        error = "not a complete module yet (its " + std::to_string(copied) +
                " bytes end before its headers, segments and sections do)";
        outcome = CopyOutcome::kIncomplete;
    }
    ::close(target);
    if (outcome != CopyOutcome::kCopied) {
        ::unlink(copy.file.c_str());
        return outcome;
    }
    // These identify the original file, not the copy, and are set only on success.
    copy.device = before.st_dev;
    copy.inode = before.st_ino;
    return outcome;
}

void ModuleCopies::Remove(const ModuleCopy& copy) noexcept {
    if (!copy.file.empty()) {
        ::unlink(copy.file.c_str());
    }
}

}  // namespace zuvconsole
