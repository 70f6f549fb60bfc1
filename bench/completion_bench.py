#!/usr/bin/env python3
"""Tab in a directory of 100,000 entries: the shell's first and next Tab
against bash's own completion of the same word, in the same run."""
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import terminal_bench as bench  # noqa: E402

ENTRIES = 100_000


def response_time(terminal, keys):
    terminal.quiet(0.3)
    start = time.time()
    terminal.type(keys)
    while not terminal.read(10):
        pass
    return time.time() - start


def main():
    directory = tempfile.mkdtemp(prefix="shell-bench-tab-")
    try:
        for i in range(ENTRIES):
            open(os.path.join(directory, f"file{i:06d}"), "w").close()
        shell = bench.Terminal([bench.SHELL], env={"KOMBA": os.path.join(bench.SOURCE, "komba"), "PATH": ""},
                               cwd=directory)
        shell.wait_for(">")
        shell.type("ls file09999")
        first = response_time(shell, "\t")
        following = [response_time(shell, "\t") for _ in range(5)]
        shell.close()
        bash = bench.Terminal(["/bin/bash", "--norc", "--noprofile", "-i"], cwd=directory)
        time.sleep(0.5)
        bash.type("ls file09999")
        bash_first = response_time(bash, "\t")
        bash.close()
        print(f"Tab in a directory of {ENTRIES:,} entries: shell first Tab {first * 1000:.1f} ms, "
              f"next Tab {sum(following) / len(following) * 1000:.1f} ms; bash's Tab {bash_first * 1000:.1f} ms")
    finally:
        shutil.rmtree(directory)


if __name__ == "__main__":
    if len(sys.argv) > 1:
        bench.BUILD = os.path.abspath(sys.argv[1])
        bench.SHELL = os.path.join(bench.BUILD, "shell")
    main()
