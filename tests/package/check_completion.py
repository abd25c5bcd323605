#!/usr/bin/env python3
"""Types into a real interactive bash with bash-completion loaded and bracket's completion, and
checks what bash completes and lists: the options (every long option the help names), the values
of --ambiguous-width and --line-end, set names after --charset= and after --charset as a word of
its own.
Waits for what bash shows, with a deadline; exits 77 (skipped) where bash-completion is missing.
Usage: check_completion.py PROGRAM COMPLETION_FILE"""
import os
import pty
import re
import select
import subprocess
import sys
import time

BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"
DEADLINE = 30.0
PROMPT = "READY> "


class Shell:
    def __init__(self, program_dir):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            env = {"PATH": program_dir + ":/usr/bin:/bin", "TERM": "dumb", "HOME": "/nonexistent",
                   "LC_ALL": "C"}
            os.execve("/bin/bash", ["bash", "--norc", "--noprofile", "-i"], env)
        self.seen = ""

    def type(self, keys):
        os.write(self.fd, keys.encode())

    def wait_for(self, pattern):
        """Reads until `pattern` (a regular expression) matches what came since the last wait."""
        end = time.monotonic() + DEADLINE
        text = ""
        while not re.search(pattern, text):
            left = end - time.monotonic()
            if left <= 0:
                sys.exit(f"bash did not show {pattern!r}; it showed {text!r}")
            ready, _, _ = select.select([self.fd], [], [], left)
            if ready:
                try:
                    chunk = os.read(self.fd, 4096)
                except OSError:
                    chunk = b""
                if not chunk:
                    sys.exit(f"bash ended before showing {pattern!r}; it showed {text!r}")
                text += chunk.decode("latin-1")
        return text

    def command(self, line):
        self.type(line + "\r")
        return self.wait_for(re.escape(PROMPT) + "$")

    def complete(self, keys, pattern):
        """Types `keys` (ending in a Tab), waits for `pattern`, then clears the line."""
        self.type(keys)
        shown = self.wait_for(pattern)
        self.type("\x15")  # Ctrl+U: the line goes, the next keys start afresh
        return shown


def long_options(program):
    help_text = subprocess.run([program, "--help"], capture_output=True, text=True,
                               check=True).stdout
    return sorted(set(re.findall(r"(?<![\w-])(--[a-z][a-z-]+=?)", help_text)))


def main():
    program, completion = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    if not os.path.exists(BASH_COMPLETION):
        print(f"skipped: no bash-completion ({BASH_COMPLETION})")
        return 77
    shell = Shell(os.path.dirname(program))
    shell.command(f"source {BASH_COMPLETION}; source {completion}; "
                  "bind 'set show-all-if-ambiguous on'; bind 'set completion-query-items 0'; "
                  "bind 'set bell-style none'; PS1=$(printf 'R%sY> ' EAD)")
    # bash splits words at "=": the value after --charset= completes on its own.
    shell.complete("bracket --ch\t", r"arset=")
    shell.complete("bracket --charset=UT\t", r"F-8 ")
    shell.complete("bracket --charset=utf\t", r"UTF-8 ")
    shell.complete("bracket --charset=EUC-\t", r"EUC-JP\s+EUC-KR|EUC-KR\s+EUC-JP")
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
    shell.type("exit\r")
    os.waitpid(shell.pid, 0)
    print("bash completes bracket's options and their values")
    return 0


if __name__ == "__main__":
    sys.exit(main())
