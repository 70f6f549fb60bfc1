#!/usr/bin/env python3
"""Benchmarks of what a job left running writes while the shell waits at
its prompt: key echo under a job that floods the terminal (`yes &`), how
often the prompt is drawn again meanwhile, and a job's throughput against
the same output from a command in the foreground.

Each figure comes from interleaved rounds (one run of each case per round,
the order rotating), so that a busy machine slows all alike; the table gives
each case's median over the rounds and the per-round ratios. The first round
of each throughput case renders what the terminal got through libvterm and
checks that every line is in the scrollback once, in order. Run by
`make bench` (`BENCH_QUICK=1` for fewer rounds); prints one table."""
import os
import random
import shutil
import signal
import statistics
import subprocess
import sys
import time

import terminal_bench

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SHELL = os.path.join(BUILD, "shell")
RENDER = os.path.join(BUILD, "bench", "vterm_render")
QUICK = bool(os.environ.get("BENCH_QUICK"))
ROWS, COLUMNS = terminal_bench.ROWS, terminal_bench.COLUMNS
# Short and unlike anything else on the screen: the prompt is found by it.
WORK = f"/tmp/jb{os.getpid()}"
PROMPT = f"{WORK}>".encode()

MB = 1000 * 1000
ROUNDS = 5
FLOOD_BYTES = 30 * MB
# Typed one at a time under the flood; none of them is in the job's output
# or in the sequences a frame is made of, so that each one's echo is the
# first time it comes.
KEYS = "#%+,.:_^"
FLOOD_SECONDS = 1 if QUICK else 3
KEY_TIMEOUT = 5.0


def now():
    return time.monotonic()


class Terminal(terminal_bench.Terminal):
    """The terminal benchmark's user's terminal, in the work directory, and
    keeping what it reads only when a round asks for it (a flood is large)."""

    def __init__(self, argv, env=None, cwd=WORK):
        super().__init__(argv, env, cwd)
        self.capture = None

    def pump(self, seconds):
        deadline = now() + seconds
        while now() < deadline:
            if self.read(max(0.0, deadline - now())) is None:
                return


def start(kind):
    if kind == "shell":
        terminal = Terminal([SHELL], env={"KOMBA": os.path.join(SOURCE, "komba")})
        terminal.wait_for(PROMPT)
    else:
        terminal = Terminal(["/bin/bash", "--norc", "--noprofile", "-i"], env={"PS1": f"{WORK}>"})
        terminal.wait_for(PROMPT)
    terminal.pump(0.2)
    return terminal


def stop_job(pid_file):
    try:
        with open(pid_file) as f:
            os.kill(int(f.read().strip()), signal.SIGKILL)
    except (OSError, ValueError):
        pass
    try:
        os.remove(pid_file)
    except OSError:
        pass


# ---------------------------------------------------------------- key echo

def key_echo(kind, flood):
    """Milliseconds from each key typed to its echo, and the gaps between
    the prompt's redraws while the job floods (shell only)."""
    terminal = start(kind)
    pid_file = os.path.join(WORK, "yes.pid")
    gaps = []
    try:
        if flood:
            terminal.type(f"yes & echo $! > {pid_file}\r")
            deadline = now() + 10
            while not os.path.exists(pid_file) and now() < deadline:
                terminal.read(0.05)
            if kind == "shell":
                terminal.wait_for(PROMPT)  # the command is over; the job writes on
            # The prompt's redraws, seen in the stream, while the job writes.
            last = None
            end = now() + FLOOD_SECONDS
            carry = b""
            while now() < end:
                data = terminal.read(0.05)
                if data is None:
                    break
                if PROMPT in carry + data:
                    moment = now()
                    if last is not None:
                        gaps.append((moment - last) * 1000)
                    last = moment
                carry = data[-len(PROMPT):] if data else carry
        latencies = []
        for key in KEYS:
            terminal.tail = b""
            typed = now()
            terminal.type(key)
            needle = key.encode()
            seen = None
            while now() - typed < KEY_TIMEOUT:
                data = terminal.read(0.05)
                if data is None:
                    break
                if needle in data:
                    seen = now()
                    break
            latencies.append(((seen or now()) - typed) * 1000 if seen else KEY_TIMEOUT * 1000)
            terminal.pump(random.uniform(0.02, 0.05))
        return latencies, gaps
    finally:
        stop_job(pid_file)
        terminal.close()


# ---------------------------------------------------------------- throughput

LINE_TEXT = " a job writes as fast as it can, and every row reaches the scrollback"


def flood_line(i):
    return f"{i:09d}{LINE_TEXT}\n"  # 79 columns and the line end


def make_flood_file():
    path = os.path.join(WORK, "flood")
    lines = 0
    size = 0
    with open(path, "w") as out:
        chunk = []
        while size < FLOOD_BYTES:
            lines += 1
            text = flood_line(lines)
            chunk.append(text)
            size += len(text)
            if len(chunk) >= 10000:
                out.write("".join(chunk))
                chunk = []
        out.write("".join(chunk))
    return path, lines, size


