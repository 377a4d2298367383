"""The tables of the side-by-side benchmark: medians and inter-quartile ranges over the repetitions.

Every timed figure is one value per repetition (a per-test figure is the difference of the two sizes
timed in that repetition); every ratio of ours to a peer is taken repetition by repetition, from the
two runs timed next to each other, and only then summarised.
"""

import bench_goals
from bench_stats import HUGE, LARGE, MEDIUM, SMALL, median, ratios, spread  # noqa: F401 (the runner takes the sizes from here)

WORKLOADS = ("pass", "fail", "list")
NAMES = {"pass": "run, all pass", "fail": "run, 10% fail", "list": "list all"}
LABELS = {"zuv": "zuvunittesting, test.run", "gtest": "GoogleTest, default", "doctest": "doctest, --duration=true",
          "catch2": "Catch2, --durations yes"}
LIST_LABELS = {"zuv": "zuvunittesting, test.list", "gtest": "GoogleTest, --gtest_list_tests",
               "doctest": "doctest, --list-test-cases", "catch2": "Catch2, --list-tests"}
SHORT = {"zuv": "zuvunittesting", "gtest": "GoogleTest", "doctest": "doctest", "catch2": "Catch2"}
COMPILE_HEADERS = {"zuv": "TestMacros.h", "gtest": "gtest/gtest.h", "doctest": "doctest/doctest.h",
                   "catch2": "catch2/catch.hpp"}
WATCHED_HEADERS = ("sstream", "iostream", "string", "vector", "memory", "string_view")
ONCE = {"zuv": "-", "gtest": "gtest-all.cc and gtest_main.cc", "doctest": "its main file",
        "catch2": "its main file"}


def label(workload, framework):
    return (LIST_LABELS if workload == "list" else LABELS)[framework]


