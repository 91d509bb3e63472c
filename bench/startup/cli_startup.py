#!/usr/bin/env python3
"""Whole-process time of `qensys options get NAME` beside a plain Qt Core and Sql program
(OptionReader) and the sqlite3 shell reading the same option of the same database.

The three run in turns, so that a change in the machine's load falls on all of them alike.

    bench/startup/cli_startup.py [--build build-bench] [--runs 30] [--option CompanyName]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def measure(command, env):
    """Wall-clock and CPU (user + system) seconds of one whole run."""
    start = time.perf_counter()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit(f"{command[0]} failed with {process.returncode}")
    return wall, usage.ru_utime + usage.ru_stime


def output_of(command, env):
    return subprocess.run(command, env=env, check=True, capture_output=True, text=True).stdout.strip()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build-bench", help="the build folder (cmake --preset bench)")
    parser.add_argument("--runs", type=int, default=30, help="runs of each program (at least 20)")
    parser.add_argument("--option", default="CompanyName", help="the option to read")
    args = parser.parse_args()
    if args.runs < 20:
        parser.error("--runs must be at least 20")

    qensys = os.path.join(args.build, "bin", "qensys")
    reader = os.path.join(args.build, "bench", "OptionReader")
    sqlite3 = shutil.which("sqlite3")
    for program in (qensys, reader, sqlite3):
        if not program or not os.access(program, os.X_OK):
            sys.exit(f"missing program: {program} (build with: cmake --preset bench && cmake --build --preset bench)")

    with tempfile.TemporaryDirectory(prefix="qensys-startup-") as work:
        env = dict(os.environ, XDG_DATA_HOME=os.path.join(work, "data"), XDG_CONFIG_HOME=os.path.join(work, "config"))
        env.pop("QENSYS_SQL_TRACE", None)
        database = os.path.join(work, "QenSample.db")
        commands = {
            "qensys options get": [qensys, "--db", database, "--app-dir", os.path.join(work, "app"),
                                   "options", "get", args.option],
            "Core+Sql program": [reader, database, args.option],
            "sqlite3 shell": [sqlite3, database, f"SELECT Data FROM Options WHERE Name = '{args.option}'"],
        }
        subprocess.run([qensys, "--db", database, "--create-sample", "--app-dir", os.path.join(work, "app"),
                        "options", "get", args.option], env=env, check=True, stdout=subprocess.DEVNULL)
        # Every program must print the same value.
        values = {name: output_of(command, env) for name, command in commands.items()}
        if len(set(values.values())) != 1:
            sys.exit(f"the programs read different values: {values}")

        load_before = os.getloadavg()
        times = {name: [] for name in commands}
        cpu = {name: [] for name in commands}
        for run in range(args.runs + 1):
            names = list(commands)
            names = names[run % len(names):] + names[:run % len(names)]
            for name in names:
                wall, used = measure(commands[name], env)
                if run > 0:  # the first round only warms the caches
                    times[name].append(wall)
                    cpu[name].append(used)
        load_after = os.getloadavg()

    print(f"{args.runs} runs each, in turns; option {args.option} = {values['Core+Sql program']}")
    print(f"load average before {load_before[0]:.2f} {load_before[1]:.2f} {load_before[2]:.2f}, "
          f"after {load_after[0]:.2f} {load_after[1]:.2f} {load_after[2]:.2f}")
    for title, samples in (("wall-clock", times), ("CPU (user + system)", cpu)):
        print(f"\n{title}: {'median ms':>10} {'min ms':>8} {'max ms':>8}")
        for name, values in samples.items():
            print(f"  {name:<20} {statistics.median(values) * 1000:10.2f} {min(values) * 1000:8.2f} "
                  f"{max(values) * 1000:8.2f}")
        cli = samples["qensys options get"]
        for reference in ("Core+Sql program", "sqlite3 shell"):
            base = samples[reference]
            print(f"  qensys / {reference}: median {statistics.median(cli) / statistics.median(base):.2f}x "
                  f"(min {min(cli) / min(base):.2f}x, max {max(cli) / max(base):.2f}x)")


if __name__ == "__main__":
    main()
