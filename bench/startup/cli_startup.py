#!/usr/bin/env python3
"""Whole-process time of `qensys options get NAME` beside a plain Qt Core and Sql program
(OptionReader) and the sqlite3 shell reading the same option of the same database.

The programs run in turns, so that a change in the machine's load falls on all of them alike.
--compare adds another qensys program (an installed one, an older build) to the same turns.

    bench/startup/cli_startup.py [--build build-bench] [--runs 30] [--option CompanyName]
                                 [--compare /usr/bin/qensys]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

CLI = "qensys options get"
READER = "Core+Sql program"
SHELL = "sqlite3 shell"


def measure(command, env):
    """Wall-clock and CPU (user + system) seconds of one whole run."""
    start = time.perf_counter()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{command[0]} failed with {os.waitstatus_to_exitcode(status)}")
    return wall, usage.ru_utime + usage.ru_stime


def output_of(command, env):
    return subprocess.run(command, env=env, check=True, capture_output=True, text=True).stdout.strip()


def report(title, samples):
    print(f"\n{title}: {'median ms':>10} {'min ms':>8} {'max ms':>8}")
    for name, values in samples.items():
        print(f"  {name:<28} {statistics.median(values) * 1000:10.2f} {min(values) * 1000:8.2f} "
              f"{max(values) * 1000:8.2f}")
    for name in (n for n in samples if n.startswith(CLI)):
        for reference in (READER, SHELL):
            cli, base = samples[name], samples[reference]
            print(f"  {name} / {reference}: median {statistics.median(cli) / statistics.median(base):.2f}x "
                  f"(min {min(cli) / min(base):.2f}x, max {max(cli) / max(base):.2f}x)")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build-bench", help="the build folder (cmake --preset bench)")
    parser.add_argument("--runs", type=int, default=30, help="runs of each program (at least 20)")
    parser.add_argument("--option", default="CompanyName", help="the option to read")
    parser.add_argument("--compare", help="another qensys program to time in the same turns")
    args = parser.parse_args()
    if args.runs < 20:
        parser.error("--runs must be at least 20")

    qensys = os.path.join(args.build, "bin", "qensys")
    reader = os.path.join(args.build, "bench", "OptionReader")
    sqlite3 = shutil.which("sqlite3")
    for program in (qensys, reader, sqlite3, args.compare):
        if program is not None and not os.access(program, os.X_OK):
            sys.exit(f"missing program: {program} (build with: cmake --preset bench && cmake --build --preset bench)")
    if sqlite3 is None:
        sys.exit("missing program: sqlite3 (apt-get install sqlite3)")

    with tempfile.TemporaryDirectory(prefix="qensys-startup-") as work:
        env = dict(os.environ, XDG_DATA_HOME=os.path.join(work, "data"), XDG_CONFIG_HOME=os.path.join(work, "config"))
        env.pop("QENSYS_SQL_TRACE", None)
        database = os.path.join(work, "QenSample.db")
        app = os.path.join(work, "app")
        subprocess.run([qensys, "--db", database, "--create-sample", "--app-dir", app, "options", "get"],
                       env=env, check=True, stdout=subprocess.DEVNULL)
        commands = {
            CLI: [qensys, "--db", database, "--app-dir", app, "options", "get", args.option],
            READER: [reader, database, args.option],
            SHELL: [sqlite3, database, f"SELECT Data FROM Options WHERE Name = '{args.option}'"],
        }
        if args.compare:
            commands[f"{CLI} (compared)"] = [args.compare, "--db", database, "--app-dir", app, "options", "get",
                                             args.option]
        values = {name: output_of(command, env) for name, command in commands.items()}
        if len(set(values.values())) != 1:
            sys.exit(f"the programs read different values: {values}")

        load_before = os.getloadavg()
        wall = {name: [] for name in commands}
        cpu = {name: [] for name in commands}
        names = list(commands)
        for run in range(args.runs + 1):
            for name in names[run % len(names):] + names[:run % len(names)]:
                elapsed, used = measure(commands[name], env)
                if run > 0:  # the first round only warms the caches
                    wall[name].append(elapsed)
                    cpu[name].append(used)
        load_after = os.getloadavg()

    print(f"{args.runs} runs each, in turns; {args.option} = {values[READER]}")
    if args.compare:
        print(f"compared: {args.compare}")
    print(f"load average (1, 5, 15 min) before {load_before[0]:.2f} {load_before[1]:.2f} {load_before[2]:.2f}, "
          f"after {load_after[0]:.2f} {load_after[1]:.2f} {load_after[2]:.2f}; {os.cpu_count()} cores")
    report("wall-clock", wall)
    report("CPU (user + system)", cpu)


if __name__ == "__main__":
    main()
