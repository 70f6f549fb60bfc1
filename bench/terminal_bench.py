#!/usr/bin/env python3
"""Benchmarks of the shell on a terminal, against its peers in the same run:
tmux, a bare pseudo-terminal and a program that only copies one
pseudo-terminal to another (the floor of anything between child and
terminal) for output; bash for keys, commands and idle.

The user's terminal is pty_reader, in C: it reads the master in reads of up
to 64 KiB, as a terminal does, so that the reader is never what is timed.
Every timed figure comes from interleaved rounds (one run of each contestant
per round, the order rotating), so that a busy machine slows all alike; the
table gives each contestant's median, the median of the per-round ratios,
those ratios and their spread. Every captured output stream is rendered
through libvterm and checked against the final screen and the scrollback it
must leave. Run by `make bench` (`BENCH_QUICK=1` for fewer rounds and
shorter slow-reader streams; the fast streams are as long); prints one
table, then the figures that have goals, each against its goal.

The terminal is 80x25 unless BENCH_SIZES says otherwise: a list of sizes,
COLUMNSxROWS, "80x25 200x60" by default. Every section runs at the first;
`other_sizes` runs the cases with goals again at each of the others, and
`goals` runs only those cases, at every size:

    python3 bench/terminal_bench.py build goals
    BENCH_SIZES=132x43 python3 bench/terminal_bench.py build throughput"""
import fcntl
import os
import pty
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import termios
import time

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SHELL = os.path.join(BUILD, "shell")
RENDER = os.path.join(BUILD, "bench", "vterm_render")
READER = os.path.join(BUILD, "bench", "pty_reader")
PTY_COPY = os.path.join(BUILD, "bench", "pty_copy")
PTY_SPAWN = os.path.join(BUILD, "bench", "pty_spawn")
QUICK = bool(os.environ.get("BENCH_QUICK"))


def parse_sizes(text):
    sizes = []
    for word in text.replace(",", " ").split():
        columns, rows = word.lower().split("x")
        sizes.append((int(columns), int(rows)))
    return sizes


SIZES = parse_sizes(os.environ.get("BENCH_SIZES", "80x25 200x60"))
# The size of every terminal started now; set_size changes it.
COLUMNS, ROWS = SIZES[0]
# What the table adds to a section's name at a size other than the first.
SIZE_TAG = ""


def set_size(columns, rows):
    global COLUMNS, ROWS, SIZE_TAG
    COLUMNS, ROWS = columns, rows
    SIZE_TAG = "" if (columns, rows) == SIZES[0] else f" {columns}x{rows}"


def size_name():
    return f"{COLUMNS}x{ROWS}"


# What the shell gives its children, so every contestant's programs see the same.
TERM = "xterm-256color"
MARK = b"END-OF-BENCH"
TMUX_SOCKET = f"shellbench-{os.getpid()}"
# Short: the shell's line holds 127 characters, and the paths go on it.
WORK = f"/tmp/sb{os.getpid()}"
SCROLLBACK_VARIABLE = "SHELL_SCROLLBACK_ROWS"

MB = 1000 * 1000
ROUNDS = 3 if QUICK else 5
# The streams with goals are timed in more rounds: their ratios to a bare
# pty spread by half their value on a busy machine.
GOAL_ROUNDS = 3 if QUICK else 7
SLOW_ROUNDS = 2 if QUICK else 3
PLAIN_BYTES = 50 * MB
OTHER_BYTES = 5 * MB
SEQ_LINES = 200000
# The slow readers get this many seconds' worth of plain lines.
SLOW_SECONDS = 1 if QUICK else 1.5


def now():
    return time.time()


class Terminal:
    """A program in a pseudo-terminal of the current size: this object is
    the user's terminal, reading what the program writes."""

    def __init__(self, argv, env=None, cwd="/tmp"):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                os.chdir(cwd)
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
                environment = dict(os.environ, TERM=TERM, **(env or {}))
                environment.pop("TMUX", None)
                os.execve(argv[0], argv, environment)
            finally:
                os._exit(127)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        self.tail = b""
        self.total = 0
        # Everything from the start: a render of the run needs the screen it began on.
        self.capture = []

    def read(self, timeout, limit=65536):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return b""
        try:
            data = os.read(self.fd, limit)
        except OSError:
            return None
        if b"\x1b[6n" in self.tail[-3:] + data:
            os.write(self.fd, b"\x1b[%d;1R" % ROWS)
        self.total += len(data)
        self.tail = (self.tail + data)[-4096:]
        if self.capture is not None:
            self.capture.append(data)
        return data

    def wait_for(self, text, timeout=20):
        deadline = now() + timeout
        needle = text.encode() if isinstance(text, str) else text
        while needle not in self.tail:
            if now() > deadline:
                raise TimeoutError(f"no {needle!r} in {self.tail[-300:]!r}")
            if self.read(0.05) is None:
                raise EOFError(f"ended before {needle!r}: {self.tail[-300:]!r}")
        self.tail = b""

    def quiet(self, seconds=0.3, limit=30):
        """Reads until nothing has come for `seconds`."""
        deadline = now() + limit
        while now() < deadline:
            data = self.read(seconds)
            if not data:
                return

    def type(self, text):
        os.write(self.fd, text.encode() if isinstance(text, str) else text)

    def read_in_c(self, *options):
        """pty_reader reads the terminal until it stops (its options as in
        pty_reader.c); what it read joins what this object read. Returns
        its report: "go" and "mark" (clock times), "bytes", "keys" (the
        seconds to each key's echo, None where none came)."""
        capture = os.path.join(WORK, "reader-capture")
        if os.path.exists(capture):
            os.remove(capture)
        result = subprocess.run([READER, str(self.fd), "-c", capture, "-s", str(ROWS), *map(str, options)],
                                pass_fds=(self.fd,),
                                capture_output=True, text=True)
        with open(capture, "rb") as f:
            data = f.read()
        os.remove(capture)
        self.total += len(data)
        self.tail = (self.tail + data)[-4096:]
        if self.capture is not None:
            self.capture.append(data)
        report = {"keys": []}
        for line in result.stdout.splitlines():
            name, value = line.split()
            if name == "key":
                report["keys"].append(None if value == "-" else float(value))
            else:
                report[name] = float(value)
        return report

    def close(self):
        try:
            os.kill(self.pid, signal.SIGKILL)
        except OSError:
            pass
        try:
            os.waitpid(self.pid, 0)
        except OSError:
            pass
        os.close(self.fd)


