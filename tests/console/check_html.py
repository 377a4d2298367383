#!/usr/bin/python3
"""The reports' places and the HTML report in a browser. One run of the view module with --report for
every format and a test.report list: the JUnit and JSON reports carry each case's file and line, the
list holds every case (compared whole), and the HTML page loads nothing from elsewhere. Then the page
in headless Chromium: the counts, a failure's text shown only after a click on its test, the filter box,
the sorting by time and no script errors, read back from the DOM after a scripted click (--dump-dom).
With scripts off the page is what it holds as written: every text in <details> elements and the
controls hidden by its style, which the parse of the file checks. Without chromium the browser part is skipped
(status 77).

usage: check_html.py CONSOLE MODULE WORK_DIR JSON_SCHEMA
"""
import html.parser
import json
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

from jsonschema import Draft202012Validator

FILE = "tests/console/ViewModule.cpp"
LINES = {"Slow": 7, "Passes": 11, "Skips": 15, "Fails": 19}
FAILURE = "2 + 2 == 5 (4 != 5); file: tests/console/ViewModule.cpp; line: 20; function: View.Fails"

# Run after the page's own script: a click on the failed test, the filter, the sort; the findings go
# into the page as JSON for --dump-dom to carry out.
PROBE = """<script>
(function () {
  var found = {errors: window.zuvErrors};
  var fails = document.querySelector('.test[data-path="root.View.Fails"]');
  var failure = fails.querySelector('pre.failure');
  var details = fails.querySelector('details');
  found.hiddenBefore = !details.open && !failure.checkVisibility();
  fails.querySelector('summary').click();
  found.shownAfter = details.open && failure.checkVisibility();
  found.failureText = failure.innerText;
  found.totals = document.getElementById('totals').innerText;
  found.controls = getComputedStyle(document.querySelector('.controls')).display;
  var filter = document.getElementById('filter');
  filter.value = 'skip';
  filter.dispatchEvent(new Event('input'));
  found.filtered = Array.prototype.map.call(document.querySelectorAll('.test:not(.hidden)'),
      function (test) { return test.getAttribute('data-path'); });
  filter.value = '';
  filter.dispatchEvent(new Event('input'));
  document.getElementById('sort').click();
  found.sorted = Array.prototype.map.call(document.querySelectorAll('.test'),
      function (test) { return Number(test.getAttribute('data-us')); });
  found.sortLabel = document.getElementById('sort').textContent;
  var out = document.createElement('pre');
  out.id = 'probe';
  out.textContent = JSON.stringify(found);
  document.body.appendChild(out);
})();
</script>"""
CATCH = "<script>window.zuvErrors = []; window.onerror = function (m) { window.zuvErrors.push(String(m)); };</script>"


class Resources(html.parser.HTMLParser):
    """Every attribute that could load something, and the texts of the page."""

    def __init__(self):
        super().__init__()
        self.loads = []
        self.text = ""

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name in ("src", "href", "srcset", "action") or "url(" in (value or ""):
                self.loads.append((tag, name, value))

    def handle_data(self, data):
        self.text += data


def browser():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


def dump(chromium, path, *options):
    result = subprocess.run([chromium, "--headless", "--no-sandbox", "--disable-gpu", "--enable-logging=stderr",
                             "--user-data-dir=" + path + ".profile", *options, "--dump-dom", "file://" + path],
                            capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        raise AssertionError(f"chromium failed ({result.returncode}): {result.stderr}")
    return result


def main():
    console, module, work, schema_path = sys.argv[1:5]
    paths = {kind: os.path.join(work, "view-report." + kind) for kind in ("xml", "json", "html", "list")}
    run = subprocess.run([console, "--report", "junit:" + paths["xml"], "--report", "json:" + paths["json"],
                          "--report", "html:" + paths["html"], "-c", "test.run",
                          "-c", "test.report list " + paths["list"], module], capture_output=True, timeout=60)
    if run.returncode != 1:
        raise AssertionError(f"status {run.returncode}: {run.stderr!r}")

    places = {case.get("name"): (case.get("file"), case.get("line"))
              for case in ElementTree.parse(paths["xml"]).getroot().iter("testcase")}
    if places != {name: (FILE, str(line)) for name, line in LINES.items()}:
        raise AssertionError(f"JUnit places: {places}")
    with open(paths["json"], encoding="utf-8") as report, open(schema_path, encoding="utf-8") as schema:
        document = json.load(report)
        Draft202012Validator(json.load(schema)).validate(document)
    places = {test["name"]: (test["file"], test["line"]) for test in document["runs"][0]["tests"]}
    if places != {name: (FILE, line) for name, line in LINES.items()}:
        raise AssertionError(f"JSON places: {places}")
    with open(paths["list"], encoding="utf-8") as listing:
        listed = json.load(listing)
    expected = {"schemaVersion": 1, "tests": [
        {"path": "root.View." + name, "suite": "View", "name": name, "file": FILE, "line": line, "tags": [],
         "disabled": False} for name, line in LINES.items()]}
    if listed != expected:
        raise AssertionError(f"test.report list: {listed}\nnot\n{expected}")

    with open(paths["html"], encoding="utf-8") as page:
        text = page.read()
    parser = Resources()
    parser.feed(text)
    if parser.loads or re.search(r"https?:|@import", text):
        raise AssertionError(f"the page loads from elsewhere: {parser.loads}")
    if FAILURE not in parser.text or "<details" not in text or ".scripted .controls { display: flex; }" not in text:
        raise AssertionError("the page does not hold the failure text in a <details> element")

    chromium = browser()
    if chromium is None:
        print("chromium is not installed: the browser checks are skipped")
        return 77
    probed = os.path.join(work, "view-report-probe.html")
    with open(probed, "w", encoding="utf-8") as page:
        page.write(text.replace("<head>\n", "<head>\n" + CATCH + "\n", 1).replace("</body>", PROBE + "</body>", 1))
    result = dump(chromium, probed)
    found = re.search(r'<pre id="probe">(.*?)</pre>', result.stdout, re.S)
    if not found:
        raise AssertionError(f"no probe in the DOM:\n{result.stdout[-2000:]}\n{result.stderr}")
    probe = json.loads(html.unescape(found.group(1)))
    checks = [
        (probe["errors"] == [], "script errors"),
        ("Uncaught" not in result.stderr, "errors on the console"),
        (probe["totals"].startswith("1 run: 4 tests, 2 passed, 1 failed, 1 skipped, "), "counts"),
        (probe["controls"] == "flex", "the controls shown by the script"),
        (probe["hiddenBefore"] and probe["shownAfter"], "the failure shown on a click only"),
        (probe["failureText"].strip() == FAILURE, "the failure's text"),
        (probe["filtered"] == ["root.View.Skips"], "the filter box"),
        (probe["sorted"] == sorted(probe["sorted"], reverse=True) and probe["sortLabel"] == "Sort by run order",
         "the sorting by time"),
    ]
    for ok, what in checks:
        if not ok:
            raise AssertionError(f"in the browser, {what}: {probe}\n{result.stderr}")

    return 0


if __name__ == "__main__":
    sys.exit(main())
