#!/usr/bin/env python3
"""Measures bracket against reference runs of the same size, alternating them round by round.

Usage: python3 bench/run.py BUILD_DIR [--n 4194304] [--rounds 5]

Prints bytes per second into /dev/null and through a pipe, the two ratios as measured (bracket's
speed over the reference's; through the pipe both writers widen it and the reference stores
every byte before writing it), peak resident size for a small and a large bracket, and the
start-up cost of a run for n = 1 against a static hello-world. A goal may be missed; the ratio
is printed as it is.
"""
import argparse
import os
import resource
import subprocess
import sys
import tempfile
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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--n", type=int, default=4194304)
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    bracket = os.path.join(args.build, "bracket")
    writer = os.path.join(args.build, "bench", "bench_plain_writer")
    hello = os.path.join(args.build, "bench", "bench_hello")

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


if __name__ == "__main__":
    sys.exit(main())
