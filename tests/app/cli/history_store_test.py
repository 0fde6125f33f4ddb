#!/usr/bin/env python3
"""The results database as an attacker or an unlucky user meets it: file roles,
other programs' databases, planted rows and links, malformed files, stops while
a lock is held. Each case runs tbtbench on a real SQLite file made here.

Usage: history_store_test.py TBTBENCH DATA_DIR [EMULATOR ARGS...]"""
import copy
import csv
import io
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

TBTBENCH, DATA = sys.argv[1:3]
EMULATOR = sys.argv[3:]
BEFORE, AFTER = str(Path(DATA) / "result_before.json"), str(Path(DATA) / "result_after.json")


def tbtbench(*args):
    return subprocess.run([*EMULATOR, TBTBENCH, *args], capture_output=True, text=True, encoding="utf-8",
                          errors="replace", timeout=120)


def runs_in(db):
    with sqlite3.connect(db) as connection:
        return connection.execute("SELECT COUNT(*) FROM runs").fetchone()[0]


class HistoryStore(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.out = Path(self.folder.name)
        self.db = self.out / "h.sqlite"

    def tearDown(self):
        self.folder.cleanup()

    def record(self, saved=AFTER, db=None):
        run = tbtbench("--input", saved, "--record", "--db", str(db or self.db))
        self.assertEqual(0, run.returncode, run.stderr)
        return run

    def record_series(self, factors, db=None):
        """Records the saved result once per factor, each a run of its own
        (seed and date) with every time scaled by the factor."""
        saved = json.loads(Path(AFTER).read_text())
        for i, factor in enumerate(factors):
            run = copy.deepcopy(saved)
            run["context"].update(seed=100 + i, date=f"2026-03-{i + 1:02}T00:00:00Z")
            for row in (row for target in run["runs"] for row in target["rows"]):
                row["seconds"] = [t * factor for t in row["seconds"]]
                for key in ("seconds_median", "seconds_min", "seconds_max"):
                    row[key] *= factor
            path = self.out / f"series-{i}.json"
            path.write_text(json.dumps(run))
            self.record(str(path), db)

    def test_the_store_is_a_file_role_no_output_may_replace(self):
        self.record(BEFORE)
        db = str(self.db)
        for args in (("--input", AFTER, "--record", "--db", db, "-o", db),
                     ("--input", AFTER, "--record", "--db", db, "--json", db),
                     ("--input", AFTER, "--record", "--db", db, "--csv", db),
                     ("--input", AFTER, "--record", "--db", db, "--markdown", db),
                     ("report", "--db", db, "-o", db)):
            with self.subTest(args=args[-2:]):
                run = tbtbench(*args)
                self.assertEqual(2, run.returncode, run.stderr)
                self.assertIn("the write would replace it", run.stderr)
                self.assertEqual(1, runs_in(db))  # every recorded run kept

    def test_read_commands_change_nothing_and_refuse_other_programs_databases(self):
        other = self.out / "app.db"
        with sqlite3.connect(other) as connection:
            connection.execute("CREATE TABLE runs (name TEXT)")
            connection.execute("CREATE TABLE settings (key TEXT, value TEXT)")
        before = other.read_bytes()
        for args in (("history", "--db", str(other)), ("report", "--db", str(other), "-o", str(self.out / "r.html")),
                     ("--input", AFTER, "--record", "--db", str(other))):
            with self.subTest(command=args[0]):
                run = tbtbench(*args)
                self.assertEqual(1, run.returncode, run.stderr)
                self.assertIn("is not a tbtbench results database", run.stderr)
                self.assertEqual(before, other.read_bytes())
                self.assertEqual(["app.db"], sorted(p.name for p in self.out.iterdir()))
        # Reading our own store leaves it as it was, with nothing beside it.
        self.record(BEFORE)
        stored = self.db.read_bytes()
        self.assertEqual(0, tbtbench("history", "--db", str(self.db)).returncode)
        self.assertEqual(stored, self.db.read_bytes())
        self.assertFalse(Path(str(self.db) + "-wal").exists() or Path(str(self.db) + "-shm").exists())

    def test_texts_and_figures_from_the_store_are_checked_before_they_are_shown(self):
        self.record(BEFORE)
        self.record(AFTER)
        with sqlite3.connect(self.db) as connection:
            connection.execute("UPDATE runs SET host = ? WHERE id = 1", ("\x1b]0;owned\x07\x1b[2J\u202eevil",))
            connection.execute("UPDATE result_rows SET routine = ? WHERE run_id = 1 AND position = 0",
                               ("Draw\r\nfake line",))
            connection.execute("UPDATE result_rows SET seconds = 1e999 WHERE run_id = 2")  # infinity
        run = tbtbench("history", "--db", str(self.db))
        self.assertEqual(0, run.returncode, run.stderr)
        for control in ("\x1b", "\x07", "\r", "\u202e"):
            self.assertNotIn(control, run.stdout + run.stderr)
        self.assertIn("?]0;owned??[2J?evil", run.stdout)
        self.assertIn("Warning: left out run 2:", run.stderr)
        self.assertNotIn("inf", run.stdout)
        with sqlite3.connect(self.db) as connection:
            connection.execute("UPDATE runs SET date = '2026-13-45T00:00:00Z' WHERE id = 1")
        run = tbtbench("history", "--db", str(self.db))
        self.assertIn("Warning: left out run 1:", run.stderr)
        self.assertIn("no date", run.stderr)

    def test_filters_are_dates_and_values_the_store_has(self):
        self.record(BEFORE)  # dated 2026-01-02T03:04:05Z
        unrecorded = "no recorded run has it; the store holds"
        cases = (  # arguments, exit status, a text on standard output, a text on standard error
            (("--since", "2026-01-02T03:04Z"), 0, "2026-01-02T03:04:05Z", ""),  # that minute's run is kept
            (("--since", "2026-01-02T03:05"), 0, "", "No recorded row"),
            (("--since", "2026-13-45"), 2, "", "must be a date"),
            (("--test", "0"), 2, "", "unknown test"),
            (("--test", "GAME"), 0, "| Game scene |", ""),  # names and routines match case aside
            (("--test", "noise-512"), 2, "", unrecorded),  # a test, but none recorded
            (("--isa", "AVX2"), 2, "", unrecorded),
            (("--routine", "draw ALPHA"), 0, "| Draw alpha |", ""),
            (("--routine", "Draw beta"), 2, "", unrecorded + " Draw alpha, Draw alpha (MMX), Game scene"),
        )
        for args, status, shown, said in cases:
            with self.subTest(args=args):
                run = tbtbench("history", "--db", str(self.db), *args)
                self.assertEqual(status, run.returncode, run.stderr)
                self.assertIn(shown, run.stdout)
                self.assertIn(said, run.stderr)

    def test_last_shows_only_the_newest_runs_and_the_verdict_still_counts_the_others(self):
        self.record(BEFORE)  # dated 2026-01-02T03:04:05Z
        self.record(AFTER)  # dated 2026-02-03T04:05:06Z
        run = tbtbench("history", "--db", str(self.db), "--isa", "avx2", "--routine", "Draw alpha", "--last", "1")
        self.assertEqual(0, run.returncode, run.stderr)
        self.assertIn("2026-02-03T04:05:06Z", run.stdout)
        self.assertNotIn("2026-01-02T03:04:05Z", run.stdout)
        self.assertIn("no verdict: 1 earlier runs, 4 needed", run.stdout)
        for bad in ("0", "-1", "two"):
            with self.subTest(last=bad):
                refused = tbtbench("history", "--db", str(self.db), "--last", bad)
                self.assertEqual(2, refused.returncode, refused.stderr)
                self.assertIn("--last", refused.stderr)

    def test_json_holds_each_rows_runs_and_the_step_found_on_the_newest(self):
        self.record_series([1.0, 1.0, 1.0, 1.0, 1.3])
        run = tbtbench("history", "--db", str(self.db), "--routine", "Draw alpha", "--last", "2", "--format", "JSON")
        self.assertEqual(0, run.returncode, run.stderr)
        doc = json.loads(run.stdout)
        self.assertEqual(("tbtbench-history", 1), (doc["format"], doc["format_version"]))
        [row] = doc["rows"]
        self.assertEqual({"test": "Test 1: noise, 256x256, x2000", "routine": "Draw alpha", "isa": "avx2",
                          "threads": 1, "machine": "Test CPU 3000"},
                         {key: row[key] for key in ("test", "routine", "isa", "threads", "machine")})
        self.assertEqual(["2026-03-04T00:00:00Z", "2026-03-05T00:00:00Z"], [r["date"] for r in row["runs"]])
        newest = row["runs"][-1]
        self.assertEqual((None, "0.1.0"), (newest["commit"], newest["version"]))
        self.assertAlmostEqual(0.0208, newest["seconds_median"])
        self.assertLessEqual(newest["seconds_min"], newest["seconds_median"])
        self.assertLessEqual(newest["seconds_median"], newest["seconds_max"])
        step = row["step"]
        self.assertEqual(("slower", 4), (step["verdict"], step["earlier_runs"]))
        self.assertAlmostEqual(0.3, step["change"])
        self.assertAlmostEqual(0.02, step["band"])
        # Nothing matching is still a document, its rows none.
        empty = tbtbench("history", "--db", str(self.db), "--since", "2099-01-01", "--format", "json")
        self.assertEqual((0, []), (empty.returncode, json.loads(empty.stdout)["rows"]))

    def test_csv_has_a_line_per_run_and_the_step_on_each_rows_newest_line(self):
        self.record_series([1.0, 1.0, 1.0, 1.0, 0.7])
        run = tbtbench("history", "--db", str(self.db), "--format", "csv")
        self.assertEqual(0, run.returncode, run.stderr)
        lines = list(csv.DictReader(io.StringIO(run.stdout)))
        routines = ("Draw alpha", "Draw alpha (MMX)", "Draw alpha (+alpha_range)", "Game scene")
        self.assertEqual([r for r in routines for _ in range(5)], [line["routine"] for line in lines])
        self.assertIn("Test 4: Game, 640*480 (4L, 4+300 Obj, bump), x100", {line["test"] for line in lines})
        for routine in routines:
            with self.subTest(routine=routine):
                *earlier, newest = [line for line in lines if line["routine"] == routine]
                self.assertEqual({""}, {line["verdict"] + line["change"] + line["earlier_runs"] for line in earlier})
                self.assertEqual(("faster", "4"), (newest["verdict"], newest["earlier_runs"]))
                self.assertAlmostEqual(-0.3, float(newest["change"]))
        refused = tbtbench("history", "--db", str(self.db), "--format", "xml")
        self.assertEqual(2, refused.returncode, refused.stderr)
        self.assertIn("must be text, json or csv", refused.stderr)

    def test_fail_on_step_fails_only_a_step_to_slower_and_names_its_rows(self):
        cases = (  # the runs' times as factors of the saved ones, the exit status
            ((1.0, 1.0, 1.0, 1.0, 1.3), 3),
            ((1.0, 1.0, 1.0, 1.0, 0.7), 0),  # faster
            ((1.0, 1.01, 0.99, 1.0, 1.0), 0),  # unchanged
            ((1.0, 1.0, 1.3), 0),  # too few runs for a verdict
        )
        for i, (factors, status) in enumerate(cases):
            with self.subTest(factors=factors):
                db = self.out / f"series-{i}.sqlite"
                self.record_series(factors, db)
                run = tbtbench("history", "--db", str(db), "--fail-on-step", "--routine", "Game scene")
                self.assertEqual(status, run.returncode, run.stderr)
                self.assertIn("Game scene", run.stdout)  # the history is written either way
                named = "| Game scene | Test CPU 3000: STEP: slower by 30.0%"
                (self.assertIn if status else self.assertNotIn)(named, run.stderr)
                self.assertNotIn("Draw alpha", run.stderr)  # a row not shown is not judged

    def test_a_malformed_database_fails_and_leaves_nothing_behind(self):
        bad = self.out / "bad.sqlite"
        bad.write_bytes(b"SQLite format 3\x00" + b"\x07" * 4000)
        for args in (("history", "--db", str(bad)), ("--input", AFTER, "--record", "--db", str(bad))):
            with self.subTest(command=args[0]):
                run = tbtbench(*args)
                self.assertEqual(1, run.returncode, run.stderr)
                self.assertEqual(["bad.sqlite"], sorted(p.name for p in self.out.iterdir()))

    def test_nothing_is_recorded_without_saying_so_and_nothing_twice(self):
        run = tbtbench("--list", "--record", "--db", str(self.db))
        self.assertEqual(2, run.returncode, run.stderr)
        self.assertIn("--record would store nothing", run.stderr)
        self.record(AFTER)
        again = tbtbench("--input", AFTER, "--record", "--db", str(self.db))
        self.assertEqual(1, again.returncode, again.stderr)
        self.assertIn("already stored as run 1", again.stderr)
        self.assertEqual(1, runs_in(self.db))

    @unittest.skipUnless(os.geteuid() == 0 and shutil.which("setpriv"), "running as another user takes root")
    def test_a_user_who_may_read_but_not_write_the_store_reads_it_and_cannot_record(self):
        self.record(BEFORE)
        os.chmod(self.out, 0o755)  # the folder is root's: nobody may not write it, nor the file
        self.db.chmod(0o644)
        as_nobody = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", *EMULATOR, TBTBENCH]
        stored = self.db.read_bytes()
        history = subprocess.run([*as_nobody, "history", "--db", str(self.db)], capture_output=True, text=True)
        self.assertEqual(0, history.returncode, history.stderr)
        self.assertIn("Draw alpha", history.stdout)
        # In a folder anyone may write, the file itself still read-only: the
        # store says so before anything would be measured.
        os.chmod(self.out, 0o777)
        record = subprocess.run([*as_nobody, "--only", "1", "--record", "--db", str(self.db)], capture_output=True,
                                text=True, timeout=60)
        self.assertEqual(1, record.returncode, record.stderr)
        self.assertIn("Permission denied", record.stderr)
        self.assertNotIn("Instruction set:", record.stderr)  # nothing was measured
        self.assertEqual(stored, self.db.read_bytes())

    @unittest.skipUnless(os.geteuid() == 0, "planting a link owned by another user takes root")
    def test_a_link_planted_in_a_shared_folder_is_not_followed(self):
        shared = self.out / "shared"
        shared.mkdir()
        shared.chmod(0o1777)
        target = self.out / "root-owned"
        target.write_bytes(b"")
        link = shared / "h.sqlite"
        link.symlink_to(target)
        os.lchown(link, 65534, 65534)
        run = tbtbench("--input", AFTER, "--record", "--db", str(link))
        self.assertEqual(1, run.returncode, run.stderr)
        self.assertEqual(b"", target.read_bytes())

    def stopped_while_waiting(self, *args):
        """Starts tbtbench, lets it wait a second, stops it with Ctrl-C: it
        must end at once with 130."""
        waiting = subprocess.Popen([*EMULATOR, TBTBENCH, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   text=True)
        time.sleep(1)
        self.assertIsNone(waiting.poll())
        started = time.monotonic()
        waiting.send_signal(signal.SIGINT)
        waiting.communicate(timeout=30)
        self.assertLess(time.monotonic() - started, 5)  # the stop ends the wait, not a timeout
        self.assertEqual(130, waiting.returncode)

    def test_a_stop_while_another_writer_holds_the_lock_records_nothing(self):
        self.record(BEFORE)
        holder = sqlite3.connect(self.db, isolation_level=None)
        holder.execute("BEGIN IMMEDIATE")
        try:
            self.stopped_while_waiting("--input", AFTER, "--record", "--db", str(self.db))
        finally:
            holder.execute("ROLLBACK")
            holder.close()
        self.assertEqual(1, runs_in(self.db))

    def test_the_exit_status_says_whether_the_run_was_recorded_whenever_the_stop_comes(self):
        saved = json.loads(Path(AFTER).read_text())
        for attempt in range(24):
            sig = (signal.SIGINT, signal.SIGTERM)[attempt % 2]
            saved["context"]["seed"] = 1000 + attempt  # each import a run of its own
            path = self.out / f"saved-{attempt}.json"
            path.write_text(json.dumps(saved))
            before = runs_in(self.db) if self.db.exists() else 0
            process = subprocess.Popen([*EMULATOR, TBTBENCH, "--input", str(path), "--record", "--db", str(self.db)],
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            time.sleep(random.uniform(0, 0.08))
            process.send_signal(sig)
            _, stderr = process.communicate(timeout=30)
            stored = (runs_in(self.db) if self.db.exists() else 0) - before
            with self.subTest(attempt=attempt, status=process.returncode, stored=stored):
                if stored:
                    self.assertEqual((1, 0), (stored, process.returncode), stderr)
                    self.assertIn("Recorded as run", stderr)
                else:  # ended by the signal: at its start, by its default action
                    self.assertIn(process.returncode, (128 + sig, -sig), stderr)

    def test_a_stop_while_a_fifo_waits_for_its_reader_ends_the_wait(self):
        fifo = self.out / "fifo"
        os.mkfifo(fifo)
        self.stopped_while_waiting("--input", AFTER, "-o", str(fifo))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
