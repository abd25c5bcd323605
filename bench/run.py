#!/usr/bin/env python3
"""Measures bracket against reference runs of the same size, alternating them round by round.

Usage: python3 bench/run.py BUILD_DIR [--n 4194304] [--rounds 5] [--shown-only]

Prints bytes per second into /dev/null and through a pipe, the two ratios as measured (bracket's
speed over the reference's; through the pipe both writers widen it and the reference stores
every byte before writing it), peak resident size for a small and a large bracket, and the
start-up cost of a run for n = 1 against a static hello-world. Then the shown text: bytes per
second of --charset=UTF-8 into /dev/null against the program's own bytes, and the time a
terminal takes to show a large bracket written to it directly against the same text through
| cat, on a pseudo-terminal read as fast as it comes and in a tmux pane. A goal may be missed;
the ratio is printed as it is.
"""
import argparse
import errno
import fcntl
import os
import pty
import resource
import shlex
import shutil
import subprocess
import sys
import tempfile
import termios
import time


def timed(command, stdin_bytes=None, shell=False):
    start = time.perf_counter()
    subprocess.run(command, input=stdin_bytes, shell=shell, check=True,
                   stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def dialogue(n):
    return f"{n}\r\n1\r\n".encode()


def output_size(bracket, n):
    result = subprocess.run([bracket], input=dialogue(n), stdout=subprocess.PIPE, check=True)
    return len(result.stdout)


def peak_rss_kib(bracket, n):
    if os.path.exists("/usr/bin/time"):
        result = subprocess.run(["/usr/bin/time", "-f", "%M", bracket], input=dialogue(n),
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
        return int(result.stderr.decode().strip().splitlines()[-1])
    before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    subprocess.run([bracket], input=dialogue(n), stdout=subprocess.DEVNULL, check=True)
    return max(before, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)


def alternate(rounds, first, second):
    a, b = [], []
    for _ in range(rounds):
        a.append(first())
        b.append(second())
    return min(a), min(b)


def compare(rounds, size, where, ours_command, reference_name, reference_command, goal):
    ours, reference = alternate(rounds, lambda: timed(ours_command, shell=True),
                                lambda: timed(reference_command, shell=True))
    print(f"{where}: bracket {size / ours / 1e6:.0f} MB/s, {reference_name} "
          f"{size / reference / 1e6:.0f} MB/s, ratio {reference / ours:.2f} ({goal})")


def command_size(command):
    result = subprocess.run(command, shell=True, stdout=subprocess.PIPE, check=True)
    return len(result.stdout)


# The text a terminal that shows ambiguous characters one column wide is given, in UTF-8: with
# --ambiguous-width=narrow where the program has it, else on a dumb terminal, which is not asked.
def narrow_terminal(bracket):
    help_text = subprocess.run([bracket, "--help"], stdout=subprocess.PIPE, check=True).stdout
    environment = "env -u LC_ALL -u LC_CTYPE LANG=C.UTF-8"
    if b"--ambiguous-width" in help_text:
        return f"{environment} {shlex.quote(bracket)} --ambiguous-width=narrow"
    return f"{environment} TERM=dumb {shlex.quote(bracket)}"


def on_pty(command):
    """Runs the command with a pseudo-terminal as its controlling terminal and standard output,
    reading the terminal as fast as it comes; returns the seconds to the end and the bytes shown."""
    master, slave = pty.openpty()
    start = time.perf_counter()
    process = subprocess.Popen(
        command, shell=True, stdin=subprocess.DEVNULL, stdout=slave, stderr=slave,
        start_new_session=True, preexec_fn=lambda: fcntl.ioctl(1, termios.TIOCSCTTY, 0))
    os.close(slave)
    shown = 0
    buffer = bytearray(1 << 16)  # read into one buffer: no allocation for each read
    while True:
        try:
            count = os.readv(master, [buffer])
        except OSError as error:
            if error.errno == errno.EIO:  # every descriptor of the terminal is closed
                break
            raise
        if count == 0:
            break
        shown += count
    process.wait()
    elapsed = time.perf_counter() - start
    os.close(master)
    if process.returncode != 0:
        raise RuntimeError(f"{command} ended with {process.returncode}")
    return elapsed, shown


class TmuxServer:
    """A tmux server of its own, kept up by a session that waits, with panes of 200 x 50."""

    def __init__(self):
        self.socket = f"bracket-bench-{os.getpid()}"
        self.tmux = ["tmux", "-L", self.socket, "-f", "/dev/null"]
        self.environment = {k: v for k, v in os.environ.items() if k != "TMUX"}
        subprocess.run(self.tmux + ["new-session", "-d", "-s", "keep", "-x", "200", "-y", "50",
                                    "cat"], check=True, env=self.environment)

    def run(self, command):
        """Seconds from starting the command in a new pane to its end."""
        channel = f"done-{time.monotonic_ns()}"
        signal = f"{' '.join(self.tmux)} wait-for -S {channel}"
        start = time.perf_counter()
        subprocess.run(self.tmux + ["new-session", "-d", "-x", "200", "-y", "50",
                                    f"{command}; {signal}"], check=True, env=self.environment)
        subprocess.run(self.tmux + ["wait-for", channel], check=True, env=self.environment)
        return time.perf_counter() - start

    def close(self):
        subprocess.run(self.tmux + ["kill-server"], check=False, env=self.environment)


def shown_text(bracket, rounds):
    ours = shlex.quote(bracket)
    large = 1048576
    plain, converted = f"{ours} {large}", f"{ours} --charset=UTF-8 {large}"
    plain_size, converted_size = command_size(plain), command_size(converted)
    plain_time, converted_time = alternate(rounds, lambda: timed(f"{plain} > /dev/null", shell=True),
                                           lambda: timed(f"{converted} > /dev/null", shell=True))
    plain_speed, converted_speed = plain_size / plain_time, converted_size / converted_time
    print(f"conversion, n = {large} into /dev/null: --charset=UTF-8 {converted_speed / 1e6:.0f} MB/s "
          f"({converted_size} bytes), code page 932 {plain_speed / 1e6:.0f} MB/s "
          f"({plain_size} bytes), ratio {converted_speed / plain_speed:.2f} (goal >= 0.5)")

    n = 100000
    terminal = narrow_terminal(bracket)
    direct = f"{terminal} {n}"
    piped = f"{terminal} --charset=UTF-8 {n} | cat"
    # A run takes a fraction of a second and varies with the scheduling of writer and reader, so
    # the best of four times as many rounds is taken.
    pty_rounds = 4 * rounds
    runs = {"direct": [], "piped": []}
    for _ in range(pty_rounds):
        runs["direct"].append(on_pty(direct))
        runs["piped"].append(on_pty(piped))
    (direct_time, direct_shown), (piped_time, piped_shown) = min(runs["direct"]), min(runs["piped"])
    note = "" if direct_shown == piped_shown else (
        f"; the terminal was shown {direct_shown} bytes directly, {piped_shown} through cat")
    print(f"pseudo-terminal, n = {n} ({direct}), best of {pty_rounds}: directly "
          f"{direct_time:.2f} s, through | cat {piped_time:.2f} s, ratio "
          f"{piped_time / direct_time:.2f} (goal >= 0.9){note}")

    if shutil.which("tmux") is None:
        print("tmux pane: not measured, no tmux")
        return
    server = TmuxServer()
    try:
        direct_time, piped_time = alternate(rounds, lambda: server.run(direct),
                                            lambda: server.run(piped))
    finally:
        server.close()
    print(f"tmux pane 200 x 50, n = {n}: directly {direct_time:.2f} s, through | cat "
          f"{piped_time:.2f} s, ratio {piped_time / direct_time:.2f} (goal >= 0.9)")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--n", type=int, default=4194304)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--shown-only", action="store_true",
                        help="measure only the shown text: conversion, pseudo-terminal, tmux")
    args = parser.parse_args()
    bracket = os.path.join(args.build, "bracket")
    writer = os.path.join(args.build, "bench", "bench_plain_writer")
    hello = os.path.join(args.build, "bench", "bench_hello")
    if args.shown_only:
        shown_text(bracket, args.rounds)
        return

    size = output_size(bracket, args.n)
    print(f"n = {args.n}: {size} bytes of output")
    input_fd, input_path = tempfile.mkstemp(prefix="bracket-bench-input-")
    with os.fdopen(input_fd, "wb") as f:
        f.write(dialogue(args.n))

    with tempfile.NamedTemporaryFile(prefix="bracket-bench-") as same_size:
        block = b"x" * (1 << 20)
        left = size
        while left > 0:
            same_size.write(block[: min(left, len(block))])
            left -= len(block)
        same_size.flush()
        subprocess.run(["cat", same_size.name], stdout=subprocess.DEVNULL, check=True)
        compare(args.rounds, size, "into /dev/null", f"{bracket} < {input_path} > /dev/null",
                "cat from the page cache", f"cat {same_size.name} > /dev/null", "goal >= 0.5")
    # bracket widens a pipe it writes to, as any writer may, so the reference does too, and it
    # stores every byte before it writes it: the ratio then shows the cost of making the rows
    # over the least that one thread producing its output must do.
    piped = f"{bracket} < {input_path} | cat > /dev/null"
    compare(args.rounds, size, "through a pipe", piped,
            "writer that stores each byte, on a widened pipe",
            f"{writer} {size} --widen | cat > /dev/null", "goal >= 0.9")

    small, large = peak_rss_kib(bracket, 2), peak_rss_kib(bracket, 1 << 24)
    print(f"peak resident size: n = 2 {small} KiB, n = 2^24 {large} KiB, "
          f"difference {large - small} KiB (goal <= 1024)")

    one = dialogue(1)
    starts = 200
    ours, ref = alternate(
        args.rounds,
        lambda: sum(timed([bracket], one) for _ in range(starts)) / starts,
        lambda: sum(timed([hello]) for _ in range(starts)) / starts)
    print(f"start-up: bracket n = 1 {ours * 1e6:.0f} us, static hello-world {ref * 1e6:.0f} us, "
          f"{ours / ref:.2f} times")
    os.remove(input_path)

    shown_text(bracket, args.rounds)


if __name__ == "__main__":
    sys.exit(main())
