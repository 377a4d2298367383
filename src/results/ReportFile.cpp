// Writing a report file atomically: a temporary file in the same folder, synced, then renamed over it.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <system_error>

#include <zuvunittesting/Reports.h>

namespace zuvunittesting {
namespace reports {

namespace {

// A path for a message: control bytes (a NUL would end what()) as \xHH, everything else as it is.
std::string Shown(const std::string& path) {
    std::string shown;
    for (const char byte : path) {
        const unsigned char code = static_cast<unsigned char>(byte);
        if (code < 0x20 || code == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", code);
            shown += escape;
        } else {
            shown += byte;
        }
    }
    return shown;
}

}  // namespace

ReportFileError::ReportFileError(int errorNumber, const std::string& path, const std::string& step)
    : std::system_error(errorNumber, std::generic_category(),
                        "cannot write the report '" + Shown(path) + "' (" + step + ")"),
      path_(path) {}

ReportFileError::~ReportFileError() = default;

namespace {

// How many names a temporary file may try before giving up on EEXIST.
constexpr int kNameAttempts = 100;

// How much of the report's own name a temporary name keeps, so that a name near the system's limit of
// 255 bytes still leaves room for the suffix.
constexpr std::size_t kNameKept = 200;

// A name that no other writer in this or another process takes at the same moment.
std::string TemporaryName(const std::string& folderPrefix, const std::string& fileName) {
    static std::atomic<unsigned long> counter{0};
    const unsigned long long clock =
        static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".%ld.%lu.%llx.tmp", static_cast<long>(getpid()), counter.fetch_add(1),
                  clock & 0xFFFFFFFFULL);
    return folderPrefix + "." + fileName.substr(0, kNameKept) + suffix;
}

// The temporary file: open while it is written, removed unless Commit renamed it.
class TemporaryFile {
public:
    TemporaryFile(const std::string& path, const std::string& folderPrefix, const std::string& fileName)
        : target(path) {
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            name = TemporaryName(folderPrefix, fileName);
            descriptor = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (descriptor >= 0 || errno != EEXIST) {
                break;
            }
        }
        if (descriptor < 0) {
            const int error = errno;
            throw ReportFileError(
                error, target,
                "creating a temporary file in '" + Shown(folderPrefix.empty() ? "." : folderPrefix) + "'");
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    ~TemporaryFile() {
        if (descriptor >= 0) {
            close(descriptor);
        }
        if (!committed) {
            unlink(name.c_str());
        }
    }

    void Write(const std::string& text) {
        const char* data = text.data();
        std::size_t left = text.size();
        while (left > 0) {
            const ssize_t written = write(descriptor, data, left);
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                Fail(errno, "writing '");
            }
            data += written;
            left -= static_cast<std::size_t>(written);
        }
    }

    // Syncs and closes the file and renames it over the target.
    void Commit() {
        if (fsync(descriptor) != 0) {
            Fail(errno, "syncing '");
        }
        const int closing = descriptor;
        descriptor = -1;
        if (close(closing) != 0) {
            Fail(errno, "closing '");
        }
        if (rename(name.c_str(), target.c_str()) != 0) {
            Fail(errno, "renaming '", "' over it");
        }
        committed = true;
    }

private:
    // The error number is taken before any text is built, which might change errno.
    [[noreturn]] void Fail(int error, const char* before, const char* after = "'") {
        throw ReportFileError(error, target, before + Shown(name) + after);
    }

    std::string target;
    std::string name;
    int descriptor = -1;
    bool committed = false;
};

// Makes the rename itself durable; a folder that cannot be synced leaves the report in place all the
// same, so a failure here is not reported.
void SyncFolder(const std::string& folderPrefix) {
    const int folder = open(folderPrefix.empty() ? "." : folderPrefix.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
}

}  // namespace

void WriteReportFile(const std::string& path, const std::string& text) {
    if (path.empty()) {
        throw ReportFileError(ENOENT, path, "the path is empty");
    }
    // The system would read such a path only up to the NUL and write another file.
    if (path.find('\0') != std::string::npos) {
        throw ReportFileError(EINVAL, path, "the path holds a NUL byte");
    }
    const std::size_t slash = path.rfind('/');
    const std::string folderPrefix = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string fileName = path.substr(folderPrefix.size());
    if (fileName.empty()) {
        throw ReportFileError(EISDIR, path, "the path names a folder");
    }
    {
        TemporaryFile file(path, folderPrefix, fileName);
        file.Write(text);
        file.Commit();
    }
    SyncFolder(folderPrefix);
}

}  // namespace reports
}  // namespace zuvunittesting
