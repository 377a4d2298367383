// Runs one golden-transcript case of zuvconsole and compares standard output, standard error and the
// exit status with the case's expected files, byte for byte; only the timing figures are masked.
//
// usage: golden_runner CONSOLE MODULE CASE_DIR WORK_DIR
// The case folder holds "args" (one argument per line; @MODULE@ stands for the module's path and
// @MODULEDIR@ for its folder, where the other modules of the transcripts are built), an
// optional "stdin", and expected.out, expected.err and expected.status. With the environment variable
// ZUV_GOLDEN_UPDATE set, the expected files are rewritten from the actual output instead, for review.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool ReadFile(const std::string& path, std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    content = buffer.str();
    return true;
}

bool WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return static_cast<bool>(out);
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); !from.empty() && at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The duration text and the millisecond figure vary from run to run; nothing else is masked.
std::string MaskTimings(const std::string& text) {
    static const std::regex phrase(R"(-?\d{2,}:\d{2}:\d{2}(\.\d{6})? clock ticks\.   \(-?\d+ ms\))");
    return std::regex_replace(text, phrase, "<duration> clock ticks.   (<ms> ms)");
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(begin, end - begin));
        begin = end;
    }
    return lines;
}

std::string Visible(const std::string& line) {
    return ReplaceAll(ReplaceAll(line, "\r", "\\r"), "\n", "\\n");
}

// Prints the first differing line of two texts, with CR and LF made visible.
void ReportDifference(const std::string& part, const std::string& expected, const std::string& actual) {
    const auto want = SplitLines(expected);
    const auto got = SplitLines(actual);
    std::size_t line = 0;
    while (line < want.size() && line < got.size() && want[line] == got[line]) {
        ++line;
    }
    std::cerr << part << " differs at line " << line + 1 << ":\n"
              << "  expected: " << (line < want.size() ? Visible(want[line]) : "<end of text>") << "\n"
              << "  actual:   " << (line < got.size() ? Visible(got[line]) : "<end of text>") << "\n";
}

int Run(const std::vector<std::string>& args, const std::string& input, const std::string& outPath,
        const std::string& errPath, const std::string& workDir) {
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return -1;
    }
    if (child == 0) {
        const int in = open(input.c_str(), O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
            chdir(workDir.c_str()) != 0) {
            _exit(127);
        }
        std::vector<char*> argv;
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) < 0) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: golden_runner CONSOLE MODULE CASE_DIR WORK_DIR\n";
        return 2;
    }
    const std::string console = argv[1], module = argv[2], caseDir = argv[3], workDir = argv[4];
    const std::string caseName = caseDir.substr(caseDir.find_last_of('/') + 1);
    const std::string actualDir = workDir + "/" + caseName;
    mkdir(actualDir.c_str(), 0755);

    std::string argsText;
    if (!ReadFile(caseDir + "/args", argsText)) {
        std::cerr << caseName << ": no args file\n";
        return 2;
    }
    std::vector<std::string> args{console};
    for (const std::string& line : SplitLines(argsText)) {
        std::string arg = line.substr(0, line.size() - (line.back() == '\n' ? 1 : 0));
        const std::string moduleDir = module.substr(0, module.find_last_of('/'));
        args.push_back(ReplaceAll(ReplaceAll(arg, "@MODULEDIR@", moduleDir), "@MODULE@", module));
    }
    std::string input = caseDir + "/stdin";
    if (access(input.c_str(), R_OK) != 0) {
        input = "/dev/null";
    }

    const int status = Run(args, input, actualDir + "/raw.out", actualDir + "/raw.err", workDir);
    std::string out, err;
    ReadFile(actualDir + "/raw.out", out);
    ReadFile(actualDir + "/raw.err", err);
    const std::string actual[3] = {
        MaskTimings(out),
        ReplaceAll(ReplaceAll(err, module, "@MODULE@"), module.substr(0, module.find_last_of('/')), "@MODULEDIR@"),
        std::to_string(status) + "\n"};
    const char* parts[3] = {"expected.out", "expected.err", "expected.status"};

    const bool update = std::getenv("ZUV_GOLDEN_UPDATE") != nullptr;
    bool failed = false;
    for (int i = 0; i < 3; ++i) {
        WriteFile(actualDir + "/" + parts[i], actual[i]);
        if (update) {
            WriteFile(caseDir + "/" + parts[i], actual[i]);
            continue;
        }
        std::string expected;
        if (!ReadFile(caseDir + "/" + parts[i], expected)) {
            std::cerr << caseName << ": " << parts[i] << " is missing\n";
            failed = true;
        } else if (expected != actual[i]) {
            ReportDifference(caseName + ": " + parts[i], expected, actual[i]);
            failed = true;
        }
    }
    if (failed) {
        std::cerr << caseName << ": actual files are in " << actualDir << "\n";
        return 1;
    }
    std::cout << caseName << (update ? ": expected files rewritten\n" : ": matches\n");
    return 0;
}
