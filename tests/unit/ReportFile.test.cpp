// Tests of the atomic report file: the written bytes, a replaced file, and failures that change nothing.
#include <zuvunittesting/Reports.h>

#include <dirent.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace zuvunittesting {
namespace reports {
namespace {

// A fresh folder for each test, removed with what it holds; the tests run as root, so failures come
// from missing folders and from files in the place of folders rather than from permissions.
class ReportFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/zuv-report-file-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        const std::string command = "rm -rf '" + folder + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    // The names in the folder (without "." and ".."), a sub-folder's as "name/".
    std::set<std::string> Listing(const std::string& sub = std::string()) const {
        // The argument is joined to the folder without a separator, so it must begin with a slash,
        // as in Listing("/folder").
        std::set<std::string> names;
        DIR* dir = opendir((folder + sub).c_str());
        if (dir == nullptr) {
            // A name that no test expects: a folder that cannot be opened fails the comparison
            // instead of passing for an empty one.
            return {"(cannot open)"};
        }
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                struct stat status;
                const bool isFolder =
                    stat((folder + sub + "/" + name).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
                names.insert(isFolder ? name + "/" : name);
            }
        }
        closedir(dir);
        return names;
    }

    std::string Read(const std::string& name) const {
        std::ifstream in(folder + "/" + name, std::ios::binary);
        std::ostringstream bytes;
        // A missing file gives an empty string just as an empty file does, so a test that expects
        // "" needs Listing to prove that the file is there.
        bytes << in.rdbuf();
        return bytes.str();
    }

    void Write(const std::string& name, const std::string& bytes) const {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a later step looks at it.
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    }

    // The error of writing, with the folder written as "F" and a temporary file's name as ".NAME.TMP".
    std::string ErrorOf(const std::string& path, int* errorNumber = nullptr) const {
        try {
            WriteReportFile(path, "new report\n");
        } catch (const ReportFileError& error) {
            if (errorNumber != nullptr) {
                *errorNumber = error.code().value();
            }
            EXPECT_EQ(error.path(), path);
            // Values of this category are errno numbers, so callers can compare them with
            // constants such as ENOENT.
            EXPECT_EQ(error.code().category(), std::generic_category());
            std::string text = error.what();
            // The folder can occur twice in a message, in the report's path and in the place of
            // the failure, so the search repeats until none is left.
            for (std::size_t at; (at = text.find(folder)) != std::string::npos;) {
                text.replace(at, folder.size(), "F");
            }
            // Two decimal numbers and a hexadecimal one follow the name:
            // "/.report.xml.41.0.9f.tmp" becomes "/.report.xml.TMP". Leaving out slashes and
            // quotes keeps a match inside one part of one quoted path.
            static const std::regex temporary(R"(/\.([^/']*)\.\d+\.\d+\.[0-9a-f]+\.tmp)");
            return std::regex_replace(text, temporary, "/.$1.TMP");
        }
        return "(no error)";
    }

    std::string folder;
};

TEST_F(ReportFileTest, WritesTheBytesAndLeavesNothingElse) {
    // The length is given because the text holds a NUL, where a constructor without it would stop.
    // The written characters are 7 + 2 + 1 + 1 + 4 = 15; the 16th is the literal's closing NUL.
    const std::string bytes = std::string("<?xml?>\r\n\0\xFF end", 16);
    WriteReportFile(folder + "/report.xml", bytes);
    EXPECT_EQ(Read("report.xml"), bytes);
    EXPECT_EQ(Listing(), std::set<std::string>{"report.xml"});
    struct stat status;
    ASSERT_EQ(stat((folder + "/report.xml").c_str(), &status), 0);
    // umask can only be read by setting it, so it is set to 0 and put back at once. With a mask of
    // 022 the report must have mode 0644.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
}

TEST_F(ReportFileTest, ReplacesAnExistingFileWhole) {
    // Longer than its replacement, so bytes left over from an overwrite in place would show.
    Write("report.json", "an older and much longer report than the new one\n");
    WriteReportFile(folder + "/report.json", "{}\n");
    EXPECT_EQ(Read("report.json"), "{}\n");
    WriteReportFile(folder + "/report.json", "");
    EXPECT_EQ(Read("report.json"), "");
    EXPECT_EQ(Listing(), std::set<std::string>{"report.json"});
}

