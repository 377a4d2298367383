// Runs one command as a forked child and reports that child's own wall time, CPU time and peak RSS.
// Usage: zuv_bench_launch [--cpu N] -- COMMAND [ARG ...]
// The child keeps standard input and output, has its standard error sent to /dev/null and, with --cpu,
// runs on that one processor only. When it ends, one line goes to standard error:
//   wall_ns user_us sys_us maxrss_kb status
// (status: the exit code, or minus the number of the signal that ended it). The launcher exits 0
// then, 2 on bad arguments and 127 when the command cannot be started.
//
// The child is made by fork from this small process, not by vfork or posix_spawn from the caller: a
// child's peak RSS starts at the RSS of the address space it is made from, so a child that a large
// runner (a Python interpreter) spawns directly reports at least the runner's own RSS.
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

long long NowNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

long long Microseconds(const timeval& value) {
    return static_cast<long long>(value.tv_sec) * 1000000LL + value.tv_usec;
}

int Usage() {
    std::fprintf(stderr, "usage: zuv_bench_launch [--cpu N] -- COMMAND [ARG ...]\n");
    return 2;
}

// In the child: pins, silences standard error and executes; reports a failed exec through the pipe.
[[noreturn]] void RunChild(int cpu, char** command, int reportFd) {
    if (cpu >= 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpu, &set);
        if (sched_setaffinity(0, sizeof set, &set) != 0) {
            const int error = errno;
            (void)!write(reportFd, &error, sizeof error);
            _exit(127);
        }
    }
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) {
        dup2(devNull, STDERR_FILENO);
        close(devNull);
    }
    execvp(command[0], command);
    const int error = errno;
    (void)!write(reportFd, &error, sizeof error);
    _exit(127);
}

}  // namespace

int main(int argc, char** argv) {
    int cpu = -1;
    int index = 1;
    while (index < argc && std::strcmp(argv[index], "--") != 0) {
        if (std::strcmp(argv[index], "--cpu") == 0 && index + 1 < argc) {
            char* end = nullptr;
            const long value = std::strtol(argv[index + 1], &end, 10);
            if (*argv[index + 1] == '\0' || *end != '\0' || value < 0 || value >= CPU_SETSIZE) {
                std::fprintf(stderr, "zuv_bench_launch: bad processor number '%s'\n", argv[index + 1]);
                return 2;
            }
            cpu = static_cast<int>(value);
            index += 2;
        } else {
            return Usage();
        }
    }
    if (index + 1 >= argc) {
        return Usage();
    }
    char** command = argv + index + 1;

    // A close-on-exec pipe stays silent when the exec succeeds and carries errno when it fails.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        std::perror("zuv_bench_launch: pipe");
        return 127;
    }
    const long long started = NowNanoseconds();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("zuv_bench_launch: fork");
        return 127;
    }
    if (child == 0) {
        close(report[0]);
        RunChild(cpu, command, report[1]);
    }
    close(report[1]);
    int execError = 0;
    const bool failed = read(report[0], &execError, sizeof execError) == static_cast<ssize_t>(sizeof execError);
    close(report[0]);

    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::perror("zuv_bench_launch: wait4");
            return 127;
        }
    }
    const long long wall = NowNanoseconds() - started;
    if (failed) {
        std::fprintf(stderr, "zuv_bench_launch: cannot run '%s': %s\n", command[0], std::strerror(execError));
        return 127;
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    std::fprintf(stderr, "%lld %lld %lld %ld %d\n", wall, Microseconds(usage.ru_utime), Microseconds(usage.ru_stime),
                 usage.ru_maxrss, code);
    return 0;
}
