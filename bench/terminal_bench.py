#!/usr/bin/env python3
"""Benchmarks of the shell on a terminal: output throughput against tmux and a
bare pseudo-terminal, bytes per key, frames per paste, idle CPU and the cost
of one command. Run by `make bench`; prints one line per figure."""
import os
import pty
import select
import shutil
import subprocess
import sys
import tempfile
import time

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SHELL = os.path.join(BUILD, "shell")
INTERPRETER = os.path.join(SOURCE, "komba", "COMMAND.COM")
MARK = "END-OF-BENCH"
PRINT_MARK = "printf '%s-%s\\n' END-OF BENCH"  # the typed command must not show the mark itself
OUTPUT_BYTES = 50 * 1000 * 1000
PRODUCER = f"yes 'the quick brown fox jumps over the lazy dog 0123456789' | head -c {OUTPUT_BYTES}"


class Terminal:
    """A program in a pseudo-terminal of 80 by 25, read by one reader."""

    def __init__(self, argv, env=None, cwd="/tmp"):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(cwd)
            environment = dict(os.environ, TERM="xterm", **(env or {}))
            os.execve(argv[0], argv, environment)
        import fcntl, struct, termios
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.received = b""
        self.total = 0

    def read(self, timeout, slow=False):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return b""
        try:
            data = os.read(self.fd, 4096 if slow else 65536)
        except OSError:
            return b""
        if b"\x1b[6n" in data:
            os.write(self.fd, b"\x1b[1;1R")
        self.total += len(data)
        self.received = (self.received + data)[-4096:]
        if slow:
            time.sleep(0.001)
        return data

    def wait_for(self, text, timeout=60, slow=False):
        deadline = time.time() + timeout
        needle = text.encode()
        while needle not in self.received:
            if time.time() > deadline:
                raise TimeoutError(f"no {text!r} in {self.received[-300:]!r}")
            self.read(0.05, slow)
        self.received = b""

    def quiet(self, seconds=0.3):
        """Reads until nothing has come for `seconds`."""
        while self.read(seconds):
            pass

    def type(self, text):
        os.write(self.fd, text.encode() if isinstance(text, str) else text)

    def close(self):
        try:
            os.kill(self.pid, 9)
            os.waitpid(self.pid, 0)
        except OSError:
            pass


def start_shell():
    terminal = Terminal([SHELL], env={"KOMBA": os.path.join(SOURCE, "komba")})
    terminal.wait_for("/tmp>")
    terminal.quiet(0.2)
    return terminal


def time_output(kind, slow):
    if kind == "shell":
        terminal = start_shell()
        start = time.time()
        terminal.type(f"{PRODUCER}; {PRINT_MARK}\r")
    elif kind == "tmux":
        terminal = Terminal(["/usr/bin/tmux", "-L", "shellbench", "-f", "/dev/null", "new-session",
                             f"sh -c \"sleep 0.5; {PRODUCER}; echo {MARK}; sleep 30\""])
        time.sleep(0.4)
        start = time.time() + 0.1
    else:
        terminal = Terminal(["/bin/sh", "-c", f"{PRODUCER}; echo {MARK}"])
        start = time.time()
    terminal.wait_for(MARK, timeout=600, slow=slow)
    elapsed = time.time() - start
    terminal.close()
    if kind == "tmux":
        subprocess.run(["tmux", "-L", "shellbench", "kill-server"], stderr=subprocess.DEVNULL)
    return elapsed


def throughput():
    for slow in (False, True):
        label = "slow reader (4 KiB per ms)" if slow else "fast reader"
        # The median of three runs: a single run varies with where the scheduler puts the writer.
        times = {kind: sorted(time_output(kind, slow) for _ in range(3))[1] for kind in ("shell", "tmux", "direct")}
        print(f"throughput, {OUTPUT_BYTES // 1000000} MB of lines, {label}, median of 3: shell {times['shell']:.2f} s, "
              f"tmux {times['tmux']:.2f} s, bare pty {times['direct']:.2f} s; "
              f"shell/tmux {times['shell'] / times['tmux']:.2f}, shell/bare {times['shell'] / times['direct']:.2f}")


def bytes_per_key():
    terminal = start_shell()
    terminal.type("echo abc")
    terminal.quiet()
    before = terminal.total
    terminal.type("x")
    terminal.quiet()
    typed = terminal.total - before
    before = terminal.total
    terminal.type("\x7f")
    terminal.quiet()
    erased = terminal.total - before
    redraw = len("\r\x1b[0;94m/tmp>\x1b[0mecho abc\x1b[K")
    print(f"bytes sent per typed character at the end of the line: {typed}; per Backspace: {erased}; "
          f"a full-line redraw would be {redraw}")
    terminal.type("\x1b")
    terminal.quiet()
    writes_before = writes_of(terminal.pid)
    terminal.type("y" * 5000)
    terminal.quiet(0.5)
    print(f"write calls of the shell for a 5,000-character paste: {writes_of(terminal.pid) - writes_before}")
    terminal.close()


def writes_of(pid):
    with open(f"/proc/{pid}/io") as io:
        for line in io:
            if line.startswith("syscw:"):
                return int(line.split()[1])
    return -1


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def idle_cpu():
    terminal = start_shell()
    before = cpu_seconds(terminal.pid)
    end = time.time() + 10
    while time.time() < end:
        terminal.read(0.5)
    used = cpu_seconds(terminal.pid) - before
    print(f"idle CPU at the prompt over 10 s: {used * 10:.2f} % of one core ({used:.3f} s)")
    terminal.close()


def command_overhead(runs=200):
    terminal = start_shell()
    start = time.time()
    for _ in range(runs):
        terminal.type("true\r")
        terminal.wait_for("/tmp>")
    through_shell = time.time() - start
    terminal.close()
    start = time.time()
    for _ in range(runs):
        subprocess.run([INTERPRETER, "/C true"], cwd="/tmp")
    alone = time.time() - start
    print(f"{runs} runs of true: through the shell {through_shell:.2f} s, interpreter alone {alone:.2f} s; "
          f"overhead per command {(through_shell - alone) / runs * 1000:.2f} ms")


if __name__ == "__main__":
    for name in sys.argv[2:] or ["throughput", "bytes_per_key", "idle_cpu", "command_overhead"]:
        globals()[name]()
