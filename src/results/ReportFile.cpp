// Writing a report file: a missing or regular file through a synced temporary file renamed over it, a
// device, a FIFO or a symbolic link's target in place.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <system_error>

#include <zuvunittesting/Reports.h>

#include "results/ReportText.h"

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

// What is at a report's path, and so how the report is written there.
struct Destination {
    // The path up to and with its last "/" (empty for a name in the working folder), and the name.
    std::string folderPrefix;
    std::string fileName;
    // A device, a FIFO or a symbolic link: opened and written in place; else replaced by a temporary file.
    bool inPlace = false;
    // A regular file whose permission bits the new file takes.
    bool keepMode = false;
    mode_t mode = 0;
    // What is written in place is (through the link) a FIFO: opening it without a reader fails at once.
    bool fifo = false;
    // A symbolic link whose target does not exist: writing creates the target.
    bool dangling = false;
};

[[noreturn]] void ThrowFolder(const std::string& path) {
    throw ReportFileError(EISDIR, path, "the path names a folder");
}

// Looks at the path without changing anything; throws for a path that no report can be written to.
Destination Examine(const std::string& path) {
    if (path.empty()) {
        throw ReportFileError(ENOENT, path, "the path is empty");
    }
    // The system would read such a path only up to the NUL and write another file.
    if (path.find('\0') != std::string::npos) {
        throw ReportFileError(EINVAL, path, "the path holds a NUL byte");
    }
    Destination destination;
    const std::size_t slash = path.rfind('/');
    destination.folderPrefix = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    destination.fileName = path.substr(destination.folderPrefix.size());
    if (destination.fileName.empty()) {
        ThrowFolder(path);
    }
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) {
        // Missing, or its folder cannot be reached: creating the temporary file says which.
        return destination;
    }
    if (S_ISREG(status.st_mode)) {
        destination.keepMode = true;
        destination.mode = status.st_mode & 0777;
        return destination;
    }
    if (S_ISDIR(status.st_mode)) {
        ThrowFolder(path);
    }
    // Replacing a device, a FIFO or a link by a file would take it from everyone else who uses it
    // (a root process would turn /dev/null into a file).
    destination.inPlace = true;
    if (S_ISLNK(status.st_mode)) {
        if (stat(path.c_str(), &status) != 0) {
            destination.dangling = errno == ENOENT;
            return destination;
        }
        if (S_ISDIR(status.st_mode)) {
            ThrowFolder(path);
        }
    }
    destination.fifo = S_ISFIFO(status.st_mode);
    return destination;
}

// Creates a new temporary file next to the report and sets name to its name (without allocating once
// the file exists, so that whoever removes it has its name); throws when the folder takes none.
int CreateTemporary(const std::string& path, const Destination& destination, std::string& name) {
    int error = EEXIST;
    for (int attempt = 0; attempt < kNameAttempts && error == EEXIST; ++attempt) {
        std::string candidate = TemporaryName(destination.folderPrefix, destination.fileName);
        const int descriptor = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            name.swap(candidate);
            return descriptor;
        }
        error = errno;
    }
    throw ReportFileError(error, path,
                          "creating a temporary file in '" +
                              Shown(destination.folderPrefix.empty() ? "." : destination.folderPrefix) + "'");
}

// Holds SIGPIPE back on this thread while a pipe is written, so that a reader that leaves gives the
// write EPIPE instead of ending the host; a SIGPIPE that the writes raised is taken away again.
class PipeSignalHold {
public:
    PipeSignalHold() {
        sigemptyset(&pipeSignal_);
        sigaddset(&pipeSignal_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        pendingBefore_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipeSignal_, &former_);
    }
    PipeSignalHold(const PipeSignalHold&) = delete;
    PipeSignalHold& operator=(const PipeSignalHold&) = delete;
    ~PipeSignalHold() {
        sigset_t pending;
        sigpending(&pending);
        if (!pendingBefore_ && sigismember(&pending, SIGPIPE) == 1) {
            const timespec now{0, 0};
            sigtimedwait(&pipeSignal_, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &former_, nullptr);
    }

private:
    sigset_t pipeSignal_;
    sigset_t former_;
    bool pendingBefore_ = false;
};

// An open file, closed when it goes, and a temporary file removed then unless it was renamed.
struct OpenFile {
    OpenFile() = default;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (descriptor >= 0) {
            close(descriptor);
        }
        if (!removedAtEnd.empty()) {
            unlink(removedAtEnd.c_str());
        }
    }

    int descriptor = -1;
    std::string removedAtEnd;
};

