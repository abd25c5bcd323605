#!/usr/bin/env python3
"""Types into a real interactive bash with bash-completion loaded and bracket's completion, and
checks what bash completes and lists: the options (every option the help names, long and short),
the values of --ambiguous-width and --line-end, set names after --charset= and after --charset as
a word of its own.
Waits for what bash shows, with a deadline; exits 77 (skipped) where bash-completion is missing.
Usage: check_bash_completion.py PROGRAM COMPLETION_FILE"""
import os
import re
import sys

from completion_support import PROMPT, Shell, lists, long_options, short_options

BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"


def main():
    program, completion = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    if not os.path.exists(BASH_COMPLETION):
        print(f"skipped: no bash-completion ({BASH_COMPLETION})")
        return 77
    env = {"PATH": os.path.dirname(program) + ":/usr/bin:/bin", "TERM": "dumb",
           "HOME": "/nonexistent", "LC_ALL": "C"}
    shell = Shell(["/bin/bash", "--norc", "--noprofile", "-i"], env)
    shell.command(f"source {BASH_COMPLETION}; source {completion}; "
                  "bind 'set show-all-if-ambiguous on'; bind 'set completion-query-items 0'; "
                  "bind 'set bell-style none'; PS1=$(printf 'R%sY> ' EAD)")
    # bash splits words at "=": the value after --charset= completes on its own.
    shell.complete("bracket --ch\t", r"arset=")
    shell.complete("bracket --charset=UT\t", r"F-8 ")
    shell.complete("bracket --charset=utf\t", r"UTF-8 ")
    shell.complete("bracket --charset=EUC-\t", r"EUC-JP\s+EUC-KR|EUC-KR\s+EUC-JP")
    # The names come from the table of sets: cpNNN of each, and "locale".
    shell.complete("bracket --charset=cp4\t", r"cp437\s")
    shell.complete("bracket --charset=LOC\t", r"ale ")
    shell.complete("bracket --charset=koi8-\t", r"KOI8-R\s+KOI8-U")
    # A name with a colon completes as one word.
    shell.complete("bracket --charset=iso_8859-1:\t", r"1987 ")
    # A set the program refuses is not offered: the marker typed next stands right after it.
    shell.complete("bracket --charset=Joha\tZ", r"=JohaZ")
    # After "--" the words are numbers: nothing completes, and the marker typed next stands
    # right after what was typed.
    shell.complete("bracket -- --ve\tZ", r"-- --veZ")
    shell.complete("bracket --charset ISO-8859-1\t", r"ISO-8859-15")
    shell.complete("bracket --ambiguous-width=\t", r"narrow\s+wide")
    shell.complete("bracket --ambiguous-width w\t", r"ide ")
    shell.complete("bracket --line-end=\t", r"crlf\s+lf")
    shell.complete("bracket --line-end c\t", r"rlf ")
    shell.complete("bracket --li\t", r"ne-end=")
    listed = shell.complete("bracket --\t", re.escape("--version") + r"[\s\S]*" + re.escape(PROMPT))
    for option in long_options(program):
        if option not in listed:
            sys.exit(f"the help names {option}, which the completion does not list: {listed!r}")
    # After "-" the short options too, as zsh and fish offer them.
    listed = shell.complete("bracket -\t", r"\n[\s\S]*" + re.escape(PROMPT))
    for option in short_options(program) + long_options(program):
        if not lists(listed, option):
            sys.exit(f"the help names {option}, which the completion does not list after "
                     f"'-': {listed!r}")
    shell.exit()
    print("bash completes bracket's options and their values")
    return 0


if __name__ == "__main__":
    sys.exit(main())
