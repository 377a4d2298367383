#!/usr/bin/env python3
"""The link check catches each broken link: it runs on a small tree of pages whose links all hold
(anchors of punctuated, non-ASCII and repeated headings, links in code that are no links), then on
that tree with one fault planted at a time, and its whole output must name that fault and nothing else.

usage: check_doc_links_faults.py CHECKER WORK_DIR
"""
import os
import shutil
import subprocess
import sys

checker, work = sys.argv[1:3]

PAGES = {
    "README.md": """# Project

## Set-up: two commands

See [the index](docs/README.md), [the guide](docs/guide.md#größe-und-mass), [the changes](CHANGELOG.md)
[the notes](<docs/notes.md>) and [the folder](docs/ "a title"); [far away](https://example.org/missing.md) is not ours.
""",
    "CHANGELOG.md": "# Changelog\n\nBack to [the start](README.md#set-up-two-commands).\n",
    "docs/README.md": """# Index

- [Guide](guide.md)
- [Notes](notes.md#notes-1)
""",
    "docs/guide.md": """# Guide

## Größe und `Mass`

A code span is no link: `[x](missing.md)`, nor one that runs over a line: `see
[y](gone.md)`. Nor a block:

```
[z](missing.md)
## Not a heading
```

Up to [the top](#guide) and [the set-up](../README.md#set-up-two-commands); [a source](../src/a.cpp#L3).

[ref]: notes.md
""",
    "docs/notes.md": "# Notes\n\n## Notes\n\n## Notes\n",
    "src/a.cpp": "// A source file that a page links to.\n",
}


def tree(change=None):
    root = os.path.join(work, "links-tree")
    shutil.rmtree(root, ignore_errors=True)
    for name, text in PAGES.items():
        os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
        if change and name == change[0]:
            text = change[1](text)
        if text is not None:
            with open(os.path.join(root, name), "w", encoding="utf-8") as stream:
                stream.write(text)
    return root


def add(text):
    return lambda page: page + text


def replace(old, new):
    def change(page):
        assert old in page, old
        return page.replace(old, new)
    return change


# (page, its change, the checker's whole output)
CASES = [
    ("docs/guide.md", add("\nSee [the list](list.md).\n"),
     "docs/guide.md:17: the link 'list.md' leads to docs/list.md, which does not exist\n"),
    ("docs/guide.md", add("\nSee [it](notes.md#notes-3).\n"),
     "docs/guide.md:17: the link 'notes.md#notes-3': docs/notes.md has no heading whose anchor is 'notes-3'\n"),
    ("docs/guide.md", add("\nSee [it](#größe-und-maß).\n"),
     "docs/guide.md:17: the link '#größe-und-maß': docs/guide.md has no heading whose anchor is 'größe-und-maß'\n"),
    ("docs/guide.md", add("\nSee [it](#not-a-heading).\n"),
     "docs/guide.md:17: the link '#not-a-heading': docs/guide.md has no heading whose anchor is 'not-a-heading'\n"),
    ("docs/guide.md", replace("`see\n[y](gone.md)`.", "`see`\n[y](gone.md)."),
     "docs/guide.md:6: the link 'gone.md' leads to docs/gone.md, which does not exist\n"),
    ("docs/guide.md", replace("[ref]: notes.md", "[ref]: note.md"),
     "docs/guide.md:15: the link 'note.md' leads to docs/note.md, which does not exist\n"),
    ("CHANGELOG.md", add("[out](../../elsewhere.md)\n"),
     "CHANGELOG.md:4: the link '../../elsewhere.md' leads out of the repository\n"),
    ("README.md", add("[root](/docs/guide.md)\n"),
     "README.md:7: the link '/docs/guide.md' is an absolute path; a link between the pages is relative\n"),
    ("docs/README.md", replace("- [Guide](guide.md)\n", ""),
     "docs/README.md: no link to docs/guide.md (the index lists every page of docs/)\n"),
    ("docs/notes.md", lambda page: None,
     "README.md:6: the link 'docs/notes.md' leads to docs/notes.md, which does not exist\n"
     "docs/README.md:4: the link 'notes.md#notes-1' leads to docs/notes.md, which does not exist\n"
     "docs/guide.md:15: the link 'notes.md' leads to docs/notes.md, which does not exist\n"),
]


def run(root):
    result = subprocess.run([sys.executable, checker, root], capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


failures = []
status, output = run(tree())
if (status, output) != (0, "every relative link of README.md, CHANGELOG.md and docs/*.md resolves\n"):
    failures.append(f"the tree whose links all hold: status {status}, output:\n{output}")
for page, change, expected in CASES:
    status, output = run(tree((page, change)))
    if (status, output) != (1, expected):
        failures.append(f"{page}, planted fault; expected status 1 and\n{expected}got status {status} and\n{output}")
if failures:
    print("\n".join(failures))
    sys.exit(1)
print(f"the link check finds each of {len(CASES)} planted faults and nothing else")
