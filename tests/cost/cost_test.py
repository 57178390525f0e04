#!/usr/bin/env python3
"""Counts the instructions one run of a program takes on a fixed command file
and fails when the count has grown more than 5% over the figure recorded in
budget.txt.

Instruction counts, unlike times, do not change with the machine's load, so
this holds the programs' cost on any machine that runs the tests. The file is
generated here, the same every time: 100,000 lines of typical mission
commands with comment lines, blank lines, deprecated commands and commands
split by ';' among them, every one of which passes.

Usage: cost_test.py RUN BUDGET PROGRAM [ARGS...]
       cost_test.py --record BUDGET RUN PROGRAM [ARGS...]  (writes RUN's figure)
RUN names the line of BUDGET ("RUN INSTRUCTIONS"); the input file's path and,
for the programs that write SBD files, an output name in a scratch folder are
added after ARGS where @INPUT and @OUTPUT stand.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

GROWTH_ALLOWED = 0.05
LINES = 100_000

COMMANDS = ["MPS 2", "MIS 1 500", "PFD 2 1000", "PTO 2 36000", "DTD 1 3000", "SDC 2 1", "ATD 1500", "PSW 600",
            "DSI 10000", "SST 3600", "ACA 4", "PAL -100 900"]


def command_file_text():
    lines = []
    for i in range(LINES):
        if i % 97 == 0:
            lines.append(f"// leg {i // 97}")
        elif i % 1000 == 1:
            lines.append("")
        elif i % 500 == 2:
            lines.append("SAP 600")  # deprecated
        elif i % 250 == 3:
            lines.append("MPS 2;MIS 1 500")
        else:
            lines.append(COMMANDS[i % len(COMMANDS)])
    return "\n".join(lines) + "\n"


def read_budget(path):
    budget = {}
    with open(path, encoding="utf-8") as file:
        for line in file:
            line = line.split("#", 1)[0].split()
            if line:
                budget[line[0]] = int(line[1])
    return budget


def count_instructions(program, args, scratch):
    valgrind = shutil.which("valgrind")
    if valgrind is None:
        sys.exit("not installed: valgrind (scripts/install-deps build installs it)")
    result = subprocess.run([valgrind, "--tool=callgrind", "--callgrind-out-file=/dev/null", program, *args],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, cwd=scratch, check=False,
                            env={"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C"})
    report = result.stderr.decode(errors="replace")
    found = re.search(r"Collected : (\d+)", report)
    if found is None:
        sys.exit(f"valgrind counted nothing (status {result.returncode}):\n{report}")
    if result.returncode != 0:
        sys.exit(f"{os.path.basename(program)} ended with status {result.returncode}:\n{report}")
    return int(found.group(1))


def main(argv):
    record = argv[:1] == ["--record"]
    if record:
        budget_path, run, program, *args = argv[1:]
    else:
        run, budget_path, program, *args = argv
    with tempfile.TemporaryDirectory() as scratch:
        with open(os.path.join(scratch, "plan.txt"), "w", encoding="ascii") as file:
            file.write(command_file_text())
        os.mkdir(os.path.join(scratch, "out"))
        args = [{"@INPUT": "plan.txt", "@OUTPUT": "out/plan"}.get(arg, arg) for arg in args]
        counted = count_instructions(program, args, scratch)

    if record:
        lines = []
        if os.path.exists(budget_path):
            with open(budget_path, encoding="utf-8") as file:
                lines = [line for line in file if line.split()[:1] != [run]]
        lines.append(f"{run} {counted}\n")
        with open(budget_path, "w", encoding="utf-8") as file:
            file.writelines(lines)
        print(f"{run}: recorded {counted:,} instructions")
        return 0

    budget = read_budget(budget_path).get(run)
    if budget is None:
        sys.exit(f"{budget_path} has no figure for {run}; record one with --record")
    growth = counted / budget - 1
    print(f"{run}: {counted:,} instructions, budget {budget:,} ({growth:+.1%})")
    if growth > GROWTH_ALLOWED:
        print(f"{run} takes {growth:.1%} more instructions than recorded, more than the {GROWTH_ALLOWED:.0%} "
              f"allowed. If that is on purpose, record the new figure in {budget_path} in the same commit and "
              "say why.")
        return 1
    if growth < -GROWTH_ALLOWED:
        print(f"{run} is {-growth:.1%} cheaper than recorded: record the new figure so the budget holds it there.")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
