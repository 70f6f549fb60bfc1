#!/usr/bin/env python3
"""A fresh Tab in directories of 10,000, 100,000 and 1,000,000 entries: the
shell's first Tab on a word that ten names match, against bash's own Tab on
the same word in the same directory, in interleaved rounds of one Tab each.
Two kinds of rounds: in a settled directory, unchanged for longer than the
shell waits before it keeps a listing (it then keeps it from one Tab to the
next), and in one changed just before each Tab (both read it whole). Prints
the medians, the shell's time as a share of bash's in each round, and
their spread."""
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import terminal_bench as bench  # noqa: E402

SIZES = [10_000, 100_000, 1_000_000]
ROUNDS = 9
CTRL_U = "\x15"
# The shell keeps the listing of a directory left unchanged for 2 s.
SETTLED_SECONDS = 2.5


def response_time(terminal, keys):
    """From the keys to the first byte the terminal gets back."""
    terminal.quiet(0.2)
    start = time.perf_counter()
    terminal.type(keys)
    while not terminal.read(10):
        pass
    return time.perf_counter() - start


def fill(directory, count):
    for i in range(count):
        open(os.path.join(directory, f"file{i:07d}"), "w").close()


def one_round(terminal, clear, word, directory, change):
    """A fresh line with the word typed, then the timed Tab."""
    terminal.type(clear)
    terminal.quiet(0.2)
    terminal.type("ls " + word)
    terminal.quiet(0.2)
    if change:
        marker = os.path.join(directory, "changed")
        open(marker, "w").close()
        os.unlink(marker)
    return response_time(terminal, "\t")


def measure(size):
    directory = tempfile.mkdtemp(prefix="shell-bench-tab-")
    try:
        fill(directory, size)
        # Ten names match: file...0 to file...9 of the last ten.
        word = f"file{size // 10 - 1:06d}"
        shell = bench.Terminal([bench.SHELL], env={"KOMBA": os.path.join(bench.SOURCE, "komba"), "PATH": ""},
                               cwd=directory)
        shell.wait_for(">")
        bash = bench.Terminal(["/bin/bash", "--norc", "--noprofile", "-i"], env={"PS1": "$ "}, cwd=directory)
        bash.wait_for("$ ")
        time.sleep(SETTLED_SECONDS)
        # The first Tab in the settled directory reads it; the rounds time the ones after.
        one_round(shell, "\x1b", word, directory, False)
        one_round(bash, CTRL_U, word, directory, False)
        times = {}
        for change in (False, True):
            shell_times, bash_times = [], []
            for _ in range(ROUNDS):
                shell_times.append(one_round(shell, "\x1b", word, directory, change))
                bash_times.append(one_round(bash, CTRL_U, word, directory, change))
            times[change] = (shell_times, bash_times)
        shell.close()
        bash.close()
        return times
    finally:
        shutil.rmtree(directory)


# The rounds in the settled directory, and those changed just before each Tab.
KINDS = ((False, "settled"), (True, "just changed"))


def main():
    for size in SIZES:
        times = measure(size)
        for change, kind in KINDS:
            shell, bash = times[change]
            print(f"Tab in a directory of {size:,} entries, {kind}: shell {statistics.median(shell) * 1000:.1f} ms, "
                  f"bash {statistics.median(bash) * 1000:.1f} ms (medians of {ROUNDS} interleaved rounds), shell/bash "
                  + bench.ratio_cell([s / b for s, b in zip(shell, bash)]))


if __name__ == "__main__":
    if len(sys.argv) > 1:
        bench.BUILD = os.path.abspath(sys.argv[1])
        bench.SHELL = os.path.join(bench.BUILD, "shell")
    main()
