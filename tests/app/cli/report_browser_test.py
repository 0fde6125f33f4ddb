#!/usr/bin/env python3
"""tbtbench report as a user opens it: the page made from small saved results
loads in headless Chromium without console messages, its charts hold the
expected bars and points, its tables sort, and its screenshot is not blank;
the HTML itself, read without JavaScript, holds every table.

Usage: report_browser_test.py TBTBENCH DATA_DIR WORK_DIR [EMULATOR ARGS...]
Exits with 77 (CTest's skip) where no Chromium is installed."""
import base64
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from html.parser import HTMLParser
from pathlib import Path

from png_pixels import read_png

TBTBENCH, DATA, WORK = sys.argv[1:4]
EMULATOR = sys.argv[4:]
CHROMIUM = shutil.which("chromium")
SKIP = 77
# Text that would run as script if the page let it out of its place.
HOSTILE = "Evil </script><script>document.title='pwned'</script><!-- & 'CPU'"
AVX2_BARS = (0xF2, 0x8E, 0x2B)  # the chart's fixed hue of avx2


class Page(HTMLParser):
    """The page as a browser without JavaScript sees it: the text of each
    table's cells by rows, the canvases' attributes and the script blocks."""

    def __init__(self, html):
        super().__init__()
        self.tables, self.canvases, self.scripts, self.body = [], [], 0, {}
        self._cell = None
        self.feed(html)

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "table":
            self.tables.append({"class": attrs.get("class", ""), "rows": []})
        elif tag == "tr":
            self.tables[-1]["rows"].append([])
        elif tag in ("td", "th"):
            self._cell = ""
        elif tag == "canvas":
            self.canvases.append(attrs)
        elif tag == "script":
            self.scripts += 1
        elif tag == "body":
            self.body = attrs

    def handle_endtag(self, tag):
        if tag in ("td", "th") and self._cell is not None:
            self.tables[-1]["rows"][-1].append(self._cell)
            self._cell = None

    def handle_data(self, data):
        if self._cell is not None:
            self._cell += data


def expected_tests(files):
    """Per test in order of first appearance: its rows of every file (the
    table's rows), the measured ones (bars), and whether its runs come from
    several dates (a trend of the measured rows)."""
    tests = {}
    for f in files:
        result = json.loads(Path(f).read_text())
        for run in result["runs"]:
            for row in run["rows"]:
                test = tests.setdefault(row["test"], {"rows": 0, "bars": 0, "dates": set()})
                test["rows"] += 1
                test["bars"] += row["fps"] > 0
                test["dates"].add(result["context"]["date"])
    return tests


def chromium(*args, page):
    """Chromium's standard output and its console messages about the page."""
    profile = tempfile.mkdtemp(prefix="profile-", dir=WORK)  # a throwaway profile each time
    command = [CHROMIUM, "--headless", "--disable-gpu", "--no-first-run", "--disable-extensions",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--host-resolver-rules=MAP * ~NOTFOUND",  # no network, should the page try
               f"--user-data-dir={profile}", "--enable-logging=stderr", "--log-level=0", *args, page.as_uri()]
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")  # Chromium's sandbox refuses to run as root
    try:
        run = subprocess.run(command, capture_output=True, text=True, errors="replace", timeout=120)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    console = [line for line in run.stderr.splitlines() if ":CONSOLE" in line]
    return run, console


