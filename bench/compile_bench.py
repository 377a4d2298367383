"""The compile benchmarks: what a test file pays for the framework's header, and what a module written
with the helpers costs to compile, for ours and the peers.

Header: a file that includes only the header the framework tells test files to include (ours:
zuvunittesting/TestMacros.h) is parsed by g++ -std=c++17 -O2 -fsyntax-only on the pinned processor,
the frameworks interleaved, --compile-reps x 5 times each; the figure is the median of the wall times.
g++ -M lists the headers it pulls in: how many are Boost's, and whether <sstream>, <iostream>,
<string>, <vector>, <memory> and <string_view> are among them.

Helper module: 100 files of 100 tests each, in every framework's equivalent of our helpers: every
other test has a fixture (ZUV_TEST_F; doctest's TEST_CASE_FIXTURE, GoogleTest's TEST_F, Catch2's
TEST_CASE_METHOD), and every test has a scoped info (ZUV_INFO, INFO, SCOPED_TRACE) and two checks
with streamed messages (ZUV_CHECK_EQUAL(...) << ..., CHECK_MESSAGE; Catch2, which has no message
on a check, an INFO). Every file is compiled (-c, the release flags of generate_workloads.py) by as
many compilers at a time as there are build processors; the figure is the sum of the compilers' CPU
time (user + system, from wait4) over the 100 files, median over --compile-reps builds, the
frameworks in turn. The frameworks' own main files and libraries are not part of it.
"""

import os
import re
import subprocess
import sys
import types
from concurrent.futures import ThreadPoolExecutor

import bench_build
import generate_workloads

HEADERS = {"zuv": "zuvunittesting/TestMacros.h", "gtest": "gtest/gtest.h", "doctest": "doctest/doctest.h",
           "catch2": "catch2/catch.hpp"}
# The standard headers that a light test header keeps out, and whose presence the table shows.
WATCHED = ("sstream", "iostream", "string", "vector", "memory", "string_view")
FILES, TESTS_PER_FILE = 100, 100
PARSE_RUNS_PER_REP = 5

# Per framework: the prelude of a file (with its fixture), a test with a fixture, one without.
HELPERS = {
    "zuv": {
        "prelude": "#include <zuvunittesting/TestMacros.h>\n\nint Value(int);\n\nnamespace {{\nclass {suite} {{\n"
                   "protected:\n    void SetUp() {{ base = 0; }}\n    int base = -1;\n}};\n}}  // namespace\n\n",
        "fixture": "ZUV_TEST_F({suite}, {test}) {{\n    ZUV_INFO(\"case \" << {index});\n"
                   "    ZUV_CHECK_EQUAL(Value({index}) + base, {index}) << \"index \" << {index};\n"
                   "    ZUV_CHECK(Value({index}) > 0) << \"positive \" << {index};\n}}\n",
        "plain": "ZUV_TEST({suite}Plain, {test}) {{\n    ZUV_INFO(\"case \" << {index});\n"
                 "    ZUV_CHECK_EQUAL(Value({index}), {index}) << \"index \" << {index};\n"
                 "    ZUV_CHECK(Value({index}) > 0) << \"positive \" << {index};\n}}\n",
        "close": "",
    },
    "doctest": {
        "prelude": "#include <doctest/doctest.h>\n\nint Value(int);\n\nnamespace {{\nstruct {suite} {{\n"
                   "    {suite}() : base(0) {{}}\n    int base;\n}};\n}}  // namespace\n\n"
                   "TEST_SUITE(\"{suite}\") {{\n",
        "fixture": "TEST_CASE_FIXTURE({suite}, \"{test}\") {{\n    INFO(\"case \" << {index});\n"
                   "    CHECK_MESSAGE(Value({index}) + base == {index}, \"index \" << {index});\n"
                   "    CHECK_MESSAGE(Value({index}) > 0, \"positive \" << {index});\n}}\n",
        "plain": "TEST_CASE(\"{test}\") {{\n    INFO(\"case \" << {index});\n"
                 "    CHECK_MESSAGE(Value({index}) == {index}, \"index \" << {index});\n"
                 "    CHECK_MESSAGE(Value({index}) > 0, \"positive \" << {index});\n}}\n",
        "close": "}\n",
    },
    "gtest": {
        "prelude": "#include <gtest/gtest.h>\n\nint Value(int);\n\nnamespace {{\nclass {suite} : public ::testing::Test "
                   "{{\nprotected:\n    void SetUp() override {{ base = 0; }}\n    int base = -1;\n}};\n}}  // namespace"
                   "\n\n",
        "fixture": "TEST_F({suite}, {test}) {{\n    SCOPED_TRACE(::testing::Message() << \"case \" << {index});\n"
                   "    EXPECT_EQ(Value({index}) + base, {index}) << \"index \" << {index};\n"
                   "    EXPECT_TRUE(Value({index}) > 0) << \"positive \" << {index};\n}}\n",
        "plain": "TEST({suite}Plain, {test}) {{\n    SCOPED_TRACE(::testing::Message() << \"case \" << {index});\n"
                 "    EXPECT_EQ(Value({index}), {index}) << \"index \" << {index};\n"
                 "    EXPECT_TRUE(Value({index}) > 0) << \"positive \" << {index};\n}}\n",
        "close": "",
    },
    "catch2": {
        "prelude": "#include <catch2/catch.hpp>\n\nint Value(int);\n\nnamespace {{\nstruct {suite} {{\n"
                   "    {suite}() : base(0) {{}}\n    int base;\n}};\n}}  // namespace\n\n",
        "fixture": "TEST_CASE_METHOD({suite}, \"{suite}.{test}\", \"[{suite}]\") {{\n    INFO(\"case \" << {index});\n"
                   "    INFO(\"index \" << {index});\n    CHECK(Value({index}) + base == {index});\n"
                   "    INFO(\"positive \" << {index});\n    CHECK(Value({index}) > 0);\n}}\n",
        "plain": "TEST_CASE(\"{suite}Plain.{test}\", \"[{suite}]\") {{\n    INFO(\"case \" << {index});\n"
                 "    INFO(\"index \" << {index});\n    CHECK(Value({index}) == {index});\n"
                 "    INFO(\"positive \" << {index});\n    CHECK(Value({index}) > 0);\n}}\n",
        "close": "",
    },
}


