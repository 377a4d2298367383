#!/usr/bin/env python3
"""The layout rules of src/, console/ and include/: folders include only the folders their README allows,
no two files of the library share a name, our own headers are included one way, and each header's guard
is derived from its path.

usage: check-layout.py [ROOT]   (ROOT: the project's folder, by default this script's parent's parent)
Prints one line per broken rule, "path:line: what is wrong", and exits 1 if there is any.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# "May include: `tree`, `text`." or "May include: nothing."
ALLOWED = re.compile(r"^May include:\s*(.*?)\.?\s*$", re.M)
SOURCES = (".cpp", ".h")
# The only sources outside a folder: the console's main.cpp, which wires the folders together.
ROOT_FILES = {"console": ("main.cpp",)}


def files_under(folder):
    for directory, subfolders, names in os.walk(folder):
        subfolders.sort()
        for name in sorted(names):
            yield os.path.join(directory, name)


def folder_rules(root, part, problems):
    """The folders of src/ or console/ and, for each, the set of folders it may include."""
    rules = {}
    base = os.path.join(root, part)
    folders = sorted(name for name in os.listdir(base) if os.path.isdir(os.path.join(base, name)))
    for name in folders:
        readme = os.path.join(part, name, "README.md")
        try:
            with open(os.path.join(root, readme), encoding="utf-8") as stream:
                found = ALLOWED.search(stream.read())
        except FileNotFoundError:
            problems.append(f"{readme}: missing (each folder says what it holds and what it may include)")
            continue
        if not found:
            problems.append(f"{readme}: no line 'May include: ...' (the folders, or 'nothing')")
            continue
        text = found.group(1).strip()
        allowed = set() if text == "nothing" else {word.strip(" `") for word in text.split(",")}
        rules[name] = allowed | {name}
    for name, allowed in rules.items():
        for unknown in sorted(allowed - set(folders)):
            problems.append(f"{part}/{name}/README.md: may include '{unknown}', which is no folder of {part}/")
    return rules


def check_includes(root, part, rules, problems):
    """Every include of a file under part/ (src or console): its style, and the folder rule."""
    private = {}
    for path in files_under(os.path.join(root, part)):
        if path.endswith(".h"):
            private[os.path.relpath(path, os.path.join(root, part))] = path
    for path in files_under(os.path.join(root, part)):
        if not path.endswith(SOURCES):
            continue
        relative = os.path.relpath(path, root)
        inner = os.path.relpath(path, os.path.join(root, part))
        folder = inner.split("/")[0] if "/" in inner else None
        if folder is None and inner not in ROOT_FILES.get(part, ()):
            problems.append(
                f"{relative}: lies outside the folders of {part}/ (each file goes in the folder of its concern)")
        with open(path, encoding="utf-8") as stream:
            lines = stream.read().split("\n")
        for number, line in enumerate(lines, 1):
            found = INCLUDE.match(line)
            if not found:
                continue
            where = f"{relative}:{number}"
            bracket, name = found.groups()
            if name.startswith(("zuvunittesting/", "zuvcore/")):
                if bracket == '"':
                    problems.append(f'{where}: "{name}" is a public header: include it as <{name}>')
                continue
            if bracket == "<":
                if name in private:
                    problems.append(f'{where}: <{name}> is a private header: include it as "{name}"')
                continue
            if name not in private:
                problems.append(f'{where}: "{name}" is no header of {part}/: name it by its path from {part}/')
                continue
            target = name.split("/")[0] if "/" in name else None
            if target is None:
                problems.append(f'{where}: "{name}" lies outside the folders of {part}/')
            elif folder is None:
                pass  # the root (console/main.cpp) only wires the folders together
            elif folder not in rules:
                pass  # reported as a folder without a README
            elif target not in rules[folder]:
                problems.append(f"{where}: {part}/{folder}/ may not include {part}/{target}/ ({name})")


def check_public_includes(root, problems):
    """The public headers include each other as users do, <zuvunittesting/...>."""
    for path in files_under(os.path.join(root, "include")):
        if not path.endswith(SOURCES):
            continue
        with open(path, encoding="utf-8") as stream:
            for number, line in enumerate(stream.read().split("\n"), 1):
                found = INCLUDE.match(line)
                if found and found.group(1) == '"':
                    name = found.group(2)
                    problems.append(f'{os.path.relpath(path, root)}:{number}: "{name}": include it as <{name}>')


def check_names(root, parts, problems):
    """No two files of one name among the given folders (a header found by its name is the one meant)."""
    seen = {}
    for part in parts:
        for path in files_under(os.path.join(root, part)):
            name = os.path.basename(path)
            if name == "README.md" or name == "CMakeLists.txt":
                continue
            relative = os.path.relpath(path, root)
            if name in seen:
                problems.append(f"{relative}: has the name of {seen[name]}")
            else:
                seen[name] = relative


GUARD = re.compile(r"^#ifndef (\w+)\n#define (\w+)$", re.M)
# Where headers live, and the first words of their guards: the rest is the folders below, then the name.
GUARDED = (("src", "ZUVUNITTESTING_SRC"), ("console", "ZUVCONSOLE"),
           ("include/zuvunittesting", "ZUVUNITTESTING"), ("include/frontends", "ZUVUNITTESTING_FRONTENDS"),
           ("platform/include/zuvcore", "ZUVCORE"))


def check_guards(root, problems):
    """Each header opens its guard with a name made from its path (src/run/TestRunner.h:
    ZUVUNITTESTING_SRC_RUN_TESTRUNNER_H), so that two headers can never share a guard by accident."""
    for part, prefix in GUARDED:
        base = os.path.join(root, part)
        if not os.path.isdir(base):
            continue
        for path in files_under(base):
            if not path.endswith(".h"):
                continue
            inner = os.path.splitext(os.path.relpath(path, base))[0]
            # A front end keeps its framework's file names ("gmock-matchers.h"); a guard cannot hold "-".
            expected = "_".join([prefix] + inner.split("/")).upper().replace("-", "_") + "_H"
            with open(path, encoding="utf-8") as stream:
                found = GUARD.search(stream.read())
            relative = os.path.relpath(path, root)
            if not found or found.group(1) != found.group(2):
                problems.append(f"{relative}: no guard (#ifndef {expected} and #define {expected})")
            elif found.group(1) != expected:
                problems.append(f"{relative}: guard {found.group(1)}: name it {expected}")


def main(arguments):
    root = arguments[1] if len(arguments) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = []
    for part in ("src", "console"):
        rules = folder_rules(root, part, problems)
        check_includes(root, part, rules, problems)
    check_public_includes(root, problems)
    check_guards(root, problems)
    check_names(root, ("include/zuvunittesting", "src"), problems)
    check_names(root, ("console",), problems)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
