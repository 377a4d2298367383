#!/usr/bin/env python3
"""The links of the README, the changelog and the docs pages: every relative link leads to a file or
folder of the repository, every anchor to a heading of the page it names, and the docs index
(docs/README.md) and the README link to every page of docs/. Prints one line per broken link and ends
with 1; prints one line and ends with 0 when all hold.

usage: check_doc_links.py ROOT
"""
import glob
import os
import re
import sys
import urllib.parse

FENCE = re.compile(r"^\s*(```|~~~)")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")
CODE_SPAN = re.compile(r"(`+)(.+?)\1", re.S)
INLINE_LINK = re.compile(r"\]\(\s*(<[^>\n]*>|[^)\s]+)(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^ {0,3}\[[^\]]+\]:\s*(\S+)", re.M)
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:|^//")


def pages(root):
    names = ["README.md", "CHANGELOG.md"] + sorted(
        os.path.relpath(path, root) for path in glob.glob(os.path.join(root, "docs", "*.md")))
    return [name for name in names if os.path.isfile(os.path.join(root, name))]


def paragraphs(text):
    """Yields (first line number, text) of each run of lines outside fenced code, split at blank lines."""
    block, start, inside = [], 0, False
    for number, line in enumerate(text.split("\n"), 1):
        if FENCE.match(line):
            inside = not inside
            line = ""
        if inside or not line.strip():
            if block:
                yield start, "\n".join(block)
            block = []
            continue
        if not block:
            start = number
        block.append(line)
    if block:
        yield start, "\n".join(block)


def anchor_of(heading, seen):
    # GitHub's rule: the text without its Markdown, lower case, without punctuation, spaces as "-";
    # a heading met again gets "-1", "-2", ... after it.
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading).strip().lower()
    slug = re.sub(r"[^\w\- ]", "", text).replace(" ", "-")
    count = seen.get(slug, 0)
    seen[slug] = count + 1
    return slug if count == 0 else f"{slug}-{count}"


def anchors(path):
    with open(path, encoding="utf-8") as stream:
        text = stream.read()
    seen, found, inside = {}, set(), False
    for line in text.split("\n"):
        if FENCE.match(line):
            inside = not inside
        elif not inside and HEADING.match(line):
            found.add(anchor_of(HEADING.match(line).group(1), seen))
    return found


def links(text):
    """Yields (line number, target) of every link outside code."""
    for start, paragraph in paragraphs(text):
        # A code span keeps its place (and its line breaks) but loses the brackets a link needs.
        plain = CODE_SPAN.sub(lambda match: re.sub(r"[^\n]", " ", match.group(0)), paragraph)
        for pattern in (INLINE_LINK, REFERENCE):
            for match in pattern.finditer(plain):
                target = match.group(1)
                if target.startswith("<"):
                    target = target[1:-1]
                yield start + plain.count("\n", 0, match.start()), target


def check(root):
    root = os.path.realpath(root)
    faults, targets = [], {}
    for page in pages(root):
        with open(os.path.join(root, page), encoding="utf-8") as stream:
            text = stream.read()
        for line, target in links(text):
            if SCHEME.match(target):
                continue
            where = f"{page}:{line}: the link '{target}'"
            path, _, anchor = target.partition("#")
            path = urllib.parse.unquote(path)
            if path.startswith("/"):
                faults.append(f"{where} is an absolute path; a link between the pages is relative")
                continue
            full = os.path.normpath(os.path.join(root, os.path.dirname(page), path)) if path else \
                os.path.join(root, page)
            shown = os.path.relpath(full, root)
            if shown == ".." or shown.startswith(".." + os.sep):
                faults.append(f"{where} leads out of the repository")
                continue
            if not os.path.exists(full):
                faults.append(f"{where} leads to {shown}, which does not exist")
                continue
            targets.setdefault(page, set()).add(shown)
            if anchor and full.endswith(".md") and os.path.isfile(full) and anchor not in anchors(full):
                faults.append(f"{where}: {shown} has no heading whose anchor is '{anchor}'")
    for index in ("docs/README.md", "README.md"):
        for page in pages(root):
            if page.startswith("docs" + os.sep) and page != os.path.join("docs", "README.md") and \
                    page not in targets.get(index, set()):
                faults.append(f"{index}: no link to {page} (the index lists every page of docs/)")
    return faults


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    faults = check(sys.argv[1])
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print("every relative link of README.md, CHANGELOG.md and docs/*.md resolves")
    return 0


if __name__ == "__main__":
    sys.exit(main())
