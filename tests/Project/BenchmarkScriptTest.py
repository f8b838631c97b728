"""scripts/benchmark run in a small tree of its own, whose benchmark programs are shell scripts."""
import json
import os
import pathlib
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(sys.argv.pop(1)).resolve()

TARGETS = """# what | at most | benchmarks | figure [| divided by]

[Counts]
Pixels read | 0 | Paginate | pixels_read
Reads per photo | 1 | Held | reads_per_photo
Previews made | 1 previews | Edits | previews

[Times]
A step | 16 ms | Step/ | ms
A step among many, against one among few | 1.5 x | Step/1000 | ms | Step/10(/|$)
A hold | 16 ms | Hold | longest_hold_ms

[Crashes]
Anything | 5 ms | Anything | ms

[Counts]
Pixels read | 0 | Paginate | pixels_read
Memory | 5 MB | Paginate | memory_mb
"""

README = """# Tool

## Speed

Measured so:

| what | measured | at most |
|---|--:|--:|
| An old row | 1 ms | 2 ms |

What follows stays.
"""


def program(results):
    """A benchmark program that writes these results where --benchmark_out says."""
    report = json.dumps({"benchmarks": results})
    return f"#!/bin/sh\nprintf '%s' '{report}' > \"${{1#--benchmark_out=}}\"\n"


def result(name, **counters):
    return dict(name=name, real_time=counters.pop("ms", 1.0), time_unit="ms", **counters)


class BenchmarkScript(unittest.TestCase):
    def setUp(self):
        self.root = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.root)
        (self.root / "scripts").mkdir()
        shutil.copy(SCRIPT, self.root / "scripts/benchmark")
        self.write("scripts/build", "#!/bin/sh\n")
        self.write("benchmarks/targets.txt", TARGETS)
        self.write("benchmarks/Times/CMakeLists.txt", "vistaloom_benchmarks(Times Support)\n")
        self.write("benchmarks/Other/CMakeLists.txt", "vistaloom_benchmarks(Counts)\nvistaloom_benchmarks(Crashes)\n")
        self.write("README.md", README)
        self.write("build/release/bin/CountsBenchmarks",
                   program([result("Paginate", pixels_read=0, memory_mb=7.3), result("Held", reads_per_photo=1),
                            result("EditsApart", previews=1)]))
        self.write("build/release/bin/TimesBenchmarks",
                   program([result("Step/10", ms=2.0), result("Step/1000", ms=2.5),
                            result("Hold", ms=3.0, longest_hold_ms=39.4)]))
        self.write("build/release/bin/CrashesBenchmarks", "#!/bin/sh\nkill -ABRT $$\n")

    def write(self, name, text):
        path = self.root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
        path.chmod(path.stat().st_mode | stat.S_IXUSR)

    def run_script(self, *arguments):
        done = subprocess.run([sys.executable, self.root / "scripts/benchmark", *arguments], capture_output=True,
                              text=True, env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))
        self.assertEqual(done.returncode, 0, done.stderr)
        self.stderr = done.stderr.splitlines()
        return done.stdout.splitlines()

    def test_every_suite_gives_its_rows_and_a_failed_program_goes_on(self):
        self.assertEqual(self.run_script(), [
            "| what | measured | at most |",
            "|---|--:|--:|",
            "| Pixels read | 0 | 0 |",
            "| Reads per photo | 1 | 1 |",
            "| Previews made | 1 previews | 1 previews |",
            "| Memory | 7.3 MB (missed) | 5 MB |",
            "| A step | 2.5 ms | 16 ms |",
            "| A step among many, against one among few | 1.25 x | 1.5 x |",
            "| A hold | 39 ms (missed) | 16 ms |",
            "| Anything | failed: killed by SIGABRT | 5 ms |",
        ])

    def test_the_readme_gets_the_table_of_the_run_and_keeps_the_rest(self):
        table = self.run_script("--readme")
        readme = (self.root / "README.md").read_text()
        self.assertIn("\n".join(table), readme)
        self.assertNotIn("An old row", readme)
        self.assertTrue(readme.startswith("# Tool\n\n## Speed\n\nMeasured so:\n\n| what |"))
        self.assertTrue(readme.endswith("| 5 ms |\n\nWhat follows stays.\n"))

    def test_a_program_without_targets_runs_and_its_failure_is_told(self):
        self.write("benchmarks/Untargeted/CMakeLists.txt", "vistaloom_benchmarks(Untargeted)\n")
        self.write("build/release/bin/UntargetedBenchmarks", "#!/bin/sh\nexit 3\n")
        self.assertEqual(len(self.run_script()), 10)
        self.assertIn("Untargeted: failed: exit status 3", self.stderr)
        self.assertNotIn("Crashes: failed: killed by SIGABRT", self.stderr)

    def test_a_figure_that_no_benchmark_gave_is_a_failed_row(self):
        self.write("build/release/bin/TimesBenchmarks", program([result("Step/10"), result("Step/1000")]))
        self.assertIn("| A hold | failed: no longest_hold_ms from Hold | 16 ms |", self.run_script("Times"))

    def test_a_target_over_a_floor_of_the_run_and_a_figure_below_zero(self):
        self.write("benchmarks/targets.txt", """[Times]
A hand-back | floor_ms + 2 ms | Hand/big | added_ms
Another | floor_ms + 2 ms | Hand/late | added_ms
A small one | 2 ms | Hand/small | added_ms
""")
        self.write("build/release/bin/TimesBenchmarks",
                   program([result("Hand/big", added_ms=7.5, floor_ms=6.0),
                            result("Hand/late", added_ms=8.5, floor_ms=6.0), result("Hand/small", added_ms=-0.4)]))
        self.assertEqual(self.run_script("Times")[2:], [
            "| A hand-back | 7.5 ms (floor 6 ms) | floor + 2 ms |",
            "| Another | 8.5 ms (floor 6 ms) (missed) | floor + 2 ms |",
            "| A small one | failed: added_ms is below zero, -0.40 | 2 ms |",
        ])


if __name__ == "__main__":
    unittest.main()