def helper_source(framework, number):
    spec = HELPERS[framework]
    suite = "Suite{:05d}".format(number)
    parts = [spec["prelude"].format(suite=suite)]
    for index in range(number * TESTS_PER_FILE + 1, (number + 1) * TESTS_PER_FILE + 1):
        kind = "fixture" if index % 2 else "plain"
        parts.append(spec[kind].format(suite=suite, test="Test{:07d}".format(index), index=index))
    parts.append(spec["close"])
    return "".join(parts)


def flags(framework, source_root):
    return generate_workloads.compile_flags(framework, types.SimpleNamespace(zuv_root=source_root))


def write_files(folder, framework):
    """The header file and the helper module's files of one framework; returns their paths."""
    os.makedirs(folder, exist_ok=True)
    header = os.path.join(folder, "header.cpp")
    generate_workloads.write_if_changed(header, "#include <{}>\n".format(HEADERS[framework]))
    sources = []
    for number in range(FILES):
        sources.append(os.path.join(folder, "helpers-{:03d}.cpp".format(number)))
        generate_workloads.write_if_changed(sources[-1], helper_source(framework, number))
    return header, sources


def include_chain(framework, header, source_root):
    """The headers that the framework's header pulls in: the count of Boost's and the watched ones."""
    result = subprocess.run([bench_build.CXX] + flags(framework, source_root) +
                            ["-M", header], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        sys.exit("could not list the headers of {}: {}".format(HEADERS[framework], result.stderr[-2000:]))
    paths = result.stdout.replace("\\\n", " ").split()[2:]
    names = {os.path.basename(path) for path in paths if re.search(r"/c\+\+/\d+/[^/]+$", path)}
    return {"headers": len(paths), "boost": sum(1 for path in paths if "/boost/" in path),
            "watched": [name for name in WATCHED if name in names]}


def compile_cpu(command):
    """Runs one compiler; returns its CPU seconds (user + system, with its children's)."""
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    message = process.stderr.read().decode(errors="replace")
    process.stderr.close()
    if process.returncode != 0:
        sys.exit("could not compile: {}\n{}".format(" ".join(command), message[-4000:]))
    return usage.ru_utime + usage.ru_stime


class CompileBench:
    """Writes the files, then measures; figures go to results, kept with the benchmark's raw figures."""

    def __init__(self, cache, source_root, frameworks, launcher, jobs, reps, log):
        self.cache, self.root, self.frameworks = cache, source_root, frameworks
        self.launcher, self.jobs, self.reps, self.log = launcher, jobs, reps, log
        self.results = {"parse": {}, "parse_cpu": {}, "chain": {}, "module_cpu": {}, "module_wall": {},
                        "reps": reps, "files": FILES, "tests_per_file": TESTS_PER_FILE}
        self.files = {}

    def prepare(self):
        for framework in self.frameworks:
            header, sources = write_files(os.path.join(self.cache, "compile-" + framework), framework)
            self.files[framework] = (header, sources)
            self.results["chain"][framework] = include_chain(framework, header, self.root)

    def parse_once(self, framework):
        command = ([bench_build.CXX] + flags(framework, self.root) +
                   ["-fsyntax-only", self.files[framework][0]])
        sample, _ = self.launcher.run(command, check_status=True)
        self.results["parse"].setdefault(framework, []).append(sample.wall)
        self.results["parse_cpu"].setdefault(framework, []).append(sample.cpu)

    def build_module(self, framework):
        base = [bench_build.CXX] + flags(framework, self.root)
        commands = [base + ["-c", source, "-o", os.devnull] for source in self.files[framework][1]]
        started = os.times().elapsed
        with ThreadPoolExecutor(self.jobs) as pool:
            total = sum(pool.map(compile_cpu, commands))
        self.results["module_cpu"].setdefault(framework, []).append(total)
        self.results["module_wall"].setdefault(framework, []).append(os.times().elapsed - started)

    def run(self):
        self.prepare()
        self.log("compile: {} header parses and {} builds of the {}-file helper module per framework, {} "
                 "compilers at a time".format(self.reps * PARSE_RUNS_PER_REP, self.reps, FILES, self.jobs))
        for rep in range(self.reps):
            turn = rep % len(self.frameworks)
            order = self.frameworks[turn:] + self.frameworks[:turn]
            for _ in range(PARSE_RUNS_PER_REP):
                for framework in order:
                    self.parse_once(framework)
            for framework in order:
                self.build_module(framework)
            self.log("  compile repetition {} done".format(rep + 1))
        return self.results
