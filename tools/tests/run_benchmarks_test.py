#!/usr/bin/env python3
"""tools/run-benchmarks against fake benchmark programs: the median of each benchmark is printed,
a program that fails is named and makes the run fail, and a name picks programs."""

import os
import stat
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "run-benchmarks")

# A program that writes what Google Benchmark writes with --benchmark_out: a mean and a median.
FAKE_BENCH = """#!/bin/sh
for argument in "$@"; do case "$argument" in --benchmark_out=*) out="${argument#--benchmark_out=}";; esac; done
cat > "$out" <<JSON
{"benchmarks": [
 {"name": "BM_Store_mean", "run_name": "BM_Store", "run_type": "aggregate", "aggregate_name": "mean",
  "real_time": 12.0, "cpu_time": 11.0, "time_unit": "ms", "iterations": 9},
 {"name": "BM_Store_median", "run_name": "BM_Store", "run_type": "aggregate", "aggregate_name": "median",
  "real_time": 10.5, "cpu_time": 10.0, "time_unit": "ms", "iterations": 9, "ratio": 1.25}
]}
JSON
"""

FAILING_BENCH = "#!/bin/sh\necho 'no engine' >&2\nexit 3\n"


def write_program(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as file:
        file.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


class RunBenchmarksTest(unittest.TestCase):
    def setUp(self):
        self.build = tempfile.TemporaryDirectory()
        os.makedirs(os.path.join(self.build.name, "bench"))

    def tearDown(self):
        self.build.cleanup()

    def run_tool(self, *names):
        return subprocess.run([sys.executable, TOOL, "--build", self.build.name, "--repetitions", "3", *names],
                              capture_output=True, text=True)

    def test_prints_each_benchmarks_median_with_its_counters(self):
        write_program(os.path.join(self.build.name, "bench"), "store_bench", FAKE_BENCH)
        result = self.run_tool()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("## store_bench", result.stdout)
        line = next(line for line in result.stdout.splitlines() if "BM_Store" in line)
        self.assertIn("10.5 ms", line)
        self.assertIn("ratio=1.25", line)
        self.assertNotIn("12", line)

    def test_a_failing_program_is_named_and_fails_the_run(self):
        folder = os.path.join(self.build.name, "bench")
        write_program(folder, "store_bench", FAKE_BENCH)
        write_program(folder, "road_bench", FAILING_BENCH)
        result = self.run_tool()
        self.assertEqual(result.returncode, 1)
        self.assertIn("failed: road_bench", result.stdout)
        self.assertIn("no engine", result.stdout)
        self.assertIn("BM_Store", result.stdout)

    def test_names_pick_the_programs_that_run(self):
        folder = os.path.join(self.build.name, "bench")
        write_program(folder, "store_bench", FAKE_BENCH)
        write_program(folder, "road_bench", FAILING_BENCH)
        result = self.run_tool("store")
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertNotIn("road_bench", result.stdout)
        self.assertNotEqual(self.run_tool("nothing_like_it").returncode, 0)

    def test_a_whole_name_picks_that_program_alone(self):
        folder = os.path.join(self.build.name, "bench")
        write_program(folder, "road_bench", FAKE_BENCH)
        write_program(folder, "history_road_bench", FAILING_BENCH)
        result = self.run_tool("road_bench")
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertNotIn("history_road_bench", result.stdout)


if __name__ == "__main__":
    unittest.main()
