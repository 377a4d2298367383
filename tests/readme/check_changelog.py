#!/usr/bin/env python3
"""CHANGELOG.md in the Keep a Changelog form, with the package's versions: "# Changelog", then
"## [Unreleased]" and "## [X.Y.Z] - YYYY-MM-DD" sections, newest first, each of "### Added", "Changed",
"Deprecated", "Removed", "Fixed" or "Security" parts; the newest version is the project VERSION of
CMakeLists.txt. Prints one line per fault and ends with 1, or one line and 0.

usage: check_changelog.py ROOT
"""
import os
import re
import sys

VERSION_HEADING = re.compile(r"^## \[(\d+)\.(\d+)\.(\d+)\] - (\d{4})-(\d\d)-(\d\d)$")
PARTS = {"Added", "Changed", "Deprecated", "Removed", "Fixed", "Security"}


def main():
    root = sys.argv[1]
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as cmake:
        match = re.search(r"project\(\s*zuvunittesting\s+VERSION\s+(\d+)\.(\d+)\.(\d+)", cmake.read())
    package = tuple(int(part) for part in match.groups())
    with open(os.path.join(root, "CHANGELOG.md"), encoding="utf-8") as changelog:
        lines = changelog.read().split("\n")
    faults = []
    if lines[0] != "# Changelog":
        faults.append("CHANGELOG.md:1: the title is not \"# Changelog\"")
    versions = []
    sections = 0
    for number, line in enumerate(lines, 1):
        if line.startswith("## "):
            sections += 1
            heading = VERSION_HEADING.match(line)
            if line == "## [Unreleased]":
                if sections != 1:
                    faults.append("CHANGELOG.md:%d: [Unreleased] is not the first section" % number)
            elif heading:
                versions.append((number, tuple(int(part) for part in heading.groups()[:3])))
            else:
                faults.append("CHANGELOG.md:%d: a section that is neither [Unreleased] nor "
                              "[X.Y.Z] - YYYY-MM-DD: %s" % (number, line))
        elif line.startswith("### ") and line[4:] not in PARTS:
            faults.append("CHANGELOG.md:%d: %r is not one of %s" % (number, line[4:], ", ".join(sorted(PARTS))))
    for (_, newer), (number, older) in zip(versions, versions[1:]):
        if older >= newer:
            faults.append("CHANGELOG.md:%d: the versions are not newest first" % number)
    if not versions:
        faults.append("CHANGELOG.md: no released version")
    elif versions[0][1] != package:
        faults.append("CHANGELOG.md:%d: the newest version is %s, the package's %s" % (
            versions[0][0], ".".join(map(str, versions[0][1])), ".".join(map(str, package))))
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print("CHANGELOG.md has the Keep a Changelog form and the package's version")
    return 0


if __name__ == "__main__":
    sys.exit(main())
