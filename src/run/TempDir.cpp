// TempDir: the tests' folder, the distributed test runner's TEST_TMPDIR or one made for the process.
#include <zuvunittesting/TempDir.h>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace zuvunittesting {

namespace {

int RemoveEntry(const char* path, const struct stat* /*facts*/, int /*kind*/, struct FTW* /*where*/) {
    ::remove(path);
    return 0;
}

// The folder of this process: the runner's, or one made here and removed when the process ends.
class ProcessFolder {
public:
    ProcessFolder() {
        const char* given = std::getenv("TEST_TMPDIR");
        struct stat facts {};
        if (given != nullptr && *given != '\0' && ::stat(given, &facts) == 0 && S_ISDIR(facts.st_mode)) {
            path_ = given;
        } else {
            const char* base = std::getenv("TMPDIR");
            std::string pattern = base != nullptr && *base != '\0' ? base : "/tmp";
            if (pattern.back() != '/') {
                pattern += '/';
            }
            pattern += "zuvunittesting-XXXXXX";
            std::vector<char> name(pattern.begin(), pattern.end());
            name.push_back('\0');
            if (::mkdtemp(name.data()) == nullptr) {
                throw std::runtime_error("TempDir: cannot make a folder " + pattern + ": " + std::strerror(errno));
            }
            path_ = name.data();
            owner_ = ::getpid();
        }
        if (path_.back() != '/') {
            path_ += '/';
        }
    }
    ProcessFolder(const ProcessFolder&) = delete;
    ProcessFolder& operator=(const ProcessFolder&) = delete;
    ~ProcessFolder() {
        // A child forked from the process (an isolated test body) must leave the folder to its parent.
        if (owner_ != 0 && owner_ == ::getpid()) {
            ::nftw(path_.c_str(), &RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
        }
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    pid_t owner_ = 0;
};

}  // namespace

std::string TempDir() {
    static const ProcessFolder folder;
    return folder.Path();
}

}  // namespace zuvunittesting