// The longest name the system takes (255 bytes) leaves no room for a suffix: the temporary name keeps
// less of it.
TEST_F(ReportFileTest, WritesAFileOfTheLongestName) {
    const std::string name(255, 'r');
    WriteReportFile(folder + "/" + name, "long\n");
    EXPECT_EQ(Read(name), "long\n");
    EXPECT_EQ(Listing(), std::set<std::string>{name});
}

TEST_F(ReportFileTest, WritesARelativePathInTheWorkingFolder) {
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    WriteReportFile("plain.xml", "plain\n");
    // Back before the checks and TearDown, which removes the folder; the working folder belongs to
    // the whole process.
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(Read("plain.xml"), "plain\n");
    EXPECT_EQ(Listing(), std::set<std::string>{"plain.xml"});
}

TEST_F(ReportFileTest, FailsClearlyAndChangesNothing) {
    Write("file", "a file, not a folder\n");
    ASSERT_EQ(mkdir((folder + "/folder").c_str(), 0777), 0);
    Write("folder/inside", "kept\n");
    struct Case {
        std::string path;
        int errorNumber;
        std::string what;
    };
    // Made by count, since the literal "\0" would join the path as an empty string. Cut at the
    // NUL, the path would name the existing "file", whose content is checked below.
    const std::string nul(1, '\0');
    const Case cases[] = {
        {folder + "/missing/report.xml", ENOENT,
         "cannot write the report 'F/missing/report.xml' (creating a temporary file in 'F/missing/'): "
         "No such file or directory"},
        {folder + "/file/report.xml", ENOTDIR,
         "cannot write the report 'F/file/report.xml' (creating a temporary file in 'F/file/'): Not a directory"},
        {folder + "/folder", EISDIR, "cannot write the report 'F/folder' (the path names a folder): Is a directory"},
        {folder + "/folder/", EISDIR, "cannot write the report 'F/folder/' (the path names a folder): Is a directory"},
        {"", ENOENT, "cannot write the report '' (the path is empty): No such file or directory"},
        {folder + "/file" + nul + ".xml", EINVAL,
         "cannot write the report 'F/file\\x00.xml' (the path holds a NUL byte): Invalid argument"},
        {folder + "/missing\n/report.xml", ENOENT,
         "cannot write the report 'F/missing\\x0A/report.xml' (creating a temporary file in 'F/missing\\x0A/'): "
         "No such file or directory"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.path);
        int errorNumber = 0;
        EXPECT_EQ(ErrorOf(row.path, &errorNumber), row.what);
        EXPECT_EQ(errorNumber, row.errorNumber);
        // The extra parentheses keep the macro from taking the comma between the names as one
        // between its arguments.
        EXPECT_EQ(Listing(), (std::set<std::string>{"file", "folder/"}));
        EXPECT_EQ(Listing("/folder"), std::set<std::string>{"inside"});
        EXPECT_EQ(Read("file"), "a file, not a folder\n");
        EXPECT_EQ(Read("folder/inside"), "kept\n");
    }
}

// A write that fails half-way (here: the file size limit) keeps the former report and removes the
// part written.
TEST_F(ReportFileTest, AFailedWriteKeepsTheFormerFile) {
    Write("report.xml", "the former report\n");
    rlimit previous;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // By default this signal ends the process; ignored, it lets the write fail with EFBIG instead.
    const sighandler_t handler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // Of the 11 bytes of "new report\n" only 8 fit. The hard limit stays as it was, so the soft
    // one can be raised again.
    small.rlim_cur = 8;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int errorNumber = 0;
    const std::string what = ErrorOf(folder + "/report.xml", &errorNumber);
    // The limit holds for every file the process writes, so it is lifted before the results are
    // checked.
    setrlimit(RLIMIT_FSIZE, &previous);
    signal(SIGXFSZ, handler);
    EXPECT_EQ(what, "cannot write the report 'F/report.xml' (writing 'F/.report.xml.TMP'): File too large");
    EXPECT_EQ(errorNumber, EFBIG);
    EXPECT_EQ(Read("report.xml"), "the former report\n");
    EXPECT_EQ(Listing(), std::set<std::string>{"report.xml"});
}

}  // namespace
}  // namespace reports
}  // namespace zuvunittesting