class Report(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = Path(tempfile.mkdtemp(prefix="report-", dir=WORK))
        before, after = Path(DATA) / "result_before.json", Path(DATA) / "result_after.json"
        hostile = json.loads(before.read_text())
        hostile["context"]["processor"] = HOSTILE
        hostile["context"]["date"] = "2026-03-04T05:06:07Z"
        # A file name is text from outside too.
        cls.hostile_file = cls.folder / "<b>odd & 'named'.json"
        cls.hostile_file.write_text(json.dumps(hostile))
        cls.inputs = [str(before), str(after), str(cls.hostile_file)]
        cls.page = cls.folder / "report.html"
        run = subprocess.run([*EMULATOR, TBTBENCH, "report", *cls.inputs, "-o", str(cls.page)], capture_output=True,
                             text=True, timeout=300)
        assert run.returncode == 0, run.stderr
        cls.html = cls.page.read_text()
        cls.expected = expected_tests(cls.inputs)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def test_without_javascript_the_page_holds_every_table(self):
        page = Page(self.html)
        contexts = [t for t in page.tables if t["class"] == "context"]
        figures = [t for t in page.tables if "figures" in t["class"]]
        self.assertEqual(3, len(contexts))
        self.assertIn(["Processor", HOSTILE], contexts[2]["rows"])
        self.assertEqual([len(t["rows"]) - 1 for t in figures], [t["rows"] for t in self.expected.values()])
        # The game scene's fill-rate cell stays empty; the others hold a rate.
        for table in figures:
            header = table["rows"][0]
            for row in table["rows"][1:]:
                rate = row[header.index("fill rate")]
                self.assertEqual(row[header.index("Routine")] == "Game scene", rate == "", row)
        self.assertEqual(3, page.scripts, "the data, Chart.js and the page's script, nothing more")

    def test_the_browser_draws_every_bar_and_point_without_a_console_message(self):
        run, console = chromium("--dump-dom", page=self.page)
        self.assertEqual(0, run.returncode, run.stderr[-2000:])
        self.assertEqual([], console)
        page = Page(run.stdout)
        self.assertIn("<title>tbtbench report</title>", run.stdout, "a hostile text ran as script")
        drawn = {(int(c["data-test"]), c["data-kind"]): int(c.get("data-drawn", -1)) for c in page.canvases}
        expected = {}
        for i, test in enumerate(self.expected.values()):
            expected[(i, "bars")] = test["bars"]
            if len(test["dates"]) > 1:
                expected[(i, "trend")] = test["bars"]
        self.assertEqual(expected, drawn)
        self.assertEqual(str(len(expected)), page.body.get("data-charts"))

    def test_a_click_on_a_heading_sorts_the_table_by_its_numbers(self):
        # The test's own script, after the page's: it clicks "fps" twice and
        # records the column's order after each click. The page's policy runs
        # only scripts it names by their hashes: unnamed, the probe is
        # blocked; named in a copy of the policy, it runs.
        probe = """
          var table = document.querySelector("table.figures");
          var column = Array.prototype.findIndex.call(table.tHead.rows[0].cells,
                                                      function (c) { return c.textContent === "fps"; });
          function order() {
            return Array.prototype.map.call(table.tBodies[0].rows,
                                            function (r) { return r.cells[column].dataset.sort; }).join(" ");
          }
          var button = table.tHead.rows[0].cells[column].querySelector("button");
          button.click(); document.body.dataset.ascending = order();
          button.click(); document.body.dataset.descending = order();
        """
        probed = self.folder / "probed.html"
        probed.write_text(self.html.replace("</body>", f"<script>{probe}</script></body>"))
        run, console = chromium("--dump-dom", page=probed)
        self.assertNotIn("data-ascending", Page(run.stdout).body)
        self.assertTrue(any("Content Security Policy" in line for line in console), console)
        digest = base64.b64encode(hashlib.sha256(probe.encode()).digest()).decode()
        allowed = self.html.replace("script-src ", f"script-src 'sha256-{digest}' ", 1)
        probed.write_text(allowed.replace("</body>", f"<script>{probe}</script></body>"))
        run, console = chromium("--dump-dom", page=probed)
        self.assertEqual([], console)
        body = Page(run.stdout).body
        ascending = [float(v) for v in body["data-ascending"].split()]
        self.assertEqual(list(self.expected.values())[0]["rows"], len(ascending))
        self.assertEqual(sorted(ascending), ascending)
        self.assertEqual(sorted(ascending, reverse=True), [float(v) for v in body["data-descending"].split()])

    def test_the_screenshot_shows_the_charts(self):
        shot = self.folder / "report.png"
        run, console = chromium("--hide-scrollbars", "--window-size=1200,1600", f"--screenshot={shot}",
                                page=self.page)
        self.assertEqual(0, run.returncode, run.stderr[-2000:])
        self.assertEqual([], console)
        width, height, _, rows = read_png(shot)
        self.assertEqual((1200, 1600), (width, height))
        colours = set()
        for row in rows[::4]:
            colours.update(row[i:i + 3] for i in range(0, len(row), 12))
        self.assertGreater(len(colours), 20, "a blank or nearly blank page")
        self.assertIn(bytes(AVX2_BARS), colours, "no avx2 bar in view")


if __name__ == "__main__":
    if not CHROMIUM:
        print("Skipped: no chromium on the PATH (Debian's package chromium)")
        sys.exit(SKIP)
    Path(WORK).mkdir(parents=True, exist_ok=True)
    unittest.main(argv=sys.argv[:1], verbosity=2)
