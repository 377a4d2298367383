#!/usr/bin/env python3
"""The layout check catches each broken rule: it runs on a copy of src/, console/, include/ and
platform/include/ with one fault planted at a time, and its whole output must name that fault and
nothing else.

usage: check_layout_rules.py CHECKER SOURCE_DIR WORK_DIR
"""
import os
import shutil
import subprocess
import sys

checker, source, work = sys.argv[1:4]
PARTS = ("src", "console", "include", "platform/include")


def fresh_copy():
    root = os.path.join(work, "layout-tree")
    shutil.rmtree(root, ignore_errors=True)
    for part in PARTS:
        shutil.copytree(os.path.join(source, part), os.path.join(root, part))
    return root


def append(path, line):
    """Adds a line at the end of a file of the copy; returns its line number."""
    def plant(root):
        full = os.path.join(root, path)
        with open(full, encoding="utf-8") as stream:
            number = stream.read().count("\n") + 1
        with open(full, "a", encoding="utf-8") as stream:
            stream.write(line + "\n")
        return number
    return plant


def create(path, text="// A planted file.\n"):
    def plant(root):
        os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
        with open(os.path.join(root, path), "w", encoding="utf-8") as stream:
            stream.write(text)
        return 0
    return plant


def guarded(name):
    """The text of a planted header with a guard of the given name."""
    return f"// A planted header.\n#ifndef {name}\n#define {name}\n#endif\n"


def replace(path, old, new):
    def plant(root):
        full = os.path.join(root, path)
        with open(full, encoding="utf-8") as stream:
            text = stream.read()
        assert old in text, f"{path} no longer holds {old!r}"
        with open(full, "w", encoding="utf-8") as stream:
            stream.write(text.replace(old, new))
        return 0
    return plant


# (what is planted, the checker's whole output; {line} is the planted line's number)
CASES = [
    (append("src/run/TestRunner.cpp", '#include "checks/CheckReport.h"'),
     "src/run/TestRunner.cpp:{line}: src/run/ may not include src/checks/ (checks/CheckReport.h)"),
    (append("src/tree/TestTree.cpp", '#include "selection/TestFilter.h"'),
     "src/tree/TestTree.cpp:{line}: src/tree/ may not include src/selection/ (selection/TestFilter.h)"),
    (append("console/output/OutputFiles.cpp", '#include "session/ConsoleSession.h"'),
     "console/output/OutputFiles.cpp:{line}: console/output/ may not include console/session/ "
     "(session/ConsoleSession.h)"),
    (append("src/run/Timing.cpp", '#include "Timing.h"'),
     'src/run/Timing.cpp:{line}: "Timing.h" is no header of src/: name it by its path from src/'),
    (append("console/session/ConsoleSession.cpp", '#include "run/Timing.h"'),
     'console/session/ConsoleSession.cpp:{line}: "run/Timing.h" is no header of console/: '
     "name it by its path from console/"),
    (append("src/tree/TestTree.cpp", '#include "zuvunittesting/TestTree.h"'),
     'src/tree/TestTree.cpp:{line}: "zuvunittesting/TestTree.h" is a public header: '
     "include it as <zuvunittesting/TestTree.h>"),
    (append("console/signals/Signals.cpp", '#include "zuvcore/Console.h"'),
     'console/signals/Signals.cpp:{line}: "zuvcore/Console.h" is a public header: '
     "include it as <zuvcore/Console.h>"),
    (append("src/commands/ResultCommands.cpp", "#include <run/Timing.h>"),
     'src/commands/ResultCommands.cpp:{line}: <run/Timing.h> is a private header: include it as "run/Timing.h"'),
    (append("include/zuvunittesting/Check.h", '#include "zuvunittesting/TestTree.h"'),
     'include/zuvunittesting/Check.h:{line}: "zuvunittesting/TestTree.h": include it as <zuvunittesting/TestTree.h>'),
    (create("src/run/TestDriver.h", guarded("ZUVUNITTESTING_SRC_RUN_TESTDRIVER_H")),
     "src/run/TestDriver.h: has the name of include/zuvunittesting/TestDriver.h"),
    (create("src/results/Timing.h", guarded("ZUVUNITTESTING_SRC_RESULTS_TIMING_H")),
     "src/run/Timing.h: has the name of src/results/Timing.h"),
    (create("console/modules/Options.h", guarded("ZUVCONSOLE_MODULES_OPTIONS_H")),
     "console/modules/Options.h: has the name of console/invocation/Options.h"),
    (create("src/Loose.cpp"),
     "src/Loose.cpp: lies outside the folders of src/ (each file goes in the folder of its concern)"),
    (create("console/Loose.h", guarded("ZUVCONSOLE_LOOSE_H")),
     "console/Loose.h: lies outside the folders of console/ (each file goes in the folder of its concern)"),
    (create("src/extra/Extra.cpp"),
     "src/extra/README.md: missing (each folder says what it holds and what it may include)"),
    (replace("src/text/README.md", "May include: nothing.", "Holds no rule."),
     "src/text/README.md: no line 'May include: ...' (the folders, or 'nothing')"),
    (replace("console/signals/README.md", "May include: `session`, `output`.", "May include: `session`, `output`, `gathering`."),
     "console/signals/README.md: may include 'gathering', which is no folder of console/"),
    # A guard copied with a file from another folder: right in its old place, wrong here.
    (replace("src/run/Timing.h", "ZUVUNITTESTING_SRC_RUN_TIMING_H", "ZUVUNITTESTING_SRC_TIMING_H"),
     "src/run/Timing.h: guard ZUVUNITTESTING_SRC_TIMING_H: name it ZUVUNITTESTING_SRC_RUN_TIMING_H"),
    (replace("console/output/OutputFiles.h", "#define ZUVCONSOLE_OUTPUT_OUTPUTFILES_H", "#define ZUVCONSOLE_OUTPUTFILES_H"),
     "console/output/OutputFiles.h: no guard (#ifndef ZUVCONSOLE_OUTPUT_OUTPUTFILES_H and "
     "#define ZUVCONSOLE_OUTPUT_OUTPUTFILES_H)"),
    (replace("include/zuvunittesting/TestDriver.h", "ZUVUNITTESTING_TESTDRIVER_H", "ZUVUNITTESTING_DRIVER_H"),
     "include/zuvunittesting/TestDriver.h: guard ZUVUNITTESTING_DRIVER_H: name it ZUVUNITTESTING_TESTDRIVER_H"),
    (create("platform/include/zuvcore/Planted.h", "// A planted header.\n#pragma once\n"),
     "platform/include/zuvcore/Planted.h: no guard (#ifndef ZUVCORE_PLANTED_H and #define ZUVCORE_PLANTED_H)"),
]


def run(root):
    done = subprocess.run([sys.executable, checker, root], capture_output=True, text=True, timeout=60)
    return done.returncode, done.stdout


failures = 0
status, output = run(fresh_copy())
if (status, output) != (0, ""):
    print(f"the unchanged tree fails the check ({status}):\n{output}")
    failures += 1
for plant, expected in CASES:
    root = fresh_copy()
    line = plant(root)
    expected = expected.format(line=line) + "\n"
    status, output = run(root)
    if (status, output) != (1, expected):
        print(f"planted fault: expected status 1 and\n{expected}got status {status} and\n{output}")
        failures += 1
shutil.rmtree(os.path.join(work, "layout-tree"), ignore_errors=True)
sys.exit(1 if failures else 0)