CHILD = """#!/bin/sh
cat "$1"
printf '%s-%s\\n' END-OF JOB
"""
MARK = b"END-OF-JOB"


def throughput(where, flood_path, check_lines=0):
    """Seconds from Enter until the last line has reached the terminal."""
    terminal = start("shell")
    try:
        command = f"sh {WORK}/c {flood_path}" + (" &" if where == "background" else "")
        terminal.type(command)
        terminal.pump(0.1)
        if check_lines:
            terminal.capture = []
        terminal.tail = b""
        began = now()
        terminal.type("\r")
        terminal.wait_for(MARK, timeout=600)
        took = now() - began
        if check_lines:
            terminal.pump(0.5)
            check_scrollback(b"".join(terminal.capture), check_lines, where)
        return took
    finally:
        terminal.close()


def check_scrollback(stream, lines, where):
    """Every line of the flood once, in order, among the rows the terminal
    keeps (scrollback and screen)."""
    path = os.path.join(WORK, f"capture-{where}")
    with open(path, "wb") as out:
        out.write(stream)
    rendered = subprocess.run([RENDER, path, str(ROWS), str(COLUMNS)], capture_output=True, check=True).stdout
    expected = 1
    for row in rendered.decode("utf-8", "replace").split("\n"):
        text = row.split("\t")[0]
        if len(text) >= 9 and text[:9].isdigit() and text[9:] == LINE_TEXT:
            if int(text[:9]) != expected:
                raise AssertionError(f"{where}: line {int(text[:9])} where {expected} was due")
            expected += 1
    if expected != lines + 1:
        raise AssertionError(f"{where}: the rows end before line {expected} of {lines}")


# ---------------------------------------------------------------- the table

def median(values):
    return statistics.median(values) if values else float("nan")


def main():
    if not os.path.exists(SHELL):
        sys.exit(f"no {SHELL}: build first")
    os.makedirs(WORK, exist_ok=True)
    try:
        with open(os.path.join(WORK, "c"), "w") as script:
            script.write(CHILD)
        flood_path, flood_lines, flood_size = make_flood_file()
        cases = {
            "echo: shell, idle prompt": lambda r: key_echo("shell", False)[0],
            "echo: shell, under yes &": lambda r: key_echo("shell", True),
            "echo: bash, under yes &": lambda r: key_echo("bash", True)[0],
            "job: foreground": lambda r: throughput("foreground", flood_path, flood_lines if r == 0 else 0),
            "job: background": lambda r: throughput("background", flood_path, flood_lines if r == 0 else 0),
        }
        names = list(cases)
        results = {name: [] for name in names}
        gaps = []
        for round_number in range(ROUNDS):
            order = names[round_number % len(names):] + names[:round_number % len(names)]
            for name in order:
                value = cases[name](round_number)
                if name == "echo: shell, under yes &":
                    value, round_gaps = value
                    gaps.append(round_gaps)
                results[name].append(value)
            print(f"round {round_number + 1} of {ROUNDS} done", file=sys.stderr)
        report(results, gaps, flood_size)
    finally:
        shutil.rmtree(WORK, ignore_errors=True)


def report(results, gaps, flood_size):
    load = os.getloadavg()
    print(f"jobs at the prompt: {ROUNDS} interleaved rounds, load average {load[0]:.1f} "
          f"(other work on the machine slows every case alike)")
    print(f"{'case':34} {'median':>12} {'rounds':>40}")
    for name in ("echo: shell, idle prompt", "echo: shell, under yes &", "echo: bash, under yes &"):
        per_round = [median(r) for r in results[name]]
        print(f"{name:34} {median(per_round):9.1f} ms {' '.join(f'{v:.1f}' for v in per_round):>40}")
    flat = [max(g) if g else float("inf") for g in gaps]
    typical = [median(g) for g in gaps]
    print(f"{'prompt redrawn under yes &: gap':34} {median(typical):9.1f} ms "
          f"{'longest ' + ' '.join(f'{v:.1f}' for v in flat):>40}")
    for name in ("job: foreground", "job: background"):
        seconds = results[name]
        rate = [flood_size / s / MB for s in seconds]
        print(f"{name + f' {flood_size // MB} MB':34} {median(rate):7.2f} MB/s "
              f"{' '.join(f'{v:.2f}' for v in rate):>40}")
    ratios = [b / f for f, b in zip(results["job: foreground"], results["job: background"])]
    print(f"{'job time, background / foreground':34} {median(ratios):9.2f}    "
          f"{' '.join(f'{v:.2f}' for v in ratios):>40}  spread {min(ratios):.2f}-{max(ratios):.2f}")


if __name__ == "__main__":
    main()
