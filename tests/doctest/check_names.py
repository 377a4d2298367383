#!/usr/bin/python3
"""doctest case names with spaces, dots, brackets, wildcard characters and text beyond ASCII, selected
exactly from zuvconsole: a table of commands, each with the whole list of cases that it must run.

usage: check_names.py CONSOLE MODULE
"""
import subprocess
import sys


def escaped(path):
    """A test.filter pattern that selects exactly this path: every wildcard and separator escaped."""
    return "".join("\\" + c if c in "*?:-\\[" else c for c in path)


# the command, and the cases it runs, in order
CASES = [
    # test.run takes a path prefix as it is typed, spaces included: the case and its longer sibling.
    ("test.run names.with spaces in it", ["names.with spaces in it", "names.with spaces in it too"]),
    # A pattern without a wildcard is one path exactly.
    ("test.filter names.with spaces in it", ["names.with spaces in it"]),
    ("test.filter " + escaped("names.brackets [x] and (y) and {z}"), ["names.brackets [x] and (y) and {z}"]),
    # Only a pattern that begins with "[" is a tag term: a bracket inside needs no backslash.
    ("test.filter names.brackets [x] and (y) and {z}", ["names.brackets [x] and (y) and {z}"]),
    ("test.run names.brackets [x]", ["names.brackets [x] and (y) and {z}"]),
    ("test.filter " + escaped("names.wildcards * and ? and : and -"), ["names.wildcards * and ? and : and -"]),
    # Dots in doctest's names are '_' in ours: '.' separates the suite from the case.
    ("test.filter names.version 1_2_3 works", ["names.version 1_2_3 works"]),
    ("test.filter suite_with_dots.inner_case", ["suite_with_dots.inner_case"]),
    ("test.run Größe", []),
    ("test.filter names.Größe und Maß", ["names.Größe und Maß"]),
    ("test.filter names.GRÖSSE*", []),
    ("test.filter " + escaped("Grüße [de].Hallo Welt"), ["Grüße [de].Hallo Welt"]),
    ("test.run Grüße [de]", ["Grüße [de].Hallo Welt"]),
    # Leading and trailing spaces are part of the name and of the argument.
    ("test.filter names.  leading and trailing  ", ["names.  leading and trailing  "]),
    ("test.filter names.  leading and trailing", []),
]


def main():
    console, module = sys.argv[1:3]
    failed = 0
    for command, expected in CASES:
        run = subprocess.run([console, "--allow-empty", "-c", command, module], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, timeout=30, check=False)
        lines = run.stdout.decode("utf-8").split("\r\n")
        ran = [line[len("Running: "):] for line in lines if line.startswith("Running: ")]
        if ran != expected:
            failed += 1
            print("FAILED: %r ran %r, expected %r" % (command, ran, expected))
        else:
            print("ok: %r" % command)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
