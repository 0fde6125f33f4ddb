#!/usr/bin/env python3
"""tbtbench as a user runs it: JSON checked against its schema, saved results
compared with a threshold, chart and frame files opened, CSV and Markdown read.

Usage: tbtbench_cli_test.py TBTBENCH SCHEMA DATA_DIR ASSET_DIR [EMULATOR ARGS...]
The standard library, with a validator for the schema keywords the schema
uses, and netpbm's pngtopam to decode PNG files."""
import csv
import io
import json
import os
import re
import stat
import subprocess
import sys
import tempfile
import unicodedata
import unittest
import xml.etree.ElementTree as ET
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from png_pixels import read_png

TBTBENCH, SCHEMA, DATA, ASSETS = sys.argv[1:5]
# A cross build's emulator, which runs tbtbench (nothing natively).
EMULATOR = sys.argv[5:]
BEFORE, AFTER = str(Path(DATA) / "result_before.json"), str(Path(DATA) / "result_after.json")


def validate(value, schema, root, path="$"):
    """Errors of value against the schema subset used: $ref, type, const, enum,
    properties, required, additionalProperties, items, minItems, minimum, pattern."""
    if "$ref" in schema:
        target = root
        for part in schema["$ref"].lstrip("#/").split("/"):
            target = target[part]
        return validate(value, target, root, path)
    errors = []
    types = schema.get("type")
    if types is not None:
        types = types if isinstance(types, list) else [types]
        checks = {"object": lambda v: isinstance(v, dict), "array": lambda v: isinstance(v, list),
                  "string": lambda v: isinstance(v, str), "boolean": lambda v: isinstance(v, bool),
                  "null": lambda v: v is None,
                  "integer": lambda v: isinstance(v, int) and not isinstance(v, bool),
                  "number": lambda v: isinstance(v, (int, float)) and not isinstance(v, bool)}
        if not any(checks[t](value) for t in types):
            return [f"{path}: {value!r} is not of type {types}"]
    if "const" in schema and value != schema["const"]:
        errors.append(f"{path}: {value!r} is not {schema['const']!r}")
    if "enum" in schema and value not in schema["enum"]:
        errors.append(f"{path}: {value!r} not in {schema['enum']}")
    if isinstance(value, dict):
        for name in schema.get("required", []):
            if name not in value:
                errors.append(f"{path}: missing {name}")
        props = schema.get("properties", {})
        for name, item in value.items():
            if name in props:
                errors += validate(item, props[name], root, f"{path}.{name}")
            elif schema.get("additionalProperties") is False:
                errors.append(f"{path}: unexpected {name}")
    if isinstance(value, list):
        if len(value) < schema.get("minItems", 0):
            errors.append(f"{path}: fewer than {schema['minItems']} items")
        for i, item in enumerate(value):
            errors += validate(item, schema.get("items", {}), root, f"{path}[{i}]")
    if isinstance(value, (int, float)) and not isinstance(value, bool) and "minimum" in schema:
        if value < schema["minimum"]:
            errors.append(f"{path}: {value} below {schema['minimum']}")
    if isinstance(value, str) and "pattern" in schema and not re.search(schema["pattern"], value):
        errors.append(f"{path}: {value!r} does not match {schema['pattern']}")
    return errors


def tbtbench(*args):
    return subprocess.run([*EMULATOR, TBTBENCH, *args], capture_output=True, text=True, encoding="utf-8",
                          errors="replace", timeout=600)