class Report:
    def __init__(self, bench):
        self.bench = bench
        self.frameworks = bench.args.frameworks
        self.peers = [framework for framework in self.frameworks if framework != "zuv"]
        self.has_ours = "zuv" in self.frameworks

    # --- per-repetition series ------------------------------------------------------------------

    def series(self, name, workload, metric, size):
        return self.bench.series[(name, workload, metric, size)]

    def per_test(self, name, workload, metric):
        """One per-test figure per repetition: (value(100k) - value(10k)) / 90,000."""
        return [(a - b) / (LARGE - MEDIUM) for a, b in zip(self.series(name, workload, metric, LARGE),
                                                           self.series(name, workload, metric, MEDIUM))]

    def count_per_test(self, framework, workload, figure):
        """One per-test count per counting run: (count(10k) - count(1k)) / 9,000."""
        counts = self.bench.counts
        return [(counts[(framework, workload, MEDIUM, rep)][figure] - counts[(framework, workload, SMALL, rep)][figure])
                / (MEDIUM - SMALL) for rep in range(self.bench.args.count_reps)]

    def count_spread(self):
        """The largest relative difference between the counting runs of any one count."""
        worst = 0.0
        groups = {}
        for (framework, workload, size, _), figures in self.bench.counts.items():
            for figure, value in figures.items():
                groups.setdefault((framework, workload, size, figure), []).append(value)
        for values in groups.values():
            if max(values) > 0:
                worst = max(worst, (max(values) - min(values)) / max(values))
        return worst

    # --- tables ---------------------------------------------------------------------------------

    def timed(self, framework, workload, metric):
        """The median per-test time in us of one output target, or '-' where it was not timed."""
        if (framework, workload, metric, LARGE) not in self.bench.series:
            return "-"
        return "{:.2f}".format(median(self.per_test(framework, workload, metric)) * 1e6)

    def absolute_table(self):
        lines = ["| workload | framework | us/test pipe | us/test file (>) | us/test file (>>) | us/test /dev/null "
                 "| CPU us/test file | of it system | t(100k) ms file | instr/test | heap B/test | RSS B/test "
                 "| out B/test | writes/test |",
                 "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"]
        for workload in WORKLOADS:
            for framework in self.frameworks:
                lines.append("| {} | {} | {} | {} | {} | {} | {:.2f} | {} | {:.0f} | {:,.0f} | {:,.0f} | {:,.0f} "
                             "| {:.1f} | {:.2f} |".format(
                    NAMES[workload], label(workload, framework), self.timed(framework, workload, "wall-pipe"),
                    spread(self.per_test(framework, workload, "wall-file"), scale=1e6),
                    self.timed(framework, workload, "wall-append"), self.timed(framework, workload, "wall-null"),
                    median(self.per_test(framework, workload, "cpu-file")) * 1e6,
                    self.timed(framework, workload, "sys-file"),
                    median(self.series(framework, workload, "wall-file", LARGE)) * 1e3,
                    median(self.count_per_test(framework, workload, "ir")),
                    median(self.count_per_test(framework, workload, "heap")),
                    median(self.per_test(framework, workload, "rss")),
                    median(self.count_per_test(framework, workload, "bytes")),
                    median(self.count_per_test(framework, workload, "writes"))))
        return lines

    def ratio_table(self):
        lines = ["| workload | ours / peer | time/test pipe | time/test file (>) | time/test file (>>) "
                 "| CPU time/test file | instr/test | heap/test | RSS/test | t(100k) file |",
                 "|---|---|---|---|---|---|---|---|---|---|"]
        for workload in WORKLOADS:
            for peer in self.peers:
                def timed(metric):
                    if ("zuv", workload, metric, LARGE) not in self.bench.series:
                        return "-"
                    return spread(ratios(self.per_test("zuv", workload, metric), self.per_test(peer, workload, metric)))

                def counted(figure):
                    return "{:.2f}".format(median(ratios(self.count_per_test("zuv", workload, figure),
                                                         self.count_per_test(peer, workload, figure))))

                large = spread(ratios(self.series("zuv", workload, "wall-file", LARGE),
                                      self.series(peer, workload, "wall-file", LARGE)))
                lines.append("| {} | {} | {} | {} | {} | {} | {} | {} | {} | {} |".format(
                    NAMES[workload], label(workload, peer), timed("wall-pipe"), timed("wall-file"),
                    timed("wall-append"), timed("cpu-file"), counted("ir"), counted("heap"), timed("rss"), large))
        return lines

    def floor_table(self):
        lines = ["| workload | write floor: the same lines, one write each, us/test | {} |".format(
                     " | ".join(SHORT[framework] + " above it" for framework in self.frameworks)),
                 "|---|---|" + "---|" * len(self.frameworks)]
        for workload in WORKLOADS:
            floor = self.per_test("floor", workload, "wall-file")
            above = [spread([(a - b) for a, b in zip(self.per_test(framework, workload, "wall-file"), floor)],
                            scale=1e6) for framework in self.frameworks]
            lines.append("| {} | {} | {} |".format(NAMES[workload], spread(floor, scale=1e6), " | ".join(above)))
        return lines

    def build_table(self):
        bench = self.bench
        lines = ["| framework | compile s per 100-test file | ours / framework | compiled once, s "
                 "| stripped binary B/test | ours / framework |", "|---|---|---|---|---|---|"]
        for framework in self.frameworks:
            once = ("-" if not bench.once[framework] else "{:.1f} ({})".format(median(bench.once[framework]),
                                                                                ONCE[framework]))
            compile_ratio = (spread(ratios(bench.compile["zuv"], bench.compile[framework]))
                             if self.has_ours and framework != "zuv" else "-")
            size_ratio = ("{:.2f}".format(bench.stripped["zuv"] / bench.stripped[framework])
                          if self.has_ours and framework != "zuv" else "-")
            lines.append("| {} | {} | {} | {} | {:,.0f} | {} |".format(
                SHORT[framework], spread(bench.compile[framework]), compile_ratio, once, bench.stripped[framework],
                size_ratio))
        return lines

    def compile_lines(self):
        """The header parse time and the helper module's compile CPU time, with the compile goals."""
        figures = self.bench.compile_bench
        frameworks = [framework for framework in self.frameworks if framework in figures["parse"]]
        has_ours = "zuv" in frameworks
        lines = ["| framework | header | parse s | parse CPU s | Boost headers | {} | helper module CPU s "
                 "| module wall s | module ours / framework |".format(" | ".join("<{}>".format(name) for name in
                                                                              WATCHED_HEADERS)),
                 "|---|---|---|---|---|{}---|---|---|".format("---|" * len(WATCHED_HEADERS))]
        for framework in frameworks:
            chain = figures["chain"][framework]
            module = figures["module_cpu"].get(framework, [])
            module_ratio = (spread(ratios(figures["module_cpu"]["zuv"], module))
                            if has_ours and framework != "zuv" and module else "-")
            lines.append("| {} | {} | {} | {} | {} | {} | {} | {} | {} |".format(
                SHORT[framework], COMPILE_HEADERS[framework], spread(figures["parse"][framework], digits=3),
                spread(figures["parse_cpu"][framework], digits=3), chain["boost"],
                " | ".join("yes" if name in chain["watched"] else "no" for name in WATCHED_HEADERS),
                spread(module, digits=1) if module else "-",
                spread(figures["module_wall"][framework], digits=1) if module else "-", module_ratio))
        if not has_ours:
            return lines
        goals = bench_goals.CompileGoals(figures)
        lines += ["", "- Goal, header: parse <= 0.15 s with no Boost, <sstream> or <iostream>: {} ({:.3f} s, {} "
                  "Boost headers, {}).".format(bench_goals.verdict(goals.header_met), goals.parse, goals.boost,
                                              goals.stream_words())]
        if goals.module is not None:
            lines.append("- Goal, helper module: <= 0.75 of doctest's compile CPU time: {} ({:.2f}).".format(
                bench_goals.verdict(goals.module_met), median(goals.module)))
        return lines

    def million_lines(self):
        lines = []
        for workload in WORKLOADS:
            huge = self.series("zuv", workload, "wall-file", HUGE)
            large = self.series("zuv", workload, "wall-file", LARGE)
            rss = ratios(self.series("zuv", workload, "rss", HUGE), self.series("zuv", workload, "rss", LARGE))
            lines.append("- {}: t(1M) {} ms; t(1M)/t(100k) = {}; RSS(1M)/RSS(100k) = {}".format(
                NAMES[workload], spread(huge, digits=0, scale=1e3), spread(ratios(huge, large)), spread(rss)))
        return lines

    def instance_lines(self):
        times = self.bench.instance
        load, instance = times["BM_AcquireLoadCall"], times["BM_InstanceOnceTheDriverExists"]
        return ["TestDriver::Instance on an existing driver, one thread (Google Benchmark, {} repetitions "
                "interleaved at random, pinned): {} ns a call; a local call that does one acquire load {} ns; "
                "ratio {}".format(len(load), spread(instance), spread(load), spread(ratios(instance, load)))]

    def compile_heading(self):
        figures = self.bench.compile_bench
        return ("Compile (g++ -O2 -std=c++17): the test header alone with -fsyntax-only, {} parses each on the pinned "
                "processor, median; the helper module, {} files of {} tests (fixtures, infos, checks with messages), "
                "each file compiled with -c, {} builds, the sum of the compilers' CPU time, median:".format(
                    len(next(iter(figures["parse"].values()))), figures["files"], figures["tests_per_file"],
                    figures["reps"]))

    def compile_text(self):
        """The compile benchmarks alone (run_benchmark.py --compile-only)."""
        return "\n".join(list(self.bench.header) + ["", self.compile_heading(), ""] + self.compile_lines() +
                         ["", "Total time of this run: {:.1f} min".format(self.bench.elapsed / 60)])

    def text(self):
        bench = self.bench
        args = bench.args
        out = list(bench.header)
        out += ["", "Median (first quartile–third quartile) over {} repetitions; every ratio is taken pair by "
                "pair, the two runs of a pair timed next to each other, and summarised after.".format(args.reps),
                "Counts (instructions, heap, output bytes, write calls): {} runs each; the largest difference "
                "between runs of one count: {:.3%}.".format(args.count_reps, self.count_spread()), ""]
        out += self.absolute_table() + [""]
        if self.has_ours:
            out += self.ratio_table() + [""]
        out += self.floor_table() + ["", "Build (one 100-test file compiled {} times, the framework's own sources "
                                     "{} times, on the pinned processor; stripped bytes (10k - 1k) / 9,000):".format(
                                         len(bench.compile[self.frameworks[0]]), args.once_reps), ""]
        out += self.build_table()
        if bench.compile_bench:
            out += ["", self.compile_heading(), ""] + self.compile_lines()
        if args.million and self.has_ours:
            out += ["", "zuvunittesting, 1,000,000 tests in one process, output to a file ({} repetitions; each "
                    "ratio against the 100k run of the same repetition):".format(args.reps)] + self.million_lines()
        if bench.instance:
            out += [""] + self.instance_lines()
        goals = bench_goals.goal_lines(self)
        if goals:
            out += ["", "The performance goals, each against the figures of this run:", ""] + goals
        out += ["", "Total time of this run: {:.1f} min".format(bench.elapsed / 60)]
        return "\n".join(out)
