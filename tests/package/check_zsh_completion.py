#!/usr/bin/env python3
"""Installs the build tree into a new prefix, starts a real interactive zsh on a pseudo-terminal
with that prefix's site-functions in fpath and compinit run, as the README says, and checks what
Tab completes and lists: the options (every option the help names, long and short), the values
of --ambiguous-width and --line-end, and after --charset the names of the table of sets and
"locale", in any case; nothing after "--" or for a set the program refuses.
Waits for what zsh shows, with a deadline; exits 77 (skipped) where zsh is missing.
Usage: check_zsh_completion.py PROGRAM BUILD_DIR"""
import os
import re
import shutil
import sys
import tempfile

from completion_support import PROMPT, Shell, install, lists, long_options, short_options


def main():
    program, build = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    zsh = shutil.which("zsh")
    if zsh is None:
        print("skipped: no zsh (Debian package zsh)")
        return 77
    with tempfile.TemporaryDirectory() as work:
        prefix = os.path.join(work, "prefix")
        install(build, prefix)
        functions = os.path.join(prefix, "share", "zsh", "site-functions")
        if not os.path.isfile(os.path.join(functions, "_bracket")):
            sys.exit(f"the install put no {functions}/_bracket")
        env = {"PATH": os.path.join(prefix, "bin") + ":/usr/bin:/bin", "TERM": "dumb",
               "HOME": work, "LC_ALL": "C"}
        shell = Shell([zsh, "-f", "-i"], env)
        # Bracketed paste would follow each prompt with its control sequence.
        shell.type(f"unset zle_bracketed_paste; fpath=({functions} $fpath); autoload -U compinit; "
                   "compinit -u -D; unsetopt beep; LISTMAX=0; PS1=$(printf 'R%sY> ' EAD)\r")
        shell.wait_for(re.escape(PROMPT))
        shell.complete("bracket --ch\t", r"--charset=$")
        shell.complete("bracket --charset=UTF-\t", r"UTF-8 $")
        # The names come from the table of sets, in any case: cpNNN of each, and "locale".
        shell.complete("bracket --charset=cp4\t", r"cp437 $")
        # zsh writes the name over what was typed of it, after "--charset=".
        shell.complete("bracket --charset=LOC\t", r"--charset=LOC\x08{3}locale $")
        shell.complete("bracket --charset koi8-\t\t", r"KOI8-R\s+KOI8-U")
        shell.complete("bracket --charset iso_8859-1:\t", r"ISO_8859-1:1987 $")
        # A set the program refuses is not offered, nor anything after "--": the marker typed
        # next stands right after what was typed.
        shell.complete("bracket --charset=Joha\tZ", r"=JohaZ$")
        shell.complete("bracket -- --ve\tZ", r"-- --veZ$")
        shell.complete("bracket --ambiguous-width=\t", r"narrow\s+wide")
        shell.complete("bracket --ambiguous-width w\t", r"wide $")
        shell.complete("bracket --line-end=\t", r"crlf\s+lf")
        shell.complete("bracket 5 --li\t", r"--line-end=$")
        listed = shell.complete("bracket --\t", re.escape("--version") + r"[\s\S]*" +
                                re.escape(PROMPT))
        for option in long_options(program):
            if option.rstrip("=") not in listed:
                sys.exit(f"the help names {option}, which the completion does not list: "
                         f"{listed!r}")
        listed = shell.complete("bracket -\t", r"\n[\s\S]*" + re.escape(PROMPT))
        for option in short_options(program):
            if not lists(listed, option):
                sys.exit(f"the help names {option}, which the completion does not list after "
                         f"'-': {listed!r}")
        shell.exit()
    print("zsh completes bracket's options and their values")
    return 0


if __name__ == "__main__":
    sys.exit(main())