class Cli(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.schema = json.loads(Path(SCHEMA).read_text())
        cls.folder = tempfile.TemporaryDirectory()
        cls.out = Path(cls.folder.name)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def assertValid(self, document):
        self.assertEqual([], validate(document, self.schema, self.schema))

    def test_the_validator_catches_what_the_schema_forbids(self):
        good = json.loads(Path(AFTER).read_text())
        self.assertValid(good)
        row = good["runs"][0]["rows"][0]
        for broken in ({**row, "checksum": "12"}, {**row, "fps": -1}, {k: v for k, v in row.items() if k != "count"},
                       {**row, "extra": 1}, {**row, "width": 1.5}, {**row, "seconds": []}):
            good["runs"][0]["rows"][0] = broken
            self.assertNotEqual([], validate(good, self.schema, self.schema), broken)

    def test_repeated_run_as_json_matches_the_schema_and_reads_back(self):
        saved = self.out / "run.json"
        run = tbtbench("--seed", "5", "--only", "1", "--repeat", "2", "--assets", ASSETS, "--format", "json",
                       "--output", str(saved))
        self.assertEqual(0, run.returncode, run.stderr)
        self.assertEqual("", run.stdout)
        # Standard error is no terminal here: no progress, only the set and warnings.
        for line in run.stderr.splitlines():
            self.assertRegex(line, r"^(Instruction set: |Baseline: |Warning: |Written )")
        document = json.loads(saved.read_text())
        self.assertValid(document)
        context = document["context"]
        self.assertEqual((5, 2), (context["seed"], context["repeat"]))
        self.assertEqual(7, len(context["assets"]))
        self.assertTrue(all(a["fnv1a64"] for a in context["assets"]))
        rows = document["runs"][0]["rows"]
        self.assertEqual(["Draw (transparent color)", "Draw alpha", "Draw alpha (MMX)", "Draw alpha (+alpha_range)"],
                         [r["routine"] for r in rows])
        for r in rows:
            self.assertEqual(2, len(r["seconds"]))
            self.assertTrue(r["checksums_agree"])  # every run from the same seed does the same work
            self.assertAlmostEqual(r["pixels_per_second"], 256 * 256 * r["fps"], delta=1)
        again = tbtbench("--input", str(saved), "--format", "json")
        self.assertEqual(0, again.returncode, again.stderr)
        self.assertEqual(document["runs"], json.loads(again.stdout)["runs"])

    def test_repeated_rows_show_their_rate_as_a_fraction_of_the_streaming_limit(self):
        run = tbtbench("--seed", "5", "--only", "1,game", "--repeat", "1", "--pin", "0", "--assets", ASSETS,
                       "--format", "json")
        self.assertEqual(0, run.returncode, run.stderr)
        document = json.loads(run.stdout)
        self.assertValid(document)
        self.assertEqual(0, document["context"]["pinned_cpu"])
        rows = document["runs"][0]["rows"]
        tsc = document["context"]["tsc_hz"]
        if tsc is not None:  # where the processor has an invariant time-stamp counter
            for r in rows[:4]:
                self.assertAlmostEqual(r["reference_cycles_per_pixel"], tsc / r["pixels_per_second"])
            self.assertNotIn("reference_cycles_per_pixel", rows[4])  # the game scene has no fill rate
        noise, game = rows[:4], rows[4]
        for r in noise:
            self.assertGreater(r["limit_pixels_per_second"], 0)
            self.assertAlmostEqual(r["fraction_of_limit"], r["pixels_per_second"] / r["limit_pixels_per_second"])
        self.assertEqual(1, len({r["limit_pixels_per_second"] for r in noise}))  # one limit per test
        self.assertNotIn("fraction_of_limit", game)  # the game scene has no such limit
        self.assertNotIn("pixels_per_second", game)  # nor a fill rate: its frames are drawn in many layers
        saved = self.out / "limit.json"
        saved.write_text(run.stdout)
        # The table prints each fraction as the rates give it.
        table = tbtbench("--input", str(saved)).stdout.splitlines()
        for r in noise:
            line = next(l for l in table if l.startswith("| " + r["routine"] + " "))
            printed = line.strip("| ").split("|")[6].strip()  # the "of limit" column
            self.assertRegex(printed, r"^\d+\.\d\d$", line)  # two decimals, rounded via ten-thousandths
            self.assertAlmostEqual(r["pixels_per_second"] / r["limit_pixels_per_second"], float(printed),
                                   delta=0.0051, msg=line)
        self.assertTrue(any("; streaming limit " in l for l in table))
        # The note on fractions above 1 only where one is.
        self.assertEqual(any(r["fraction_of_limit"] > 1 for r in noise),
                         any("| of limit above 1: the routine moves" in l for l in table))
        self.assertTrue(any("pinned to processor 0" in l for l in table))
        details = tbtbench("--input", str(saved), "-v").stdout.splitlines()
        self.assertEqual(tsc is not None, any("| ref cycles/px " in l for l in details))
        markdown = tbtbench("--input", str(saved), "--format", "markdown").stdout
        self.assertRegex(markdown, r"\| (Draw alpha) \|.*pix/s \| [\d.]+%( !)? \| \d+\.\d\d \|\n")
        csv_rows = list(csv.DictReader(io.StringIO(tbtbench("--input", str(saved), "--format", "csv").stdout)))
        self.assertAlmostEqual(noise[1]["fraction_of_limit"], float(csv_rows[1]["fraction_of_limit"]))
        self.assertEqual("", csv_rows[4]["fraction_of_limit"])
        self.assertEqual("", csv_rows[4]["pixels_per_second"])

    def test_the_game_scene_gives_its_frame_times(self):
        run = tbtbench("--seed", "5", "--only", "game", "--assets", ASSETS, "--format", "json")
        self.assertEqual(0, run.returncode, run.stderr)
        document = json.loads(run.stdout)
        self.assertValid(document)
        frames = document["runs"][0]["rows"][0]["frame_seconds"]
        self.assertTrue(0 < frames["p50"] <= frames["p95"] <= frames["p99"] <= frames["max"])
        verbose = tbtbench("--input", AFTER, "--verbose")
        self.assertIn("| p50 ms | p95 ms | p99 ms | slowest ms |", verbose.stdout)

    def test_a_list_of_thread_counts_runs_each_with_the_same_work_and_ends_with_the_scaling(self):
        run = tbtbench("--seed", "5", "--only", "1", "--threads", "1,2", "--format", "json")
        self.assertEqual(0, run.returncode, run.stderr)
        document = json.loads(run.stdout)
        self.assertValid(document)
        self.assertEqual([1, 2], [r["threads"] for r in document["runs"]])
        one, two = ([row["checksum"] for row in r["rows"]] for r in document["runs"])
        self.assertEqual(one, two)
        table = tbtbench("--seed", "5", "--only", "1", "--threads", "1,2").stdout
        # Only the two-thread table names its count in its title row.
        titles = re.findall(r"\| (CPU: [^|]*?) *\|", table)
        self.assertEqual(2, len(titles))
        self.assertNotIn("thread", titles[0])
        self.assertTrue(titles[1].endswith(", 2 threads"), titles[1])
        self.assertIn("Scaling on ", table)
        # Each table names its run and seed for a reader of the saved output.
        for threads in ("1 thread", "2 threads"):
            self.assertRegex(table, rf"\| \w+, {threads}: one run, seed 5 +\|")
        self.assertRegex(table, r"\| Draw alpha \(MMX\) +\| 1\.00x 100% +\| \d+\.\d\dx \d+% +\|")
        saved = self.out / "threads.json"
        saved.write_text(run.stdout)
        csv_rows = list(csv.DictReader(io.StringIO(tbtbench("--input", str(saved), "--format", "csv").stdout)))
        self.assertEqual(["1"] * 4 + ["2"] * 4, [r["threads"] for r in csv_rows])
        self.assertEqual({"5"}, {r["seed"] for r in csv_rows})

    def test_all_instruction_sets_end_with_the_speed_up_over_plain_cpp(self):
        saved = self.out / "all.json"
        run = tbtbench("--seed", "3", "--only", "1,game", "--isa", "all", "--assets", ASSETS, "--json", str(saved))
        self.assertEqual(0, run.returncode, run.stderr)
        document = json.loads(saved.read_text())
        self.assertValid(document)
        runs = {r["isa"]: r["rows"] for r in document["runs"]}
        self.assertIn("emu128", runs)
        self.assertEqual(list(runs)[-1], "plain C++")
        # The plain C++ blits draw what the kernels draw, and have no game scene.
        plain = [(r["routine"], r["checksum"]) for r in runs["plain C++"]]
        self.assertEqual([(r["routine"], r["checksum"]) for r in runs["emu128"][:4]], plain)
        self.assertIn("Baseline: plain C++", run.stderr)
        # The same run's tables on standard output: each names its instruction
        # set, thread count and seed, which the processor's row alone does not.
        tables = run.stdout.strip("\n").split("\n\n")
        named = [re.search(r"^\| (.+), 1 thread: one run, seed 3 +\|$", t, re.M) for t in tables if "| CPU: " in t]
        self.assertEqual(list(runs), [m[1] if m else None for m in named])
        table = tbtbench("--input", str(saved))
        self.assertIn("| Speed-up over plain C++ on 1 thread (frames per second)", table.stdout)

    def test_compare_and_fail_above_on_two_saved_files(self):
        slower = tbtbench("--input", AFTER, "--compare", BEFORE, "--fail-above", "10", "--format", "json")
        self.assertEqual(3, slower.returncode, slower.stderr)
        self.assertIn("Draw alpha (MMX) (20.0% more time)", slower.stderr)
        comparison = json.loads(slower.stdout)
        self.assertValid(comparison)
        self.assertEqual(["ok", "SLOWER", "not gated", "ok"], [r["verdict"] for r in comparison["comparison"]["rows"]])
        self.assertEqual(10, comparison["comparison"]["gate_percent"])
        ratios = [r["ratio"] for r in comparison["comparison"]["rows"]]
        self.assertEqual([1.25, None, 1.0], [ratios[0], ratios[2], ratios[3]])
        self.assertAlmostEqual(0.8333333, ratios[1], places=6)
        # Within the threshold, but one new row has no like in the baseline:
        # the gate could not judge everything.
        tolerated = tbtbench("--input", AFTER, "--compare", BEFORE, "--fail-above", "25")
        self.assertEqual(4, tolerated.returncode, tolerated.stderr)
        self.assertIn("| Geometric mean [2]/[1]: 1.014x (2 unmatched rows left out)", tolerated.stdout)
        self.assertIn("could not judge 1 of 4 rows: not everything was compared", tolerated.stderr)
        self.assertIn("Warning: 1 of 4 rows of result_after.json have no like in", tolerated.stderr)

    def test_a_run_compared_without_a_seed_does_the_baselines_work(self):
        for seed, warned in (((), False), (("--seed", "9"), True)):
            run = tbtbench(*seed, "--only", "1", "--assets", ASSETS, "--compare", BEFORE, "--format", "json")
            self.assertEqual(0, run.returncode, run.stderr)
            self.assertEqual(9 if seed else 7, json.loads(run.stdout)["context"]["seed"])  # the baseline's is 7
            self.assertEqual(warned, "differs in seed" in run.stderr, run.stderr)

    def test_a_gate_that_compares_nothing_fails_on_its_own(self):
        # A baseline of other instruction sets, or with renamed rows: every
        # row unmatched, no mean, and the gate fails with status 4.
        document = json.loads(Path(BEFORE).read_text())
        others, renamed = json.loads(json.dumps(document)), json.loads(json.dumps(document))
        for number, run in enumerate(others["runs"]):
            run["isa"] = ("sse4", "ssse3")[number]
        for run in renamed["runs"]:
            for row in run["rows"]:
                row["routine"] += " (renamed)"
        for name, baseline in (("others.json", others), ("renamed.json", renamed)):
            path = self.out / name
            path.write_text(json.dumps(baseline))
            run = tbtbench("--input", BEFORE, "--compare", str(path), "--fail-above", "0")
            self.assertEqual(4, run.returncode, run.stderr)
            self.assertIn("could not judge 4 of 4 rows: nothing was compared", run.stderr)
            self.assertIn("Warning: 4 of 4 rows of result_before.json have no like", run.stderr)
            self.assertIn("| Geometric mean [2]/[1]: n/a", run.stdout)
        # Asked for, the cross match compares every row with the only run.
        single = json.loads(json.dumps(others))
        single["runs"] = single["runs"][:1]
        path = self.out / "single.json"
        path.write_text(json.dumps(single))
        crossed = tbtbench("--input", AFTER, "--compare", str(path), "--cross-match")
        self.assertEqual(0, crossed.returncode, crossed.stderr)
        self.assertIn("| 1.250x vs sse4 ", crossed.stdout)
        self.assertIn("differs in instruction set: avx2 here, sse4 there", crossed.stderr)

    def test_a_gate_over_too_few_repeats_is_refused_before_anything_is_measured(self):
        # One timed run, or three, cannot carry a rank test at 1%: the run,
        # the baseline and a saved result are each checked first.
        single = json.loads(Path(BEFORE).read_text())
        for run in single["runs"]:
            for row in run["rows"]:
                row["seconds"] = row["seconds"][:1]
        once = self.out / "once.json"
        once.write_text(json.dumps(single))
        measure = ["--assets", ASSETS, "--progress", "--only", "1"]
        for args, says in (
                ([*measure, "--compare", BEFORE, "--fail-above", "5"], "add --repeat 5 or more"),
                ([*measure, "--repeat", "3", "--compare", BEFORE, "--fail-above", "5"], "add --repeat 5 or more"),
                ([*measure, "--repeat", "5", "--compare", str(once), "--fail-above", "5"],
                 "once.json holds 1 timed run of a row"),
                (["--input", str(once), "--compare", BEFORE, "--fail-above", "5"], "save it again with --repeat 5"),
                ([*measure, "--fail-above", "5"], "needs --compare or --against")):
            run = tbtbench(*args)
            self.assertEqual(2, run.returncode, (args, run.stderr))
            self.assertIn(says, run.stderr, args)
            self.assertNotIn("Test 1", run.stderr, args)  # nothing was measured

    def test_two_builds_measured_in_alternating_rounds(self):
        # This build against itself: each side a round per --repeat, joined
        # as its repeats, compared row by row.
        chart = self.out / "builds.svg"
        run = tbtbench("--assets", ASSETS, "--only", "1", "--seed", "4", "--repeat", "2", "--against", TBTBENCH,
                       "--format", "json", "--chart", str(chart))
        self.assertEqual(0, run.returncode, run.stderr)
        self.assertTrue(chart.read_text().startswith("<?xml"))  # a bar per build
        document = json.loads(run.stdout)
        self.assertValid(document)
        self.assertEqual(2, document["context"]["repeat"])
        self.assertEqual(4, document["context"]["seed"])
        self.assertTrue(all(len(row["seconds"]) == 2 for r in document["runs"] for row in r["rows"]))
        self.assertEqual(4, len(document["comparison"]["rows"]))
        self.assertTrue(all(row["ratio"] for row in document["comparison"]["rows"]))
        self.assertNotIn("differs in seed", run.stderr)
        # Another program is refused before anything runs, and a build that
        # fails its round ends the run with what it said.
        impostor, failing = self.out / "impostor.sh", self.out / "failing.sh"
        impostor.write_text("#!/bin/sh\necho 'something else 1.0'\n")
        failing.write_text("#!/bin/sh\n[ \"$1\" = --version ] && { echo 'tbtbench 0.0.1'; exit 0; }\n"
                           "echo 'no assets here' >&2\nexit 7\n")
        for script in (impostor, failing):
            script.chmod(0o755)
        for script, says in ((impostor, "is not a build of tbtbench"),
                             (failing, "failed (exit status 7): no assets here")):
            run = tbtbench("--assets", ASSETS, "--only", "1", "--repeat", "2", "--against", str(script))
            self.assertEqual(1, run.returncode, run.stderr)
            self.assertIn(says, run.stderr)
        self.assertEqual(2, tbtbench("--against", str(failing), "--compare", BEFORE).returncode)

    def test_several_saved_results_in_one_table_and_chart(self):
        chart = self.out / "three.svg"
        run = tbtbench("--input", AFTER, "--compare", BEFORE, "--compare", AFTER, "--chart", str(chart),
                       "--fail-above", "10")
        self.assertEqual(3, run.returncode, run.stderr)
        for says in ("| [1] result_before.json: Test CPU 3000, 2026-01-02T03:04:05Z", "| [2] result_after.json: ",
                     "| [3] result_after.json: ", "| [2]/[1] ", "| [3]/[1] ", "| gate "):
            self.assertIn(says, run.stdout)
        self.assertEqual("{http://www.w3.org/2000/svg}svg", ET.parse(chart).getroot().tag)
        self.assertEqual(0, tbtbench("--input", AFTER, "--compare", BEFORE, "--compare", AFTER).returncode)

    def test_chart_files_open(self):
        svg, png, log = self.out / "chart.svg", self.out / "chart.png", self.out / "log.png"
        for chart, scale in ((svg, "linear"), (png, "linear"), (log, "log")):
            run = tbtbench("--input", AFTER, "--compare", BEFORE, "--chart", str(chart), "--chart-scale", scale)
            self.assertEqual(0, run.returncode, run.stderr)
        root = ET.parse(svg).getroot()
        self.assertEqual("{http://www.w3.org/2000/svg}svg", root.tag)
        # Text is drawn as glyph outlines: one use of a glyph per character.
        uses = list(root.iter("{http://www.w3.org/2000/svg}use"))
        self.assertGreater(len(uses), 200)
        width, height, colour, rows = read_png(png)
        self.assertEqual((int(root.get("width")), int(root.get("height")), 2), (width, height, colour))
        colours = {bytes(r[i:i + 3]) for r in rows for i in range(0, len(r), 3)}
        fills = set()
        for element in root.iter():
            fill = re.search(r"fill:rgb\(([\d.]+)%,([\d.]+)%,([\d.]+)%\)", element.get("style", ""))
            if fill:
                fills.add(bytes(round(float(c) * 255 / 100) for c in fill.groups()))
        self.assertGreaterEqual(len(fills), 5)  # background, ink, grid, grey notes, one colour per run
        for fill in fills:
            self.assertIn(fill, colours, fill.hex())  # every colour of the SVG is drawn
        # Anti-aliased text: many grey levels between the ink and the background.
        greys = {c for c in colours if c[0] == c[1] == c[2] and 0x30 < c[0] < 0xD0}
        self.assertGreater(len(greys), 30)
        # The logarithmic axis: the same rows, other bar lengths.
        _, log_height, _, log_rows = read_png(log)
        self.assertEqual(height, log_height)
        self.assertNotEqual(rows, log_rows)
        refused = tbtbench("--input", AFTER, "--chart-scale", "log")
        self.assertNotEqual(0, refused.returncode)
        self.assertIn("--chart", refused.stderr)

    def test_a_chart_too_large_to_read_is_refused_before_anything_is_written(self):
        document = json.loads(Path(AFTER).read_text())
        run, row = document["runs"][0], document["runs"][0]["rows"][0]
        # Rows with a fill rate: the game scene has none and no place in the chart.
        drawn = [r for r in run["rows"] if r["pixels"] > 0]
        saved, table, chart = self.out / "large.json", self.out / "kept.txt", self.out / "large.svg"
        for runs, rows, says in ((17, 4, "A chart of 17 series (runs) and 4 rows cannot be read"),
                                 (1, 33, "A chart of 1 series (runs) and 33 rows cannot be read"),
                                 (16, 32, None)):
            rows_of_run = drawn + [{**row, "routine": f"Routine {i}"} for i in range(rows - len(drawn))]
            document["runs"] = [{**run, "threads": n, "rows": rows_of_run} for n in range(1, runs + 1)]
            saved.write_text(json.dumps(document))
            table.write_text("kept")
            result = tbtbench("--input", str(saved), "-o", str(table), "--chart", str(chart))
            if says is None:  # the largest chart taken
                self.assertEqual(0, result.returncode, result.stderr)
                ET.parse(chart)
                continue
            self.assertEqual(1, result.returncode, says)
            self.assertIn(says, result.stderr)
            self.assertIn("at most 16 series and 32 rows", result.stderr)
            self.assertEqual("kept", table.read_text())
            self.assertFalse(chart.exists())

    def test_the_table_and_every_other_format_in_one_run(self):
        files = {"--json": self.out / "one.json", "--csv": self.out / "one.csv", "--markdown": self.out / "one.md"}
        chart = self.out / "one.svg"
        compared = ("--input", AFTER, "--compare", BEFORE)
        run = tbtbench(*compared, *[a for option, f in files.items() for a in (option, str(f))], "--chart", str(chart))
        self.assertEqual(0, run.returncode, run.stderr)
        self.assertEqual(tbtbench(*compared).stdout, run.stdout)  # the table, on the terminal
        for option, written in files.items():
            self.assertEqual(tbtbench(*compared, "--format", option[2:]).stdout, written.read_text(), option)
            self.assertIn(f"Written {written}\n", run.stderr)
        ET.parse(chart)
        # --format and -o as before, beside the files.
        table = self.out / "one.txt"
        run = tbtbench("--input", AFTER, "--format", "csv", "-o", str(table), "--json", str(files["--json"]))
        self.assertEqual(0, run.returncode, run.stderr)
        self.assertEqual("", run.stdout)
        self.assertTrue(table.read_text().startswith("isa,threads,seed,"))
        self.assertEqual("tbtbench-result", json.loads(files["--json"].read_text())["format"])
        # A write that fails is an error, not a file written.
        run = tbtbench("--input", AFTER, "--json", "/dev/full")
        self.assertEqual(1, run.returncode)
        self.assertIn('Cannot write file "/dev/full". No space left on device', run.stderr)
        self.assertNotIn("Written /dev/full", run.stderr)

    def test_a_saved_runs_warnings_are_marked_as_its_own(self):
        run = tbtbench("--input", AFTER, "--format", "json")
        self.assertEqual(0, run.returncode, run.stderr)
        self.assertIn("Warning: saved run: wide spread of 12.5%", run.stderr)
        self.assertNotIn("Warning: wide spread", run.stderr)
        warnings = json.loads(run.stdout)["warnings"]
        self.assertEqual(1, len(warnings))
        self.assertTrue(warnings[0].startswith("saved run: wide spread of 12.5%"), warnings)
        saved = self.out / "marked.json"
        saved.write_text(run.stdout)
        again = tbtbench("--input", str(saved), "--format", "markdown")
        self.assertIn("- saved run: wide spread of 12.5%", again.stdout)  # marked once
        self.assertNotIn("saved run: saved run:", again.stdout + again.stderr)

    def test_export_writes_png_or_bmp_by_extension(self):
        for name in ("frame.png", "frame.bmp"):
            run = tbtbench("--seed", "1", "--assets", ASSETS, "--export", str(self.out / name))
            self.assertEqual(0, run.returncode, run.stderr)
        width, height, colour, _ = read_png(self.out / "frame.png")
        self.assertEqual((640, 480, 2), (width, height, colour))
        self.assertEqual(b"BM", (self.out / "frame.bmp").read_bytes()[:2])

    def test_a_gated_comparison_renders_in_a_pull_request_as_six_columns_with_the_verdict(self):
        markdown = tbtbench("--input", AFTER, "--compare", BEFORE, "--fail-above", "10", "--format", "markdown").stdout
        html = subprocess.run(["cmark-gfm", "-e", "table"], input=markdown, capture_output=True, text=True,
                              check=True).stdout
        self.assertEqual(1, html.count("<table>"), html)
        self.assertEqual(6, len(re.findall(r"<th[ >]", html)), html)
        self.assertIn("<td align=\"right\">0.833x</td>\n<td>SLOWER</td>", html)

    def test_csv_and_markdown_read_as_tables(self):
        rows = list(csv.DictReader(io.StringIO(tbtbench("--input", BEFORE, "--format", "csv").stdout)))
        self.assertEqual(4, len(rows))
        self.assertEqual("Test 1: noise, 256x256, x2000", rows[0]["test"])
        self.assertEqual(100000.0, float(rows[0]["fps"]))
        markdown = tbtbench("--input", BEFORE, "--format", "markdown").stdout.splitlines()
        table = [line for line in markdown if line.startswith("|")]
        self.assertEqual(2 + 4, len(table))
        self.assertTrue(all(line.count("|") == table[0].count("|") for line in table))

    def test_mistakes_are_refused_with_a_reason(self):
        frame = str(self.out / "never.bmp")
        cases = [(["--only", "7"], "unknown test"), (["--format", "yaml"], "--format"),
                 (["--cross-match"], "--compare"), (["--input", str(Path(DATA) / "missing.json")], "--input"),
                 (["--export", ""], "must not be empty"), (["-o", ""], "must not be empty"),
                 (["--export", frame, "--isa", "all"], "--isa all"),
                 (["--seed", ""], "whole number"), (["--seed", "-1"], "whole number"),
                 (["--seed", "18446744073709551616"], "not \"18446744073709551616\""),
                 (["--seed", " 7"], "whole number"), (["--seed", "0x10"], "whole number"),
                 (["--threads", "0"], "or all"), (["--threads", "1,x"], "or all"), (["--threads", "1025"], "or all"),
                 (["--isa", "scalar"], "called emu128"), (["--pin", "0", "--threads", "2"], "excludes")]
        # Options the export would ignore.
        for ignored in (["--format", "json"], ["--chart", "c.svg"], ["-o", "x.json"], ["-v"], ["--repeat", "2"],
                        ["--compare", AFTER], ["--only", "1"], ["--threads", "2"]):
            cases.append((["--export", frame, *ignored], "excludes"))
        for value in ("nan", "-1", "inf", "1e999", ""):
            cases.append((["--input", AFTER, "--compare", BEFORE, "--fail-above", value], f'not "{value}"'))
        for args, says in cases:
            run = tbtbench(*args)
            self.assertEqual(2, run.returncode, args)  # a usage error
            self.assertIn(says, run.stderr, args)
            self.assertNotIn("e+308", run.stderr, args)  # the given text, not DBL_MAX
        self.assertFalse(Path(frame).exists())
        run = tbtbench("--seed", "18446744073709551615", "--input", AFTER)
        self.assertEqual(2, run.returncode)  # --input takes no seed; the value itself was accepted
        self.assertIn("excludes", run.stderr)
        # The cores are those the process may run on: a count the scheduler
        # would not run is refused, not recorded.
        run = subprocess.run(["taskset", "-c", "0", *EMULATOR, TBTBENCH, "--threads", "2", "--only", "1"],
                             capture_output=True, text=True, timeout=600)
        self.assertEqual(2, run.returncode, run.stderr)
        self.assertIn("must be a number from 1 to 1 (the cores this process may run on)", run.stderr)
        for asked in (["--help"], ["--version"]):
            run = tbtbench(*asked)
            self.assertEqual(0, run.returncode, asked)
            self.assertIn("tbtbench", run.stdout.lower() + run.stderr.lower(), asked)
        broken = self.out / "broken.json"
        broken.write_text("{}")
        run = tbtbench("--input", str(broken))
        self.assertEqual(1, run.returncode)
        self.assertIn("Not a benchmark result", run.stderr)


    def test_a_typo_is_answered_with_what_was_meant(self):
        cases = [(["--repeats", "5"], "Did you mean --repeat (not --repeats)?"),
                 (["--thread=2"], "Did you mean --threads (not --thread)?"),
                 (["histroy"], "Did you mean history (not histroy)?"),
                 (["history", "--lats", "3"], "Did you mean --last (not --lats)?"),
                 (["--only", "gmae"], "(did you mean game?)")]
        for args, says in cases:
            run = tbtbench(*args)
            self.assertEqual(2, run.returncode, args)
            self.assertIn(says, run.stderr, args)
        self.assertNotIn("Did you mean", tbtbench("--colour").stderr)  # nothing near: no guess

    def test_missing_assets_and_a_baseline_that_is_not_json_are_said_once_in_plain_words(self):
        empty = self.out / "no-assets"
        empty.mkdir()
        (empty / "fly.TZRRotateModel").write_bytes(b"")
        not_json = self.out / "result.csv"
        not_json.write_text("test,routine,fps\n")
        cases = [(["--assets", str(self.out / "nowhere"), "--only", "game"], "nowhere\" (--assets) does not exist"),
                 (["--assets", str(not_json), "--only", "game"], "(--assets) is not a folder"),
                 (["--assets", str(empty), "--only", "game"], "lacks light_map_green.tbt, spotFloorLamp.tbt"),
                 (["--compare", str(not_json), "--only", "1"], "result.csv: not JSON (at byte ")]
        for args, says in cases:
            run = tbtbench(*args)
            self.assertEqual(1, run.returncode, args)
            self.assertEqual(1, len(run.stderr.splitlines()), run.stderr)
            self.assertIn(says, run.stderr, args)
            self.assertEqual("", run.stdout, args)

    def test_saved_results_are_read_before_anything_is_measured(self):
        broken = self.out / "broken-baseline.json"
        broken.write_text("{}")
        run = tbtbench("--seed", "1", "--assets", ASSETS, "--progress", "--only", "1", "--repeat", "2",
                       "--compare", str(broken))
        self.assertEqual(1, run.returncode, run.stderr)
        self.assertIn(f"Not a benchmark result: {broken}", run.stderr)
        self.assertNotIn("Test 1", run.stderr)

    def test_one_file_in_two_roles_is_refused_before_anything_is_written(self):
        folder = self.out / "roles"
        folder.mkdir()
        main = folder / "main.json"
        main.write_text(Path(AFTER).read_text())
        saved_svg = folder / "saved.svg"  # a saved result under a chart's name
        saved_svg.write_text(main.read_text())
        (folder / "link.json").symlink_to("main.json")
        same = folder / "same.svg"
        cases = (["--input", AFTER, "--compare", str(main), "-o", str(main)],
                 ["--input", str(main), "--format", "json", "-o", str(main)],
                 ["--input", AFTER, "--compare", str(folder / "link.json"), "-o", str(main)],
                 ["--input", str(saved_svg), "--chart", str(saved_svg)],
                 ["--input", AFTER, "-o", str(same), "--chart", str(same)],
                 ["--input", AFTER, "-o", str(folder / "missing" / ".." / "same.svg"), "--chart", str(same)],
                 ["--input", AFTER, "--compare", str(main), "--json", str(main)],
                 ["--input", AFTER, "--csv", str(same), "--markdown", str(same)])
        for args in cases:
            run = tbtbench(*args)
            self.assertEqual(2, run.returncode, args)
            self.assertIn("name one file", run.stderr, args)
            self.assertEqual(Path(AFTER).read_text(), main.read_text(), args)
            self.assertEqual(Path(AFTER).read_text(), saved_svg.read_text(), args)
            self.assertFalse(same.exists(), args)
        run = tbtbench("--input", AFTER, "-o", str(folder / "out.json"), "--chart", str(same))
        self.assertEqual(0, run.returncode, run.stderr)

    def test_a_saved_result_that_breaks_the_rules_is_refused_naming_the_field(self):
        good = json.loads(Path(AFTER).read_text())
        cases = (({**good, "runs": []}, "runs: "),
                 ({**good, "runs": [{**good["runs"][0], "rows": []}]}, "runs[0].rows: "))
        row = good["runs"][0]["rows"][0]
        for field, value in (("fps", -1), ("seconds_median", -0.5), ("fps", "fast")):
            broken = json.loads(json.dumps(good))
            broken["runs"][0]["rows"][0] = {**row, field: value}
            cases += ((broken, f"runs[0].rows[0].{field}: "),)
        for document, says in cases:
            saved = self.out / "broken-rule.json"
            saved.write_text(json.dumps(document))
            run = tbtbench("--input", str(saved))
            self.assertEqual(1, run.returncode, says)
            self.assertIn(f"Not a benchmark result: {saved}: {says}", run.stderr)
            self.assertEqual("", run.stdout)

    def test_names_from_a_saved_result_cannot_drive_the_terminal_or_the_chart(self):
        document = json.loads(Path(AFTER).read_text())
        document["runs"][0]["rows"][0]["routine"] = "Draw\x1b[2J\x07 alpha"
        document["runs"][0]["rows"][1]["routine"] = "x" * 100000
        saved = self.out / "hostile.json"
        saved.write_text(json.dumps(document))
        svg, png = self.out / "hostile.svg", self.out / "hostile.png"
        for args in ([], ["--format", "csv"], ["--format", "markdown"], ["--chart", str(svg)], ["--chart", str(png)]):
            run = tbtbench("--input", str(saved), *args)
            self.assertEqual(0, run.returncode, run.stderr)
            self.assertNotRegex(run.stdout + run.stderr, r"[\x00-\x08\x0b-\x1f\x7f]", args)
            self.assertNotIn("x" * 201, run.stdout, args)
        ET.parse(svg)  # well-formed
        width, _, _, _ = read_png(png)
        self.assertLess(width, 4000)

    def test_every_table_has_one_width(self):
        option_sets = (["--input", BEFORE], ["--input", BEFORE, "-v"], ["--input", AFTER, "--compare", BEFORE],
                       ["--input", BEFORE, "-v", "--compare", AFTER],
                       ["--seed", "3", "--assets", ASSETS, "--only", "game"],
                       ["--seed", "3", "--assets", ASSETS, "--only", "game", "--repeat", "1", "-v"],
                       ["--seed", "3", "--assets", ASSETS, "--only", "1", "--repeat", "1"],
                       ["--seed", "3", "--assets", ASSETS, "--only", "1,game", "-v"])
        for args in option_sets:
            run = tbtbench(*args)
            self.assertEqual(0, run.returncode, run.stderr)
            tables = [t.splitlines() for t in run.stdout.strip("\n").split("\n\n")]
            for table in tables:
                self.assertEqual(1, len({len(line) for line in table}), "\n".join([" ".join(args), *table]))
                self.assertTrue(all(line.startswith("|") and line.endswith("|") for line in table), args)

    def test_tables_stay_even_with_accented_and_wide_names(self):
        document = json.loads(Path(AFTER).read_text())
        document["runs"][0]["rows"][0]["routine"] = "Draw \u00e9\u00e9\u00e9\u00e9"
        document["runs"][0]["rows"][1]["routine"] = "\u6f22\u5b57"
        saved = self.out / "wide.json"
        saved.write_text(json.dumps(document, ensure_ascii=False), encoding="utf-8")
        columns = lambda line: sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line)
        for args in ([], ["-v"], ["--compare", AFTER]):
            run = tbtbench("--input", str(saved), *args)
            self.assertEqual(0, run.returncode, run.stderr)
            for table in (t.splitlines() for t in run.stdout.strip("\n").split("\n\n")):
                self.assertEqual(1, len({columns(line) for line in table}), "\n".join(table))

    def test_results_go_only_where_they_can_be_written(self):
        real = self.out / "kinds"
        real.mkdir()
        (real / "target.json").write_text("old")
        (real / "link.json").symlink_to("target.json")
        os.mkfifo(real / "fifo")
        with ThreadPoolExecutor(1) as pool:
            reader = pool.submit(lambda: (real / "fifo").read_text())
            run = tbtbench("--input", AFTER, "--format", "json", "-o", str(real / "fifo"))
            self.assertEqual(0, run.returncode, run.stderr)
            self.assertEqual("tbtbench-result", json.loads(reader.result(timeout=60))["format"])
        self.assertTrue(stat.S_ISFIFO(os.lstat(real / "fifo").st_mode))
        run = tbtbench("--input", AFTER, "--format", "json", "-o", str(real / "link.json"))
        self.assertEqual(0, run.returncode, run.stderr)
        self.assertTrue((real / "link.json").is_symlink())
        self.assertEqual("tbtbench-result", json.loads((real / "target.json").read_text())["format"])
        (real / "folder.svg").mkdir()
        for option, target, says in (("-o", real, "Is a directory"), ("--chart", real / "folder.svg", "Is a directory"),
                                     ("-o", real / "missing" / "x.json", "No such file or directory"),
                                     ("--chart", real / "missing" / "x.svg", "No such file or directory"),
                                     ("--export", real / "missing" / "x.bmp", "No such file or directory"),
                                     ("--json", real / "missing" / "x.json", "No such file or directory"),
                                     ("--csv", real, "Is a directory"),
                                     ("--markdown", real / "folder.svg", "Is a directory")):
            run = tbtbench("--seed", "1", "--assets", ASSETS, "--progress", option, str(target),
                           *([] if option == "--export" else ["--only", "1"]))
            self.assertEqual(1, run.returncode, run.stderr)
            self.assertIn(f'Cannot create file "{target}". {says}', run.stderr)
            # Refused before anything was measured or loaded.
            self.assertNotIn("Test 1", run.stderr)
            self.assertNotIn("Loading", run.stderr)
        self.assertEqual(["fifo", "folder.svg", "link.json", "target.json"], sorted(p.name for p in real.iterdir()))

    def test_the_report_is_written_whole_and_only_where_it_can_be(self):
        folder = self.out / "report"
        folder.mkdir()
        page, link, broken = folder / "report.html", folder / "link.html", folder / "broken.json"
        link.symlink_to("report.html")
        broken.write_text('{"format": "tbtbench-result"')
        run = tbtbench("report", BEFORE, AFTER, "-o", str(link))
        self.assertEqual(0, run.returncode, run.stderr)
        self.assertEqual(f"Written {link}\n", run.stderr)
        self.assertTrue(link.is_symlink())
        written = page.read_bytes()
        self.assertTrue(written.startswith(b"<!DOCTYPE html>") and written.rstrip().endswith(b"</html>"))
        for args, status, says in (([BEFORE, "-o", str(folder)], 1, f'Cannot create file "{folder}". Is a directory'),
                                   ([BEFORE, "-o", str(folder / "no" / "r.html")], 1, "No such file or directory"),
                                   ([BEFORE, "-o", "/dev/full"], 1, 'Cannot write file "/dev/full". No space left'),
                                   ([BEFORE, str(broken), "-o", str(page)], 1, str(broken)),
                                   ([BEFORE, "-o", BEFORE], 2, "the write would replace it"),
                                   ([BEFORE, "-v", "-o", str(page)], 2, "-v"),
                                   (["-o", str(page)], 2, "saved results (FILE.json...) or --db is required"),
                                   ([BEFORE], 2, "--output is required")):
            run = tbtbench("report", *args)
            self.assertEqual(status, run.returncode, run.stderr)
            self.assertIn(says, run.stderr)
            self.assertNotIn("Written", run.stderr)
        run = tbtbench("--seed", "1", "report", BEFORE, "-o", str(page))
        self.assertEqual(2, run.returncode, run.stderr)
        self.assertEqual(written, page.read_bytes(), "a refused report replaced the page")
        self.assertEqual(["broken.json", "link.html", "report.html"], sorted(p.name for p in folder.iterdir()))

    def test_a_failed_write_to_standard_output_is_not_success(self):
        with open("/dev/full", "w") as full:
            run = subprocess.run([*EMULATOR, TBTBENCH, "--input", AFTER], stdout=full, stderr=subprocess.PIPE, text=True,
                                 timeout=60)
        self.assertEqual(1, run.returncode)
        self.assertIn("Cannot write the results to standard output. No space left on device", run.stderr)
        # A reader that has gone: ends quietly, not with status 0.
        reader, writer = os.pipe()
        os.close(reader)
        try:
            run = subprocess.run([*EMULATOR, TBTBENCH, "--input", AFTER, "--format", "json"], stdout=writer,
                                 stderr=subprocess.PIPE, text=True, timeout=60)
        finally:
            os.close(writer)
        self.assertNotEqual(0, run.returncode)
        self.assertEqual("", run.stderr)

    def test_record_stores_a_run_and_an_import_that_history_prints(self):
        db = self.out / "history.sqlite"
        run = tbtbench("--seed", "5", "--only", "1", "--repeat", "2", "--assets", ASSETS, "--record", "--db", str(db))
        self.assertEqual(0, run.returncode, run.stderr)
        self.assertIn(f"Recorded as run 1 in {db}", run.stderr)
        imported = tbtbench("--input", AFTER, "--record", "--db", str(db))
        self.assertEqual(0, imported.returncode, imported.stderr)
        self.assertIn(f"Recorded as run 2 in {db}", imported.stderr)
        history = tbtbench("history", "--db", str(db), "--routine", "Draw alpha", "--test", "1")
        self.assertEqual(0, history.returncode, history.stderr)
        headings = [line for line in history.stdout.splitlines() if line.endswith(" | Draw alpha | " + os.uname().nodename)]
        self.assertEqual(1, len(headings), history.stdout)
        self.assertTrue(headings[0].startswith(("avx", "sse", "ssse3", "emu128", "neon", "sve")), headings[0])
        self.assertIn("no verdict: 0 earlier runs, 4 needed", history.stdout)
        self.assertNotIn("Draw alpha (MMX)", history.stdout)
        page = self.out / "history.html"
        report = tbtbench("report", "--db", str(db), BEFORE, "-o", str(page))
        self.assertEqual(0, report.returncode, report.stderr)
        self.assertIn("<p>3 runs", page.read_text())
        nothing = tbtbench("history", "--db", str(db), "--since", "2099-01-01")  # no run yet
        self.assertEqual((0, ""), (nothing.returncode, nothing.stdout))
        self.assertIn("No recorded row", nothing.stderr)
        missing = tbtbench("history", "--db", str(self.out / "never-recorded.sqlite"))
        self.assertEqual(1, missing.returncode)
        self.assertIn("There is no results database", missing.stderr)
        self.assertFalse((self.out / "never-recorded.sqlite").exists())

    def test_a_results_database_that_cannot_be_opened_fails_before_anything_is_measured(self):
        for db, reason in ((self.out, "not a regular file"), (self.out / "no-folder" / "r.sqlite", "No such file or directory")):
            run = tbtbench("--only", "1", "--assets", ASSETS, "--record", "--db", str(db))
            self.assertEqual((1, ""), (run.returncode, run.stdout), run.stderr)
            self.assertIn(reason, run.stderr)

    def test_a_password_in_a_postgresql_url_is_refused_and_not_repeated(self):
        url = "postgresql://me:hunter2@localhost/results"
        for args in (("--only", "1", "--assets", ASSETS, "--record", "--db", url), ("history", "--db", url)):
            run = tbtbench(*args)
            self.assertEqual((1, ""), (run.returncode, run.stdout), run.stderr)
            self.assertNotIn("hunter2", run.stderr)
            if "built without PostgreSQL" not in run.stderr:  # the arm64 build has no libpq
                self.assertIn("PGPASSWORD", run.stderr)

    def test_compare_warns_what_makes_the_runs_differ(self):
        document = json.loads(Path(AFTER).read_text())
        document["context"].update(seed=99, processor="Other CPU", build_type="Debug")
        document["context"]["assets"][0]["fnv1a64"] = "fedcba9876543210"
        other = self.out / "other.json"
        other.write_text(json.dumps(document))
        run = tbtbench("--input", AFTER, "--compare", str(other))
        self.assertEqual(0, run.returncode, run.stderr)
        for says in ("differs in seed: 7 here, 99 there", 'differs in processor: "Test CPU 3000" here, "Other CPU" there',
                     "differs in build type", "whose asset files differ: " + document["context"]["assets"][0]["file"]):
            self.assertIn(says, run.stderr)
        same = tbtbench("--input", AFTER, "--compare", AFTER)
        self.assertNotIn("Warning: compared with", same.stderr)
        # Of several results, a warning about a saved one names it.
        several = tbtbench("--input", AFTER, "--compare", AFTER, "--compare", str(other))
        self.assertIn("Warning: " + str(other) + ": compared with", several.stderr)


def load_tests(loader, tests, pattern):
    """With TBT_CLI_SHARD=K/N, only the tests whose place in name order is K
    modulo N (K from 1): CTest runs the shards side by side, where a sanitizer
    or an emulator makes every run of tbtbench slow."""
    shard = os.environ.get("TBT_CLI_SHARD")
    if not shard:
        return tests
    k, n = (int(part) for part in shard.split("/"))
    names = loader.getTestCaseNames(Cli)
    return unittest.TestSuite(Cli(name) for i, name in enumerate(names) if i % n == k - 1)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
