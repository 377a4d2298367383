// Tests of the report file by what is at its path: files replaced with their mode kept, devices, FIFOs
// and symbolic links written in place and left as they are, and the check made before a run.
#include <zuvunittesting/Reports.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace zuvunittesting {
namespace reports {
namespace {

const char kReport[] = "new report\n";

// A fresh folder for each test, removed with what it holds, under a fixed umask.
class ReportFileKindsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zuv-report-kinds-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        formerMask = umask(022);
    }
    void TearDown() override {
        umask(formerMask);
        const std::string command = "rm -rf '" + folder + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

public:
    // For the cases' set-up functions.
    std::string In(const std::string& name) const { return folder + "/" + name; }

    void Write(const std::string& name, const std::string& bytes, mode_t mode) const {
        std::ofstream(In(name), std::ios::binary) << bytes;
        ASSERT_EQ(chmod(In(name).c_str(), mode), 0);
    }

    // What is at the path, as text: "missing", "regular 0640: <bytes>", "link to '<target>': <what is
    // at the target>", "char device 1,3", "fifo".
    std::string Describe(const std::string& path) const {
        struct stat status;
        if (lstat(path.c_str(), &status) != 0) {
            return "missing";
        }
        if (S_ISLNK(status.st_mode)) {
            char target[4096];
            const ssize_t length = readlink(path.c_str(), target, sizeof target);
            const std::string link(target, length < 0 ? 0 : static_cast<std::size_t>(length));
            const std::string resolved = link.front() == '/' ? link : path.substr(0, path.rfind('/') + 1) + link;
            return "link to '" + link + "': " + Describe(resolved);
        }
        if (S_ISREG(status.st_mode)) {
            std::ifstream in(path, std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            char mode[8];
            std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
            return std::string("regular ") + mode + ": " + bytes.str();
        }
        if (S_ISCHR(status.st_mode)) {
            return "char device " + std::to_string(major(status.st_rdev)) + "," + std::to_string(minor(status.st_rdev));
        }
        return S_ISFIFO(status.st_mode) ? "fifo" : "other";
    }

    // The names in the folder, without "." and "..": a temporary file left behind shows here.
    std::set<std::string> Listing() const {
        std::set<std::string> names;
        DIR* dir = opendir(folder.c_str());
        while (const dirent* entry = dir == nullptr ? nullptr : readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.insert(name);
            }
        }
        if (dir != nullptr) {
            closedir(dir);
        }
        return names;
    }

    // The error of an operation on the path, with the folder written as "F".
    std::string ErrorOf(const std::function<void()>& operation) const {
        try {
            operation();
        } catch (const ReportFileError& error) {
            std::string text = error.what();
            for (std::size_t at; (at = text.find(folder)) != std::string::npos;) {
                text.replace(at, folder.size(), "F");
            }
            return text;
        }
        return "(no error)";
    }

protected:
    std::string folder;
    mode_t formerMask = 0;
};

// Creates what a case writes to in the folder and answers the report's path.
using Setup = std::function<std::string(ReportFileKindsTest&)>;

struct KindCase {
    const char* name;
    Setup setup;
    // What is at the path after the report is written (Describe), and the names in the folder.
    std::string after;
    std::set<std::string> listing;
};

TEST_F(ReportFileKindsTest, WritesEachKindOfPathAndLeavesItsKind) {
    const KindCase cases[] = {
        {"nothing there: a new file of 0666 less the umask",
         [](ReportFileKindsTest& test) { return test.In("report.xml"); },
         "regular 0644: new report\n",
         {"report.xml"}},
        {"a regular file: replaced, its permission bits kept",
         [](ReportFileKindsTest& test) {
             test.Write("report.xml", "the former, longer report\n", 0640);
             return test.In("report.xml");
         },
         "regular 0640: new report\n",
         {"report.xml"}},
        {"a read-only regular file: replaced, still read-only",
         [](ReportFileKindsTest& test) {
             test.Write("report.xml", "former\n", 0444);
             return test.In("report.xml");
         },
         "regular 0444: new report\n",
         {"report.xml"}},
        {"a symbolic link to a regular file: the link stays, its target is rewritten in place",
         [](ReportFileKindsTest& test) {
             test.Write("real.xml", "the former, longer report\n", 0600);
             EXPECT_EQ(symlink("real.xml", test.In("link.xml").c_str()), 0);
             return test.In("link.xml");
         },
         "link to 'real.xml': regular 0600: new report\n",
         {"link.xml", "real.xml"}},
        {"a symbolic link to nothing: the link stays, its target is created",
         [](ReportFileKindsTest& test) {
             EXPECT_EQ(symlink("made.xml", test.In("link.xml").c_str()), 0);
             return test.In("link.xml");
         },
         "link to 'made.xml': regular 0644: new report\n",
         {"link.xml", "made.xml"}},
        {"a symbolic link to /dev/null: both stay",
         [](ReportFileKindsTest& test) {
             EXPECT_EQ(symlink("/dev/null", test.In("null").c_str()), 0);
             return test.In("null");
         },
         "link to '/dev/null': char device 1,3",
         {"null"}},
    };
    bool first = true;
    for (const KindCase& row : cases) {
        SCOPED_TRACE(row.name);
        // Each case in a fresh folder.
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        const std::string path = row.setup(*this);
        WriteReportFile(path, kReport);
        EXPECT_EQ(Describe(path), row.after);
        EXPECT_EQ(Listing(), row.listing);
    }
}

// A device node made in the folder (root may make one; CI runs as root): written in place and kept.
TEST_F(ReportFileKindsTest, WritesADeviceNodeInPlace) {
    if (mknod(In("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        GTEST_SKIP() << "mknod is not permitted here: " << std::strerror(errno);
    }
    // A folder on a file system mounted nodev, or a container's device rules, may refuse the node.
    const int probe = open(In("null").c_str(), O_WRONLY);
    if (probe < 0) {
        GTEST_SKIP() << "a device node made here cannot be opened: " << std::strerror(errno);
    }
    close(probe);
    ASSERT_EQ(symlink("null", In("link").c_str()), 0);
    for (const char* name : {"null", "link"}) {
        SCOPED_TRACE(name);
        WriteReportFile(In(name), kReport);
        CheckReportFile(In(name));
        EXPECT_EQ(Describe(In("link")), "link to 'null': char device 1,3");
        EXPECT_EQ(Listing(), (std::set<std::string>{"link", "null"}));
    }
}

// A FIFO (and a link to a pipe, as /dev/stdout is) is written to its reader and stays what it is.
TEST_F(ReportFileKindsTest, WritesToTheReaderOfAFifoOrAPipe) {
    ASSERT_EQ(mkfifo(In("fifo").c_str(), 0600), 0);
    const int fifoReader = open(In("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fifoReader, 0);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const std::string procLink = "/proc/self/fd/" + std::to_string(pipeEnds[1]);
    ASSERT_EQ(symlink(procLink.c_str(), In("stdout").c_str()), 0);
    struct Row {
        const char* name;
        int reader;
    };
    for (const Row& row : {Row{"fifo", fifoReader}, Row{"stdout", pipeEnds[0]}}) {
        SCOPED_TRACE(row.name);
        WriteReportFile(In(row.name), kReport);
        char bytes[64];
        const ssize_t length = read(row.reader, bytes, sizeof bytes);
        EXPECT_EQ(std::string(bytes, length < 0 ? 0 : static_cast<std::size_t>(length)), kReport);
    }
    close(fifoReader);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    EXPECT_EQ(Describe(In("fifo")), "fifo");
    struct stat status;
    ASSERT_EQ(lstat(In("stdout").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(Listing(), (std::set<std::string>{"fifo", "stdout"}));
}

// No reader: an error at once, not a wait for one; a reader that leaves: EPIPE, and the process lives.
TEST_F(ReportFileKindsTest, FailsAtOnceForAFifoWithoutAReader) {
    ASSERT_EQ(mkfifo(In("fifo").c_str(), 0600), 0);
    auto writing =
        std::async(std::launch::async, [this] { return ErrorOf([this] { WriteReportFile(In("fifo"), kReport); }); });
    // A bound only against a hang.
    ASSERT_EQ(writing.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(writing.get(), "cannot write the report 'F/fifo' (the FIFO has no reader): No such device or address");

    const int reader = open(In("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // More than a pipe holds, so that a write meets the reader gone.
    const std::string large(4 << 20, 'x');
    std::thread leaver([reader] {
        char bytes[16];
        while (read(reader, bytes, sizeof bytes) <= 0) {
        }
        close(reader);
    });
    const std::string error = ErrorOf([&] { WriteReportFile(In("fifo"), large); });
    leaver.join();
    EXPECT_EQ(error, "cannot write the report 'F/fifo' (writing 'F/fifo'): Broken pipe");
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
    EXPECT_EQ(Describe(In("fifo")), "fifo");
}

// The check before a run gives the error that writing would give, and changes nothing.
TEST_F(ReportFileKindsTest, TheCheckGivesTheErrorThatWritingWouldGive) {
    Write("file", "a file, not a folder\n", 0640);
    ASSERT_EQ(mkdir(In("folder").c_str(), 0777), 0);
    ASSERT_EQ(symlink("folder", In("link-to-folder").c_str()), 0);
    ASSERT_EQ(symlink("made.xml", In("dangling").c_str()), 0);
    const std::set<std::string> names = {"dangling", "file", "folder", "link-to-folder"};
    struct Row {
        std::string path;
        std::string error;
    };
    const Row rows[] = {
        {In("new.xml"), "(no error)"},
        {In("file"), "(no error)"},
        {In("dangling"), "(no error)"},
        {"/dev/null", "(no error)"},
        {In("missing/report.xml"),
         "cannot write the report 'F/missing/report.xml' (creating a temporary file in 'F/missing/'): No such file or "
         "directory"},
        {In("file/report.xml"),
         "cannot write the report 'F/file/report.xml' (creating a temporary file in 'F/file/'): Not a directory"},
        {In("folder"), "cannot write the report 'F/folder' (the path names a folder): Is a directory"},
        {In("link-to-folder"), "cannot write the report 'F/link-to-folder' (the path names a folder): Is a directory"},
        {In("folder/"), "cannot write the report 'F/folder/' (the path names a folder): Is a directory"},
        {"", "cannot write the report '' (the path is empty): No such file or directory"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(ErrorOf([&] { CheckReportFile(row.path); }), row.error);
        EXPECT_EQ(Listing(), names);
        EXPECT_EQ(Describe(In("file")), "regular 0640: a file, not a folder\n");
        if (row.error != "(no error)") {
            EXPECT_EQ(ErrorOf([&] { WriteReportFile(row.path, kReport); }), row.error);
        }
    }
}

}  // namespace
}  // namespace reports
}  // namespace zuvunittesting
