#!/usr/bin/python3
"""Makes the README's pictures with headless Chromium, as the HTML report's test opens it: the HTML report
of the example module (docs/images/html-report.png, its first failed test opened) and the terminal view
(docs/images/terminal-view.png: the console's coloured output rendered as HTML in terminal colours).

usage: scripts/make-screenshots.py [BUILD_DIR]   (default build/gcc; run from the repository's root)
"""
import html
import os
import re
import shutil
import subprocess
import sys
import tempfile

COLOURS = {"0": None, "1": "bold", "31": "#f14c4c", "32": "#23d18b", "33": "#e5e510", "1;31": "bold #f14c4c"}
OPEN_FIRST_FAILURE = ("<script>document.querySelector('.test.failed summary').click();</script></body>")


def ansi_to_html(text):
    """The text with its SGR sequences as spans; everything else escaped."""
    out, style = [], None
    for part in re.split(r"(\x1b\[[0-9;]*m)", text):
        match = re.fullmatch(r"\x1b\[([0-9;]*)m", part)
        if match:
            if style is not None:
                out.append("</span>")
            style = COLOURS.get(match.group(1))
            if style is not None:
                weight = "font-weight:bold;" if "bold" in style else ""
                colour = style.replace("bold", "").strip()
                out.append(f'<span style="{weight}{"color:" + colour if colour else ""}">')
        else:
            out.append(html.escape(part))
    if style is not None:
        out.append("</span>")
    return "".join(out)


def run(console, module, options):
    result = subprocess.run([console, *options, module], capture_output=True, check=False)
    return result.stdout.decode("utf-8").replace("\r\n", "\n")


def screenshot(chromium, page, picture, size):
    subprocess.run([chromium, "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                    f"--window-size={size}", f"--user-data-dir={page}.profile", f"--screenshot={picture}",
                    "file://" + page], check=True, capture_output=True, timeout=120)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/gcc"
    console = os.path.join(build, "console/zuvconsole")
    module = os.path.join(build, "examples/libexample_tests.so")
    chromium = shutil.which("chromium")
    if chromium is None:
        sys.exit("make-screenshots: chromium is not installed (scripts/install-deps.sh installs it)")
    os.makedirs("docs/images", exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        report = os.path.join(work, "report.html")
        run(console, module, ["--report", "html:" + report, "-c", "test.run"])
        with open(report, encoding="utf-8") as page:
            text = page.read().replace("</body>", OPEN_FIRST_FAILURE, 1)
        with open(report, "w", encoding="utf-8") as page:
            page.write(text)
        screenshot(chromium, report, os.path.abspath("docs/images/html-report.png"), "1000,820")

        session = ""
        for options in (["--color", "always", "--locations", "-c", "test.run Arithmetic"],
                        ["--color", "always", "--brief", "-c", "test.run"]):
            shown = " ".join(f'"{word}"' if " " in word else word for word in options)
            session += ("\n" if session else "") + f"$ zuvconsole {shown} libexample_tests.so\n" + run(console, module, options)
        terminal = os.path.join(work, "terminal.html")
        with open(terminal, "w", encoding="utf-8") as page:
            page.write("<!DOCTYPE html><meta charset='utf-8'><body style='margin:0;background:#1e1e1e'>"
                       "<pre style='margin:0;padding:14px 16px;color:#cccccc;"
                       "font:13px/1.35 \"DejaVu Sans Mono\",monospace'>" + ansi_to_html(session) + "</pre>")
        screenshot(chromium, terminal, os.path.abspath("docs/images/terminal-view.png"), "1400,965")


if __name__ == "__main__":
    main()
