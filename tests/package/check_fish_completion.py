#!/usr/bin/env python3
"""Installs the build tree into a new prefix and asks a real fish, which finds the completion
through XDG_DATA_DIRS as the README says, what it completes (`complete -C`): the options (every
option the help names, long and short), the values of --ambiguous-width and --line-end, and
after --charset the names of the table of sets and "locale", in any case; nothing after "--" or
for a set the program refuses. Exits 77 (skipped) where fish is missing.
Usage: check_fish_completion.py PROGRAM BUILD_DIR"""
import os
import shutil
import subprocess
import sys
import tempfile

from completion_support import install, long_options, short_options


def main():
    program, build = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    fish = shutil.which("fish")
    if fish is None:
        print("skipped: no fish (Debian package fish)")
        return 77
    with tempfile.TemporaryDirectory() as work:
        prefix = os.path.join(work, "prefix")
        install(build, prefix)
        completion = os.path.join(prefix, "share", "fish", "vendor_completions.d", "bracket.fish")
        if not os.path.isfile(completion):
            sys.exit(f"the install put no {completion}")
        env = {"PATH": os.path.join(prefix, "bin") + ":/usr/bin:/bin", "HOME": work,
               "XDG_CONFIG_HOME": os.path.join(work, "config"),
               "XDG_DATA_HOME": os.path.join(work, "data"),
               "XDG_DATA_DIRS": os.path.join(prefix, "share") + ":/usr/share", "LC_ALL": "C.UTF-8"}

        def completions(line):
            run = subprocess.run([fish, "-c", "complete -C $argv[1]", line], env=env,
                                 capture_output=True, text=True, timeout=60, check=True)
            return [entry.split("\t")[0] for entry in run.stdout.splitlines()]

        def expect(line, wanted):
            got = sorted(completions(line))
            if got != sorted(wanted):
                sys.exit(f"fish completes {line!r} to {got!r}, not {wanted!r}")

        expect("bracket --ch", ["--charset"])
        expect("bracket --charset=UTF-", ["--charset=UTF-8"])
        # The names come from the table of sets, in any case: cpNNN of each, and "locale".
        expect("bracket --charset=cp4", ["--charset=cp437"])
        expect("bracket --charset LOC", ["locale"])
        # After "--charset=" a name is given in the case typed, for fish would put a name of
        # another case in place of the whole word, "--charset=" with it.
        expect("bracket --charset=LOC", ["--charset=LOCALE"])
        expect("bracket --charset=utf", ["--charset=utf8", "--charset=utf-8"])
        expect("bracket --charset=Shift", ["--charset=Shift_JIS"])
        # The values of the other options are exactly theirs.
        expect("bracket --line-end=L", [])
        expect("bracket --charset KOI8-", ["KOI8-R", "KOI8-U"])
        expect("bracket --charset ISO_8859-1:", ["ISO_8859-1:1987"])
        # A set the program refuses is not offered, nor anything after "--".
        expect("bracket --charset=Joha", [])
        expect("bracket -- --ve", [])
        expect("bracket --ambiguous-width ", ["narrow", "wide"])
        expect("bracket --line-end=", ["--line-end=crlf", "--line-end=lf"])
        expect("bracket 5 --li", ["--line-end"])
        listed = completions("bracket --")
        for option in long_options(program):
            if option.rstrip("=") not in listed:
                sys.exit(f"the help names {option}, which the completion does not list: {listed!r}")
        listed = completions("bracket -")
        for option in short_options(program):
            if option not in listed:
                sys.exit(f"the help names {option}, which the completion does not list after "
                         f"'-': {listed!r}")
    print("fish completes bracket's options and their values")
    return 0


if __name__ == "__main__":
    sys.exit(main())
