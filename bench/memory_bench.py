#!/usr/bin/env python3
"""Resident memory of the shell over 10,000 commands in a pseudo-terminal,
against bash given the same commands, in interleaved rounds. Memory is flat
when the last reading is no higher than the one after the first thousand
commands, which have filled the history and every buffer once. Run by
`make bench`; prints the readings of the median round and the growth."""
import os
import statistics

from terminal_bench import SOURCE, SHELL, Terminal

COMMANDS = int(os.environ.get("MEMORY_BENCH_COMMANDS", "10000"))
ROUNDS = int(os.environ.get("MEMORY_BENCH_ROUNDS", "3"))
INTERVAL = COMMANDS // 10
PROMPT = "/tmp>"


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return -1


def command(i):
    """A mix that goes through every part that keeps state between commands:
    new history entries, references to old ones, the history list, Tab
    completion, a long output line, a failing command."""
    if i % 97 == 0:
        return "history"
    if i % 89 == 0:
        return "!3"
    if i % 53 == 0:
        return "ls /us\t"
    if i % 31 == 0:
        return "printf '%0300d\\n' 7"
    if i % 29 == 0:
        return "no-such-command-here 2>/dev/null"
    return f"echo {i}"


def start(kind):
    if kind == "shell":
        terminal = Terminal([SHELL], env={"KOMBA": os.path.join(SOURCE, "komba")})
    else:
        terminal = Terminal(["/bin/bash", "--norc", "--noprofile", "-i"], env={"PS1": PROMPT, "HISTFILE": "/dev/null"})
    terminal.wait_for(PROMPT)
    terminal.quiet(0.2)
    return terminal


def run(kind):
    terminal = start(kind)
    readings = [resident_kib(terminal.pid)]
    for i in range(1, COMMANDS + 1):
        terminal.type(command(i) + "\r")
        terminal.wait_for(PROMPT)
        if i % INTERVAL == 0:
            readings.append(resident_kib(terminal.pid))
    terminal.close()
    return readings


def main():
    results = {"shell": [], "bash": []}
    for _ in range(ROUNDS):
        for kind in ("shell", "bash"):  # interleaved, so that both see the same machine load
            results[kind].append(run(kind))
    for kind, rounds in results.items():
        median = sorted(rounds, key=lambda r: r[-1])[len(rounds) // 2]
        growth = [r[-1] - r[1] for r in rounds]
        print(f"{kind}: resident KiB at 0, {INTERVAL}, ... {COMMANDS} commands (median round): "
              f"{' '.join(str(k) for k in median)}; growth after the first {INTERVAL}: "
              f"median {statistics.median(growth)} KiB (rounds {', '.join(str(g) for g in growth)})")
    shell_last = statistics.median(r[-1] for r in results["shell"])
    bash_last = statistics.median(r[-1] for r in results["bash"])
    print(f"resident after {COMMANDS} commands, medians: shell {shell_last} KiB, bash {bash_last} KiB, "
          f"shell/bash {shell_last / bash_last:.2f}")


if __name__ == "__main__":
    main()