// The file a report is written to while it is written: the temporary file, removed unless Commit
// renamed it, or the destination itself, opened in place.
class ReportFileWriter final : public internal::ReportSink {
public:
    explicit ReportFileWriter(const std::string& path) : target_(path), destination_(Examine(path)) {
        if (!destination_.inPlace) {
            file_.descriptor = CreateTemporary(path, destination_, file_.removedAtEnd);
            name_ = file_.removedAtEnd;
            regular_ = true;
            if (destination_.keepMode && fchmod(file_.descriptor, destination_.mode) != 0) {
                Fail(errno, "setting the mode of '");
            }
            return;
        }
        name_ = path;
        // Without O_NONBLOCK, opening a FIFO that no one reads would wait for a reader for ever.
        file_.descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
        if (file_.descriptor < 0) {
            const int error = errno;
            throw ReportFileError(
                error, path, error == ENXIO && destination_.fifo ? "the FIFO has no reader" : "opening it in place");
        }
        // Blocking from here on: a reader slower than the report is waited for, not failed.
        const int flags = fcntl(file_.descriptor, F_GETFL);
        struct stat status;
        if (flags < 0 || fcntl(file_.descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
            fstat(file_.descriptor, &status) != 0) {
            Fail(errno, "opening '");
        }
        regular_ = S_ISREG(status.st_mode);
        if (regular_ && ftruncate(file_.descriptor, 0) != 0) {
            Fail(errno, "truncating '");
        }
    }
    ReportFileWriter(const ReportFileWriter&) = delete;
    ReportFileWriter& operator=(const ReportFileWriter&) = delete;

    ~ReportFileWriter() override = default;

    void Write(const std::string& piece) override {
        if (regular_) {
            WriteAll(piece);
        } else {
            const PipeSignalHold hold;
            WriteAll(piece);
        }
    }

    // Syncs and closes the file, and renames a temporary file over the target.
    void Commit() {
        // A device or a FIFO has nothing to sync (and fails fsync with EINVAL).
        if (regular_ && fsync(file_.descriptor) != 0) {
            Fail(errno, "syncing '");
        }
        const int closing = file_.descriptor;
        file_.descriptor = -1;
        if (close(closing) != 0) {
            Fail(errno, "closing '");
        }
        if (destination_.inPlace) {
            return;
        }
        if (rename(name_.c_str(), target_.c_str()) != 0) {
            Fail(errno, "renaming '", "' over it");
        }
        file_.removedAtEnd.clear();
        SyncFolder();
    }

private:
    void WriteAll(const std::string& piece) {
        const char* data = piece.data();
        std::size_t left = piece.size();
        while (left > 0) {
            const ssize_t written = write(file_.descriptor, data, left);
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

    // Makes the rename itself durable; a folder that cannot be synced leaves the report in place all
    // the same, so a failure here is not reported.
    void SyncFolder() const {
        const std::string& prefix = destination_.folderPrefix;
        const int folder = open(prefix.empty() ? "." : prefix.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            fsync(folder);
            close(folder);
        }
    }

    // The error number is taken before any text is built, which might change errno.
    [[noreturn]] void Fail(int error, const char* before, const char* after = "'") {
        throw ReportFileError(error, target_, before + Shown(name_) + after);
    }

    std::string target_;
    Destination destination_;
    // The temporary file's name, or the target's for a file written in place.
    std::string name_;
    OpenFile file_;
    bool regular_ = false;
};

}  // namespace

void WriteReportFile(const std::string& path, const std::string& text) {
    ReportFileWriter file(path);
    file.Write(text);
    file.Commit();
}

void WriteReportFile(const std::string& path, ReportFormat format, const std::vector<RunResults>& runs) {
    internal::WriteReportFile(path, format, {runs.data(), runs.size()});
}

namespace internal {

void WriteReportFile(const std::string& path, ReportFormat format, RunList runs) {
    // Before the file is opened, which truncates a file written in place.
    ReportFormatName(format);
    ReportFileWriter file(path);
    ReportText text(&file);
    MakeReport(format, runs, text);
    file.Commit();
}

}  // namespace internal

void CheckReportFile(const std::string& path) {
    const Destination destination = Examine(path);
    if (!destination.inPlace) {
        OpenFile probe;
        probe.descriptor = CreateTemporary(path, destination, probe.removedAtEnd);
        return;
    }
    if (access(path.c_str(), W_OK) != 0) {
        const int error = errno;
        if (error == ENOENT && destination.dangling) {
            return;
        }
        throw ReportFileError(error, path, "checking that it may be written");
    }
}

}  // namespace reports
}  // namespace zuvunittesting