# ---------------------------------------------------------------- contestants

def tmux(*args):
    return subprocess.run(["tmux", "-L", TMUX_SOCKET, *args], capture_output=True, text=True).stdout.strip()


def remove_tmux_socket():
    """The server leaves its socket behind when it is killed."""
    directory = os.environ.get("TMUX_TMPDIR") or "/tmp"
    try:
        os.remove(os.path.join(directory, f"tmux-{os.getuid()}", TMUX_SOCKET))
    except OSError:
        pass


def tmux_config():
    path = os.path.join(WORK, "tmux.conf")
    with open(path, "w") as config:
        # The whole terminal for the pane, as the shell and the bare pty have it.
        config.write("set -g status off\nset -g history-limit 10000\n"
                     "set -g default-terminal tmux-256color\nset -g escape-time 10\n")
    return path


class Contestant:
    """One program between the child and the user's terminal, started fresh
    for each run; `go()` starts the child's command."""

    def __init__(self, kind, command, env=None, cwd="/tmp"):
        self.kind = kind
        if kind == "shell":
            self.terminal = Terminal([SHELL], env={"KOMBA": os.path.join(SOURCE, "komba"), **(env or {})}, cwd=cwd)
            self.terminal.wait_for(f"{cwd}>")
            self.terminal.quiet(0.1)
            self.terminal.type(command)
        else:
            waiting = f"printf READY; read go; {command}"
            if kind == "tmux":
                argv = ["/usr/bin/tmux", "-L", TMUX_SOCKET, "-f", tmux_config(), "new-session",
                        f"{waiting}; exec sleep 600"]
            elif kind == "copy":
                argv = [PTY_COPY, "/bin/sh", "-c", f"{waiting}; exec sleep 600"]
            else:
                argv = ["/bin/sh", "-c", waiting]
            self.terminal = Terminal(argv, env=env, cwd=cwd)
            self.terminal.wait_for("READY")
        self.terminal.quiet(0.15)

    def go(self):
        self.terminal.type("\r")

    def writer(self):
        """The process that writes to the user's terminal: the shell, tmux's
        server, the copier; None for the bare pty, where the child does."""
        return self.pids()[-1] if self.kind != "bare" else None

    def pids(self):
        """The processes that stand between child and terminal."""
        if self.kind == "tmux":
            server = tmux("display-message", "-p", "#{pid}")
            return [self.terminal.pid] + ([int(server)] if server.isdigit() else [])
        return [self.terminal.pid]

    def close(self):
        if self.kind == "tmux":
            tmux("kill-server")
        self.terminal.close()


def proc_status(pid, field):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def write_calls(pid):
    try:
        with open(f"/proc/{pid}/io") as io:
            for line in io:
                if line.startswith("syscw:"):
                    return int(line.split()[1])
    except (OSError, TypeError):
        pass
    return 0


def context_switches(pid):
    total = 0
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return 0
    for task in tasks:
        try:
            with open(f"/proc/{pid}/task/{task}/status") as status:
                for line in status:
                    if "ctxt_switches" in line:
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


# ---------------------------------------------------------------- streams

LINE_TEXT = " the quick brown fox jumps over the lazy dog 01234"  # 59 bytes with a 9-digit number and \n
SGR_WORDS = "the quick brown fox jumps over the lazy dog".split()
FILLER = "abcdefghijklmnopqrstuvwxyz0123456789" * 3
UTF8_TEXT = " wörld façade ½ ═╬═ αβγ 日本語 カナ 😀 ✓"


def plain_line(i):
    return f"{i:09d}{LINE_TEXT}\n"


def long_line(i):
    # 1,001 columns, never a multiple of 80: twelve full rows of 80 columns
    # and a part, each row tagged with the line and its place, so that no
    # two rows match; the same bytes at every size (a wider terminal breaks
    # it elsewhere, and its rows are still unlike each other).
    rows = [f"{i:09d}.{k:02d} " + FILLER[:80 - 13] for k in range(12)]
    return "".join(rows) + f"{i:09d}.12 " + FILLER[:41 - 13] + "\n"


def sgr16_line(i):
    words = [f"\x1b[{30 + (i + n) % 8};{40 + (i + 3 * n) % 8}{';1' if n % 3 == 0 else ''}m{word}"
             for n, word in enumerate(SGR_WORDS)]
    return f"\x1b[0m{i:09d} " + " ".join(words) + "\x1b[0m\n"


# The component levels of the 256-colour palette's cube. The RGB colours
# are drawn from them, so that a terminal without direct colour (the
# user's terminal here, by its terminfo) shows each as a palette index a
# program can fall back to exactly; the render names both alike.
CUBE_LEVELS = (0, 95, 135, 175, 215, 255)
# Each attribute's on and off: bold, dim, italic, underline, strike.
ATTRIBUTES = ((1, 22), (2, 22), (3, 23), (4, 24), (9, 29))


