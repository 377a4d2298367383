"""The performance goals, each checked against the figures of one run of the benchmark.

Every row names the goal, the measured figure (median, with the inter-quartile range where it is
timed) and whether the goal is met. The ratios are ours over GoogleTest's, formed as in the other
tables: pair by pair for timed figures, from the medians of the counting runs for counts.
"""

from bench_stats import HUGE, LARGE, median, ratios, spread


def verdict(met):
    return "met" if met else "not met"


def runtime_rows(report):
    rows = []
    if "gtest" not in report.peers or not report.bench.series:
        return rows

    def timed_ratio(workload, metric="wall-file"):
        return ratios(report.per_test("zuv", workload, metric), report.per_test("gtest", workload, metric))

    def counted_ratio(workload, figure):
        ours = median(report.count_per_test("zuv", workload, figure))
        peer = median(report.count_per_test("gtest", workload, figure))
        return ours, peer, ours / peer

    for metric, target in (("wall-pipe", "into a pipe (CI, CTest, tee)"), ("wall-file", "to a file opened with >"),
                           ("wall-append", "to a file opened with >>")):
        run = timed_ratio("pass", metric)
        rows.append(("verbose run of passing tests {}: time per test ≤ 0.35 of GoogleTest's".format(target),
                     spread(run), verdict(median(run) <= 0.35)))
    null = timed_ratio("pass", "wall-null")
    rows.append(("the same to /dev/null (for comparison)", spread(null), verdict(median(null) <= 0.35)))
    listing = ratios(report.series("zuv", "list", "wall-file", LARGE), report.series("gtest", "list", "wall-file", LARGE))
    rows.append(("listing of 100,000 tests to a file: faster than GoogleTest's (t(100k) ratio < 1)",
                 spread(listing), verdict(median(listing) < 1.0)))
    ours, peer, ratio = counted_ratio("pass", "heap")
    rows.append(("peak heap per passing test ≤ GoogleTest's (records and last run kept)",
                 "{:,.0f} B against {:,.0f} B: {:.2f}".format(ours, peer, ratio), verdict(ratio <= 1.0)))
    for workload, name in (("pass", "passing"), ("fail", "10 %-failing")):
        ours, peer, ratio = counted_ratio(workload, "ir")
        rows.append(("instructions per test, {} run: ≤ 0.30 of GoogleTest's".format(name),
                     "{:,.0f} against {:,.0f}: {:.2f}".format(ours, peer, ratio), verdict(ratio <= 0.30)))
    if report.bench.args.million:
        for workload, name in (("pass", "run"), ("fail", "10 %-failing run"), ("list", "listing")):
            huge = report.series("zuv", workload, "wall-file", HUGE)
            large = report.series("zuv", workload, "wall-file", LARGE)
            time_ratio = median(ratios(huge, large))
            rss_ratio = median(ratios(report.series("zuv", workload, "rss", HUGE),
                                      report.series("zuv", workload, "rss", LARGE)))
            rows.append(("1,000,000 tests, {}: time and RSS ≤ 11 × of 100,000".format(name),
                         "time {:.2f}, RSS {:.2f}".format(time_ratio, rss_ratio),
                         verdict(time_ratio <= 11 and rss_ratio <= 11)))
    return rows


class CompileGoals:
    """What the compile figures say of the two compile goals; module is None without doctest's figures."""

    def __init__(self, figures):
        ours = figures["chain"]["zuv"]
        self.parse = median(figures["parse"]["zuv"])
        self.boost = ours["boost"]
        self.clean = self.boost == 0 and "sstream" not in ours["watched"] and "iostream" not in ours["watched"]
        self.header_met = self.parse <= 0.15 and self.clean
        self.module = (ratios(figures["module_cpu"]["zuv"], figures["module_cpu"]["doctest"])
                       if "doctest" in figures["module_cpu"] else None)
        self.module_met = self.module is not None and median(self.module) <= 0.75

    def stream_words(self):
        return "neither stream header" if self.clean else "a stream header"


def compile_rows(report):
    figures = report.bench.compile_bench
    if not figures or "zuv" not in figures.get("parse", {}):
        return []
    goals = CompileGoals(figures)
    rows = [("the test header parses in ≤ 0.15 s and pulls in no Boost, <sstream> or <iostream>",
             "{:.3f} s, {} Boost headers, {}".format(goals.parse, goals.boost, goals.stream_words()),
             verdict(goals.header_met))]
    if goals.module is not None:
        rows.append(("a module of 10,000 tests in 100 files with the helpers compiles in ≤ 0.75 of doctest's CPU time",
                     spread(goals.module), verdict(goals.module_met)))
    return rows


def goal_lines(report, extra_rows=()):
    rows = runtime_rows(report) + compile_rows(report) + list(extra_rows)
    if not rows:
        return []
    lines = ["| goal | measured | verdict |", "|---|---|---|"]
    lines += ["| {} | {} | {} |".format(goal, figure, met) for goal, figure, met in rows]
    return lines
