"""The facts of the sample runs (tests/reports/SampleRuns.cpp) that the report checks expect."""

FAILURE = ("Add(2, 2) == 5 (4 != 5); file: ExampleTests.cpp; line: 33; "
           "function: ZuvTest_Arithmetic_Overflow")


def awkward(replaced):
    """The awkward text of the sample: as the library holds it (replaced=False: only the unpaired
    surrogates became U+FFFD, which JSON keeps), or as an XML parser gives it back (replaced=True: the
    C0 controls as control pictures, U+FFFE and U+FFFF as U+FFFD)."""
    bell, esc, nul = ("\u2407", "\u241b", "\u2400") if replaced else ("\a", "\x1b", "\0")
    nonchars = "\ufffd\ufffd" if replaced else "\ufffe\uffff"
    return ("<&>\"' tab\t bell%s esc%s nonchars %s smile \U0001F600 lone \ufffd and \ufffd nul %s"
            % (bell, esc, nonchars, nul))


class Case:
    def __init__(self, run, path, suite, name, outcome, microseconds, failure="", trace=""):
        self.run, self.path, self.suite, self.name = run, path, suite, name
        self.outcome, self.microseconds, self.failure, self.trace = outcome, microseconds, failure, trace


def cases(replaced):
    """Every case of both runs in the order they ran."""
    return [
        Case(1, "root.Arithmetic.Addition", "Arithmetic", "Addition", "passed", 2),
        Case(1, "root.Arithmetic.Overflow", "Arithmetic", "Overflow", "failed", 67, FAILURE + "\r\n"),
        Case(1, "root.Containers.Parse 1.5", "Containers", "Parse 1.5", "skipped", 8, "needs the C locale\r\n"),
        Case(1, "root.Containers.Stack.Deep", "Containers.Stack", "Deep", "passed", 1000188,
             trace="    pushed 10000 values\r\n"),
        Case(1, "root.Containers.Clear", "Containers", "Clear", "passed", 4),
        Case(1, "root.Lonely", "root", "Lonely", "passed", 1),
        Case(1, "root.ZFinal.MissingResource", "ZFinal", "MissingResource", "error", 8, "class TestError!\r\n"),
        Case(2, "root.Arithmetic.Overflow", "Arithmetic", "Overflow", "failed", 70, FAILURE + "\r\n"),
        Case(2, "root.Text.Escapes", "Text", "Escapes", "unknownError", 12,
             "Unknown Error! " + awkward(replaced) + "\r\n", "trace " + awkward(replaced) + "\r\n"),
    ]


# selection, start time, total microseconds, terminated
RUNS = [
    ("", "2026-12-23T20:05:02.000123Z", 1000278, True),
    ("Arithmetic.Overflow Text", "2026-12-23T20:06:00.000000Z", 82, True),
]