def rgb(a, b, c):
    red, green, blue = CUBE_LEVELS[a % 6], CUBE_LEVELS[b % 6], CUBE_LEVELS[c % 6]
    if red == green == blue:
        # A grey could be fallen back to on the grey ramp or the cube.
        blue = CUBE_LEVELS[(c + 1) % 6]
    return f"{red};{green};{blue}"


def rich_colour(i, n, base):
    """One of the four ways of writing a colour, foreground (base 30) or background (base 40)."""
    k = (i + n + base // 10) % 4
    if k == 0:
        return str(base + (i + 3 * n) % 8)
    if k == 1:
        return f"{base + 8};5;{16 + (7 * i + 13 * n + base) % 240}"
    if k == 2:
        return f"{base + 8};2;{rgb(i + n, 5 * i + 2 * n + base, 3 * i + 5 * n)}"
    return str(base + 60 + (i + n) % 8)


def sgr_line(i):
    """Each word in a rendition of its own, as a colour theme writes them:
    16-colour, 256-colour and RGB foregrounds and backgrounds and some of
    bold, dim, italic, underline and strike; every other word ends its
    attributes one by one instead of starting over with a reset."""
    words = []
    for n, word in enumerate(SGR_WORDS):
        chosen = [on_off for bit, on_off in enumerate(ATTRIBUTES) if (i * 3 + n * 7) >> bit & 1]
        codes = [rich_colour(i, n, 30), rich_colour(i, n, 40)] + [str(on) for on, _ in chosen]
        if n % 2:
            ends = sorted({off for _, off in chosen})
            words.append(f"\x1b[{';'.join(codes)}m{word}" + (f"\x1b[{';'.join(map(str, ends))}m" if ends else ""))
        else:
            words.append(f"\x1b[0;{';'.join(codes)}m{word}")
    return f"\x1b[0m{i:09d} " + " ".join(words) + "\x1b[0m\n"


def utf8_line(i):
    return f"{i:09d}{UTF8_TEXT}\n"


def seq_line(i):
    return f"{i}\n"


class Stream:
    def __init__(self, name, label, line, total_bytes, total_lines=0):
        self.name, self.label, self.line = name, label, line
        self.path = os.path.join(WORK, name)
        self.lines = 0
        size = 0
        with open(self.path, "w") as out:
            chunk = []
            while size < total_bytes or self.lines < total_lines:
                text = line(self.lines + 1)
                chunk.append(text)
                size += len(text.encode())
                self.lines += 1
                if len(chunk) >= 10000:
                    out.write("".join(chunk))
                    chunk = []
            out.write("".join(chunk))
        self.bytes = size

    def expected_rows(self):
        """The rows the stream leaves on a terminal of its own, oldest first."""
        with open(self.path, "rb") as stream:
            as_on_a_terminal = stream.read().replace(b"\n", b"\r\n")
        scrollback, screen = render(as_on_a_terminal)
        rows = scrollback + screen
        while rows and not text(rows[-1]):
            rows.pop()
        return rows


# `times` gives the CPU the child used: a child busy for the whole run was
# held back by nobody, its own writes into the pty were the limit.
CHILD = """#!/bin/sh
date +%s.%N > "$2.start"
cat "$1"
date +%s.%N > "$2.end"
times > "$2.times"
printf '%s-%s\\n' END-OF BENCH
"""


def child_command(stream):
    return f"sh {WORK}/c {stream.path} {WORK}/stamp"


# ---------------------------------------------------------------- one run

def child_cpu(path):
    """The user and system time of the shell script's children (its second
    line from `times`, as 0m0.012s 0m1.030s), in seconds; None without it."""
    try:
        with open(path) as f:
            words = f.read().split("\n")[1].split()
        return sum(int(w.split("m")[0]) * 60 + float(w.split("m")[1].rstrip("s")) for w in words[:2])
    except (OSError, IndexError, ValueError):
        return None


def run_output(kind, stream, rate=None, env=None, profile=None):
    """One run: the child writes the stream, the user's terminal reads at
    `rate` bytes a second (None: as fast as it can). Returns the figures.
    With `profile` (a file name), perf records the contestant meanwhile."""
    stamp = os.path.join(WORK, "stamp")
    for suffix in (".start", ".end", ".times"):
        if os.path.exists(stamp + suffix):
            os.remove(stamp + suffix)
    contestant = Contestant(kind, child_command(stream), env=env)
    terminal = contestant.terminal
    terminal.tail = b""
    before = terminal.total
    writer = contestant.writer()
    writes_before = write_calls(writer)
    recorder = None
    if profile:
        graphs = ["-g"] if os.environ.get("PERF_G") else []
        recorder = subprocess.Popen(["perf", "record", "-q", "-F", os.environ.get("PERF_HZ", "2000"), *graphs,
                                     "-o", profile, "-p", ",".join(str(p) for p in contestant.pids())],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)
    options = ["-g", "-m", MARK.decode(), "-t", 600] + (["-r", rate] if rate else [])
    report = terminal.read_in_c(*options)
    seen = report.get("mark")
    figures = {"bytes": terminal.total - before, "writes": write_calls(writer) - writes_before}
    if recorder:
        recorder.send_signal(signal.SIGINT)
        recorder.wait()
    try:
        with open(stamp + ".start") as f:
            child_start = float(f.read())
        with open(stamp + ".end") as f:
            child_end = float(f.read())
    except (OSError, ValueError):
        child_start = child_end = None
    if seen is not None and child_start is not None:
        figures["time"] = seen - child_start
        figures["delay"] = seen - child_end
        figures["child cpu"] = child_cpu(stamp + ".times")
    # What comes after the mark (the prompt) belongs to the final screen.
    terminal.quiet(0.3)
    figures["rss"] = max(proc_status(pid, "VmHWM") for pid in contestant.pids()) / 1024
    capture = b"".join(terminal.capture)
    contestant.close()
    figures["check"] = check_render(capture, stream)
    if rate is None and figures["check"].startswith("oldest dropped"):
        # A terminal that reads as fast as it can must get every row.
        figures["check"] = "FAIL: " + figures["check"]
    return figures


def render(capture):
    path = os.path.join(WORK, "capture")
    with open(path, "wb") as out:
        out.write(capture)
    result = subprocess.run([RENDER, path, str(ROWS), str(COLUMNS)], capture_output=True)
    os.remove(path)
    lines = result.stdout.decode("utf-8", "replace").split("\n")
    kept = int(lines[0].split()[1])
    return lines[1:1 + kept], lines[2 + kept:2 + kept + ROWS]


def text(row):
    return row.split("\t", 1)[0]


EXPECTED = {}


def check_render(capture, stream):
    """What the user's terminal shows after the run, against what it must:
    "ok" when the final screen ends with the stream's last rows and the mark
    and every row of the stream, in its colours and attributes, is in the scrollback or on
    the screen once, in order; "oldest dropped" when the final screen is
    right and the rows there are right and in order, but some are missing;
    else "FAIL" and what is wrong."""
    key = (stream.name, COLUMNS, ROWS)
    if key not in EXPECTED:
        rows = stream.expected_rows()
        EXPECTED[key] = rows, {row: i for i, row in enumerate(rows)}, {text(row) for row in rows}
    expected, index, texts = EXPECTED[key]
    scrollback, screen = render(capture)
    mark = [i for i, row in enumerate(screen) if text(row) == MARK.decode()]
    if not mark:
        return "FAIL: no mark on the screen"
    above = screen[:mark[-1]]
    last = [row for row in above if text(row)][-min(len(above), 5):]
    problems = []
    if not last or expected[-len(last):] != last:
        problems.append("final screen wrong")
    seen = scrollback + above
    # The rows before the stream (a banner, the command line) are not its.
    begin = 0
    while begin < len(seen) and text(seen[begin]) not in texts:
        begin += 1
    got = seen[begin:]
    if got == expected:
        return "ok" if not problems else "FAIL: " + ", ".join(problems)
    positions = [index.get(row, -1) for row in got]
    recoloured = sum(1 for p, row in zip(positions, got) if p < 0 and text(row) in texts)
    foreign = sum(1 for p in positions if p < 0) - recoloured
    in_order = all(a < b for a, b in zip(positions, positions[1:]) if a >= 0 and b >= 0)
    kept = len(set(p for p in positions if p >= 0))
    if foreign:
        problems.append(f"{foreign} wrong rows")
    if recoloured:
        problems.append(f"{recoloured} rows in wrong colours or attributes")
    if not in_order:
        problems.append("rows out of order or twice")
    if not problems:
        # What a bounded backlog does when the terminal is far slower than the child.
        return f"oldest dropped: {kept / len(expected):.1%} of rows kept, in order"
    problems.append(f"{kept / len(expected):.1%} of rows kept")
    return "FAIL: " + ", ".join(problems)


# ---------------------------------------------------------------- rounds

KINDS = ("shell", "tmux", "bare", "copy")
# How the table names each contestant.
NAMES = {"shell": "shell", "tmux": "tmux", "bare": "bare", "copy": "pty copy"}


def rounds(count, run, kinds=KINDS):
    """`count` rounds, one run of each contestant per round in rotating
    order; returns {kind: [figures per round]}."""
    results = {kind: [] for kind in kinds}
    for r in range(count):
        order = kinds[r % len(kinds):] + kinds[:r % len(kinds)]
        for kind in order:
            results[kind].append(run(kind))
    return results


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def ratios(results, key, other, of="shell"):
    """The per-round ratios of `of`'s figure to `other`'s; `key` None when
    the figures are plain numbers."""
    def value(figures):
        return figures if key is None else figures.get(key)
    return [value(s) / value(o) if value(s) and value(o) else None for s, o in zip(results[of], results[other])]


def ratio_cell(values, name=""):
    """A ratio's median, each round's and their spread (highest less lowest)."""
    known = [v for v in values if v is not None]
    if not known:
        return f"{name}-"
    per_round = " ".join(f"{v:.2f}" if v is not None else "-" for v in values)
    return f"{name}{median(known):.2f} (rounds {per_round}; spread {max(known) - min(known):.2f})"


TABLE = []


def row(section, what, *cells):
    section += SIZE_TAG
    TABLE.append((section, what, cells))
    print(f"  {section:<24} {what:<36} " + "  ".join(str(c) for c in cells), flush=True)


# The figures that have a goal: (size, what, figure, at most, how it was found).
GOALS = []


def goal(what, figure, at_most, detail=""):
    GOALS.append((size_name(), what, figure, at_most, detail))


def goal_ratio(what, values, at_most, detail=""):
    """A goal on the median of per-round ratios."""
    known = [v for v in values if v is not None]
    spread = f"rounds {' '.join(f'{v:.2f}' if v is not None else '-' for v in values)}" if known else "no rounds"
    goal(what, median(known) if known else None, at_most, spread + (f"; {detail}" if detail else ""))


def print_goals():
    if not GOALS:
        return
    print(f"\nGOALS (each figure against the most it may be; load now {os.getloadavg()[0]:.1f})")
    order = [f"{c}x{r}" for c, r in SIZES]
    for size, what, figure, at_most, detail in sorted(GOALS, key=lambda g: order.index(g[0]) if g[0] in order else 0):
        if figure is None:
            verdict, shown = "NOT MEASURED", "-"
        else:
            verdict, shown = ("met" if figure <= at_most else "NOT MET"), f"{figure:.2f}"
        print(f"  {size:<8} {what:<44} {shown:>8}  goal <= {at_most:<5g} {verdict:<12} {detail}")


def fmt(value, unit="s", digits=2):
    return "-" if value is None else f"{value:.{digits}f} {unit}".strip()


def checks(results, kind):
    verdicts = [r["check"] for r in results[kind]]
    failed = [v for v in verdicts if v != "ok"]
    return "ok" if not failed else f"{len(failed)}/{len(verdicts)} {failed[0]}"


def output_section(stream, rate, count, label, kinds=KINDS):
    results = rounds(count, lambda kind: run_output(kind, stream, rate), kinds)
    times = {kind: median(r.get("time") for r in results[kind]) for kind in kinds}
    row(label, f"{stream.label}: time s", *(f"{NAMES[kind]} {fmt(times[kind])}" for kind in kinds))
    for other in kinds[1:]:
        row(label, f"{stream.label}: shell/{NAMES[other]}", ratio_cell(ratios(results, "time", other)))
    if "copy" in kinds:
        row(label, f"{stream.label}: pty copy/bare", ratio_cell(ratios(results, "time", "bare", of="copy")))
    delays = {kind: median(r.get("delay") for r in results[kind]) for kind in kinds}
    row(label, f"{stream.label}: final screen after child", *(f"{NAMES[kind]} {fmt(delays[kind])}" for kind in kinds))
    busy = {kind: median(r["child cpu"] / r["time"] for r in results[kind] if r.get("child cpu") and r.get("time"))
            for kind in kinds}
    row(label, f"{stream.label}: child's CPU / time", *(f"{NAMES[kind]} {fmt(busy[kind], '')}" for kind in kinds),
        "1.00: nothing held the child back")
    written = {kind: median(r["bytes"] for r in results[kind]) for kind in kinds}
    writers = {"shell": "shell", "tmux": "tmux server", "copy": "pty copy"}
    writes = ", ".join(f"{writers[kind]} {median(r['writes'] for r in results[kind]):.0f}" for kind in kinds if kind in writers)
    row(label, f"{stream.label}: MB to the terminal", *(f"{NAMES[kind]} {fmt(written[kind] / MB, 'MB')}" for kind in kinds),
        f"write calls: {writes}")
    row(label, f"{stream.label}: render check", *(f"{NAMES[kind]} {checks(results, kind)}" for kind in kinds))
    return results


STREAMS = {}


def stream(name):
    """The streams by name, each written once."""
    if name not in STREAMS:
        kinds = {
            "plain": (f"plain {PLAIN_BYTES // MB} MB", plain_line, PLAIN_BYTES, 0),
            "seq": (f"seq 1-{SEQ_LINES}", seq_line, 0, SEQ_LINES),
            "long": (f"long lines {OTHER_BYTES // MB} MB", long_line, OTHER_BYTES, 0),
            "sgr16": (f"SGR, 16 colours {OTHER_BYTES // MB} MB", sgr16_line, OTHER_BYTES, 0),
            "sgr": (f"heavy SGR {OTHER_BYTES // MB} MB", sgr_line, OTHER_BYTES, 0),
            "utf8": (f"UTF-8 {OTHER_BYTES // MB} MB", utf8_line, OTHER_BYTES, 0),
        }
        label, line, size, lines = kinds[name]
        STREAMS[name] = Stream(name, label, line, size, lines)
    return STREAMS[name]


# The shell's peak resident size after the plain stream, in MB, before
# cells kept the child's whole rendition: the medians of five rounds at
# 2886a7f, whose screen was 80 columns and at most 50 rows on any terminal.
# BENCH_RSS_BEFORE="80x25=12.8 132x43=13.1" gives others.
RSS_BEFORE = {"80x25": 12.8, "200x60": 12.7}
RSS_BEFORE.update({size: float(mb) for size, mb in
                   (word.split("=") for word in os.environ.get("BENCH_RSS_BEFORE", "").split())})
# The contestants of the cases with goals: the pty copier has none.
GOAL_KINDS = ("shell", "tmux", "bare")
GOAL_STREAMS = ("plain", "sgr", "utf8")


def fast_reader(names, kinds):
    """The streams as fast as the terminal reads, with the goals for the
    plain lines, heavy SGR and UTF-8, and the peak resident size after
    the plain lines."""
    results = {}
    for name in names:
        count = GOAL_ROUNDS if name in GOAL_STREAMS else ROUNDS
        results[name] = output_section(stream(name), None, count, "fast reader", kinds)
    for name, other, at_most in (("plain", "tmux", 0.75), ("plain", "bare", 1.3), ("sgr", "tmux", 0.5),
                                 ("utf8", "tmux", 0.5)):
        if name in results:
            goal_ratio(f"{stream(name).label}: shell/{other} time", ratios(results[name], "time", other), at_most,
                       f"shell's render {checks(results[name], 'shell')}")
    plain = results.get("plain")
    if plain:
        shell_rss = median(r["rss"] for r in plain["shell"])
        row("memory", f"peak RSS after {PLAIN_BYTES // MB} MB (tmux: server)",
            fmt(shell_rss, "MB", 1), fmt(median(r["rss"] for r in plain["tmux"]), "MB", 1))
        before = RSS_BEFORE.get(size_name())
        goal(f"peak RSS after {PLAIN_BYTES // MB} MB: shell/before", shell_rss / before if before else None, 1.5,
             f"shell {shell_rss:.1f} MB, before {fmt(before, 'MB', 1)}")


def throughput():
    fast_reader(("plain", "seq", "long", "sgr16", "sgr", "utf8"), KINDS)
    for rate, name in ((1 * MB, "1 MB/s"), (100 * 1000, "100 KB/s"), (10 * 1000, "10 KB/s")):
        size = int(rate * SLOW_SECONDS)
        slow = Stream(f"slow{rate}", f"plain {size // 1000} KB", plain_line, size)
        output_section(slow, rate, SLOW_ROUNDS, f"reader {name}")


def key_cases():
    """The cases with goals, at the current size."""
    fast_reader(GOAL_STREAMS, GOAL_KINDS)
    vim_paging()
    bytes_per_key(("shell", "tmux"))


def other_sizes():
    """The cases with goals at each size but the first, where the other sections ran."""
    try:
        for columns, rows in SIZES[1:]:
            set_size(columns, rows)
            key_cases()
    finally:
        set_size(*SIZES[0])


def goals():
    """The cases with goals alone, at every size."""
    try:
        for columns, rows in SIZES:
            set_size(columns, rows)
            key_cases()
    finally:
        set_size(*SIZES[0])


def backlog_memory():
    """The shell's memory with its backlog of scrolled rows full: the user's
    terminal takes nothing until the child has ended. Once with the default
    limit, once with a limit five times as large."""
    stream = Stream("backlog", "backlog", plain_line, 4 * MB)
    for limit in (None, 50000):
        env = {SCROLLBACK_VARIABLE: str(limit)} if limit else {}
        figures = {}
        for kind in ("shell", "tmux"):
            stamp = os.path.join(WORK, "stamp")
            if os.path.exists(stamp + ".end"):
                os.remove(stamp + ".end")
            contestant = Contestant(kind, child_command(stream), env=env if kind == "shell" else None)
            contestant.go()
            deadline = now() + 10
            while not os.path.exists(stamp + ".end") and now() < deadline:
                time.sleep(0.05)
            ended = os.path.exists(stamp + ".end")
            time.sleep(0.5)
            rss = max(proc_status(pid, "VmRSS") for pid in contestant.pids()) / 1024
            figures[kind] = f"{kind} {rss:.1f} MB" + ("" if ended else " (child held back)")
            contestant.terminal.quiet(0.5)
            contestant.close()
        row("memory", f"RSS, {stream.lines} rows unread, {SCROLLBACK_VARIABLE}={limit or 'unset'}",
            figures["shell"], figures["tmux"] + " (history-limit 10000)")


# ---------------------------------------------------------------- keys

LINE = "echo " + ("abcdefghij" * 7)[:65]  # 70 characters
TYPED_LINE = "echo " + ("abc defghij " * 7)[:65]  # 70 characters, words and spaces
KEY = {"up": "\x1b[A", "right": "\x1b[C", "home": "\x1b[H", "ins": "\x1b[2~", "del": "\x1b[3~", "backspace": "\x7f"}


class KeyPeer:
    """The shell, bash, or bash in tmux, at a "/tmp>" prompt."""

    def __init__(self, kind):
        self.kind = kind
        self.insert = kind != "shell"  # the shell begins each line in overwrite mode
        inputrc = os.path.join(WORK, "inputrc")
        with open(inputrc, "w") as f:
            f.write('"\\e[2~": overwrite-mode\nset bell-style none\n')
        bash = f"env PS1=/tmp\\> INPUTRC={inputrc} HISTFILE=/dev/null /bin/bash --norc --noprofile -i"
        if kind == "shell":
            self.terminal = Terminal([SHELL], env={"KOMBA": os.path.join(SOURCE, "komba")})
        elif kind == "tmux":
            self.terminal = Terminal(["/usr/bin/tmux", "-L", TMUX_SOCKET, "-f", tmux_config(), "new-session", bash])
        else:
            self.terminal = Terminal(["/bin/sh", "-c", f"exec {bash}"])
        self.terminal.wait_for("/tmp>")
        self.terminal.quiet(0.3)

    def press(self, keys):
        self.terminal.type(keys)
        self.terminal.quiet(0.15)

    def measure(self, keys):
        before = self.terminal.total
        self.press(keys)
        return self.terminal.total - before

    def mode(self, insert):
        if self.insert != insert:
            self.press(KEY["ins"])
            self.insert = insert

    def clear_line(self):
        self.press("\x1b" if self.kind == "shell" else "\x15")
        self.insert = self.kind != "shell"

    def close(self):
        if self.kind == "tmux":
            tmux("kill-server")
        self.terminal.close()


def key_figures(kind, tab_word):
    peer = KeyPeer(kind)
    figures = {}
    peer.press(f"cat {tab_word}")
    figures["Tab (one match)"] = peer.measure("\t")
    peer.clear_line()
    figures["typing 70 chars, a key at a time"] = sum(peer.measure(key) for key in TYPED_LINE)
    peer.clear_line()
    peer.press(LINE + "\r")
    peer.insert = kind != "shell"
    figures["Up (recall 70 chars)"] = peer.measure(KEY["up"])
    figures["append at the end"] = peer.measure("x")
    figures["Backspace at the end"] = peer.measure(KEY["backspace"])
    peer.press(KEY["home"] + KEY["right"] * 35)
    peer.mode(True)
    figures["insert in the middle"] = peer.measure("y")
    figures["Del in the middle"] = peer.measure(KEY["del"])
    figures["Backspace in the middle"] = peer.measure(KEY["backspace"])
    peer.press(KEY["home"])
    figures["insert at the start"] = peer.measure("y")
    peer.press(KEY["home"])
    figures["Del at the start"] = peer.measure(KEY["del"])
    peer.mode(False)
    peer.press(KEY["right"] * 35)
    figures["overwrite in the middle"] = peer.measure("z")
    peer.close()
    return figures


def bytes_per_key(peers=("shell", "bash", "tmux")):
    tab_file = f"sbench-tab-{os.getpid()}-notes.txt"
    open(os.path.join("/tmp", tab_file), "w").close()
    try:
        # Bytes do not vary with load; one round is the figure.
        figures = {kind: key_figures(kind, tab_file[:-7]) for kind in peers}
    finally:
        os.remove(os.path.join("/tmp", tab_file))
    for key in figures["shell"]:
        row("bytes per key", key, *(f"{kind} {figures[kind][key]}" for kind in peers))
    goal("insert at the start of a line: shell's bytes", figures["shell"]["insert at the start"], 8,
         ", ".join(f"{kind} {figures[kind]['insert at the start']}" for kind in peers[1:]))


# ---------------------------------------------------------------- vim paging

def vim_paging():
    path = os.path.join(WORK, "page.c")
    with open(path, "w") as f:
        for i in range(3000):
            depth = (i * 7) % 5
            if i % 9 == 0:
                f.write("\n")
            else:
                f.write("    " * depth + f"value_{i} = compute(value_{i - 1}, {i % 13}); /* step {i} */"[:76 - 4 * depth] + "\n")
    command = f"vim -u NONE -i NONE -N -n {path}"
    pages = 10 if QUICK else 20
    kinds = ("shell", "tmux", "bare")
    results = {kind: [] for kind in kinds}
    for r in range(SLOW_ROUNDS):
        for kind in kinds[r % 3:] + kinds[:r % 3]:
            contestant = Contestant(kind, command)
            contestant.go()
            contestant.terminal.quiet(0.5)
            before = contestant.terminal.total
            for _ in range(pages):
                contestant.terminal.type("\x06")
                contestant.terminal.quiet(0.1)
            contestant.terminal.quiet(0.5)
            results[kind].append(contestant.terminal.total - before)
            contestant.close()
    sizes = {kind: median(results[kind]) for kind in kinds}
    row("vim paging", f"bytes for {pages} Ctrl+F", *(f"{kind} {int(sizes[kind])}" for kind in kinds),
        f"shell/tmux {sizes['shell'] / sizes['tmux']:.2f}")
    goal(f"vim paging, {pages} Ctrl+F: shell/tmux bytes", sizes["shell"] / sizes["tmux"], 1.0,
         f"shell {int(sizes['shell'])}, tmux {int(sizes['tmux'])}, bare {int(sizes['bare'])}")


# ---------------------------------------------------------------- idle

# Each state is left alone for the count: the prompt as it comes up, and the
# prompt again after a background job wrote above it (the shell then also
# waits on the job's output).
IDLE_STATES = [("at the prompt", None), ("after a job's output", ("(sleep 0.2; echo JOB-''WROTE) &\r", "JOB-WROTE"))]


def idle_wakeups():
    seconds = 3 if QUICK else 5
    for state, action in IDLE_STATES:
        figures = {}
        for kind in ("shell", "bash", "tmux"):
            peer = KeyPeer(kind)
            if action:
                peer.terminal.type(action[0])
                peer.terminal.wait_for(action[1])
                peer.terminal.quiet(0.5)
            pids = [peer.terminal.pid]
            if kind == "tmux":
                server = tmux("display-message", "-p", "#{pid}")
                pane = tmux("display-message", "-p", "#{pane_pid}")
                pids += [int(p) for p in (server, pane) if p.isdigit()]
            before = sum(context_switches(pid) for pid in pids)
            end = now() + seconds
            while now() < end:
                peer.terminal.read(end - now())
            figures[kind] = (sum(context_switches(pid) for pid in pids) - before) / seconds
            peer.close()
        row(f"idle {state}", f"wake-ups a second (over {seconds} s)", *(f"{k} {v:.1f}" for k, v in figures.items()))


# ---------------------------------------------------------------- the rest

def paste_writes():
    peer = KeyPeer("shell")
    before = write_calls(peer.terminal.pid)
    peer.terminal.type("y" * 5000)
    peer.terminal.quiet(0.5)
    after = write_calls(peer.terminal.pid)
    peer.close()
    row("paste", "write calls for 5,000 characters", f"shell {after - before}")


def command_overhead():
    """What a command costs: `true` typed at the shell's prompt, at bash's
    own prompt, and the interpreter alone (bash -c true started from a pty,
    as a prompt starts a command), each a few runs to a round, in
    interleaved rounds."""
    per_round = 10 if QUICK else 40
    peers = {kind: KeyPeer(kind) for kind in ("shell", "bash")}

    def run(kind):
        start = now()
        if kind == "alone":
            out = subprocess.run([PTY_SPAWN, str(per_round), "bash", "--norc", "--noprofile", "-c", "true"],
                                 capture_output=True, text=True, check=True).stdout
            return float(out)
        terminal = peers[kind].terminal
        for _ in range(per_round):
            terminal.type("true\r")
            terminal.wait_for("/tmp>")
        return (now() - start) / per_round

    results = rounds(ROUNDS, run, ("shell", "bash", "alone"))
    for peer in peers.values():
        peer.close()
    row("command", f"`true`, ms ({ROUNDS} rounds of {per_round})",
        f"at the shell's prompt {median(results['shell']) * 1000:.2f}",
        f"at bash's prompt {median(results['bash']) * 1000:.2f}",
        f"bash -c true from a pty {median(results['alone']) * 1000:.2f}")
    row("command", "shell's prompt/bash's prompt", ratio_cell(ratios(results, None, "bash")))
    row("command", "shell's prompt/bash -c true", ratio_cell(ratios(results, None, "alone")))


# ---------------------------------------------------------------- key echo

ECHO_KEYS = 10 if QUICK else 20


# A key not echoed within this counts as this, and the next one is typed.
ECHO_LIMIT = 1.0


def echo_times(terminal, keys=ECHO_KEYS, go=False):
    """The median of the seconds from each key to its echo, typed by the C
    reader one at a time, and how many keys had none."""
    report = terminal.read_in_c(*(["-g"] if go else []), "-k", keys, "-i", 30, "-w", ECHO_LIMIT, "-t", 120)
    return median(t if t is not None else ECHO_LIMIT for t in report["keys"]), report["keys"].count(None)


def key_echo():
    """A key's echo at an idle prompt (the shell, bash, bash in tmux), and
    under a foreground flood (`yes` in the shell, in tmux, on a bare pty,
    through the pty copier): the median of each run's keys, in interleaved
    rounds."""
    lost = {}

    def at_prompt(kind):
        peer = KeyPeer(kind)
        seconds, missing = echo_times(peer.terminal)
        lost[kind] = lost.get(kind, 0) + missing
        peer.close()
        return seconds

    results = rounds(ROUNDS, at_prompt, ("shell", "bash", "tmux"))
    row("key echo", f"idle prompt, ms ({ECHO_KEYS} keys a round)",
        *(f"{kind} {median(results[kind]) * 1000:.2f}" for kind in ("shell", "bash", "tmux")))
    row("key echo", "idle prompt: shell/bash", ratio_cell(ratios(results, None, "bash")))
    lost.clear()

    def under_flood(kind):
        contestant = Contestant(kind, "yes")
        seconds, missing = echo_times(contestant.terminal, go=True)
        lost[kind] = lost.get(kind, 0) + missing
        contestant.close()
        return seconds

    results = rounds(ROUNDS, under_flood)
    row("key echo", f"under `yes` in the foreground, ms",
        *(f"{NAMES[kind]} {median(results[kind]) * 1000:.2f}" for kind in KINDS),
        f"keys not echoed within {ECHO_LIMIT:g} s: " + ", ".join(f"{NAMES[kind]} {lost.get(kind, 0)}" for kind in KINDS))
    row("key echo", "under `yes`: shell/bare", ratio_cell(ratios(results, None, "bare")))


def profile():
    """Where the shell's time goes on the plain lines (or the stream that
    PROFILE_STREAM names: sgr, sgr16, utf8, long), by function; PERF_HZ sets the
    sampling rate, PERF_G=1 records call graphs (not in the default run: `terminal_bench.py BUILD profile`)."""
    name = os.environ.get("PROFILE_STREAM", "plain")
    line = {"plain": plain_line, "sgr": sgr_line, "sgr16": sgr16_line, "utf8": utf8_line, "long": long_line}[name]
    stream = Stream(name, name, line, PLAIN_BYTES)
    data = os.path.join(WORK, "perf.data")
    figures = run_output("shell", stream, profile=data)
    print(f"{name} {PLAIN_BYTES // MB} MB through the shell under perf: {fmt(figures.get('time'))}, "
          f"render {figures['check']}")
    report = subprocess.run(["perf", "report", "-i", data, "--stdio", "--no-children", "--sort", "dso,symbol",
                             "--percent-limit", "0.7"], capture_output=True, text=True).stdout
    print("\n".join(line for line in report.splitlines() if line.strip() and not line.startswith("#")))
    report = subprocess.run(["perf", "report", "-i", data, "--stdio", "--no-children", "--sort", "dso"],
                            capture_output=True, text=True).stdout
    print("\n".join(line for line in report.splitlines() if line.strip() and not line.startswith("#")))


def prepare():
    os.makedirs(WORK, exist_ok=True)
    with open(os.path.join(WORK, "c"), "w") as f:
        f.write(CHILD)
    for program in (RENDER, READER, PTY_COPY, PTY_SPAWN):
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} is missing: cmake --build {BUILD} --target {os.path.basename(program)}")


