"""Sizes and summaries that the benchmark's tables share: medians, quartiles, ratios pair by pair."""

import statistics

SMALL, MEDIUM, LARGE, HUGE = 1000, 10000, 100000, 1000000


def quartiles(values):
    values = sorted(values)
    if len(values) < 2:
        return values[0], values[0], values[0]
    q1, median, q3 = statistics.quantiles(values, n=4, method="inclusive")
    return q1, median, q3


def median(values):
    return statistics.median(values)


def spread(values, digits=2, scale=1.0):
    """'median (first quartile–third quartile)'."""
    q1, mid, q3 = (value * scale for value in quartiles(values))
    return "{0:,.{3}f} ({1:,.{3}f}–{2:,.{3}f})".format(mid, q1, q3, digits)


def ratios(ours, peer):
    return [a / b for a, b in zip(ours, peer) if b > 0]