def completion():
    """Tab in large directories against bash, from completion_bench.py."""
    import completion_bench
    completion_bench.bench = sys.modules[__name__]  # one table, not a second copy of this module's
    if QUICK:
        completion_bench.ROUNDS = 5
    for size in completion_bench.SIZES[:2] if QUICK else completion_bench.SIZES:
        times = completion_bench.measure(size)
        for change, kind in completion_bench.KINDS:
            shell, bash = times[change]
            row("Tab", f"{size:,} entries, {kind}", f"shell {median(shell) * 1000:.1f} ms",
                f"bash {median(bash) * 1000:.1f} ms", f"({completion_bench.ROUNDS} interleaved rounds)")
            row("Tab", f"{size:,} entries, {kind}: shell/bash",
                ratio_cell([a / b for a, b in zip(shell, bash)]))


SECTIONS = ["throughput", "backlog_memory", "bytes_per_key", "vim_paging", "idle_wakeups", "paste_writes",
            "command_overhead", "key_echo", "completion", "other_sizes"]


def main(names):
    prepare()
    started = now()
    print(f"shell {SHELL}; peers tmux {tmux('-V') or subprocess.run(['tmux', '-V'], capture_output=True, text=True).stdout.strip()}, "
          f"bash, a bare pty; {size_name()} (the cases with goals also at "
          f"{', '.join(f'{c}x{r}' for c, r in SIZES[1:]) or 'no other size'}), TERM={TERM}; "
          f"{ROUNDS} rounds ({GOAL_ROUNDS} for the streams with goals, {SLOW_ROUNDS} for slow readers)"
          f"{'; quick' if QUICK else ''}; load {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores", flush=True)
    try:
        for name in names or SECTIONS:
            begun = now()
            globals()[name]()
            print(f"  [{name}: {now() - begun:.0f} s, load {os.getloadavg()[0]:.1f}]", flush=True)
    finally:
        shutil.rmtree(WORK, ignore_errors=True)
        tmux("kill-server")
        remove_tmux_socket()
    print(f"\n{'':=<100}\nSUMMARY (medians; ratios are medians of per-round ratios; {now() - started:.0f} s)")
    section = None
    for s, what, cells in TABLE:
        if s != section:
            print(f"{s}")
            section = s
        print(f"  {what:<40} " + " | ".join(str(c) for c in cells))
    print_goals()


if __name__ == "__main__":
    main(sys.argv[2:])
