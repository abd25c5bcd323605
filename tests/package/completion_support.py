"""What the completion checks share: an interactive shell on a pseudo-terminal, keys typed into
it and what it shows waited for with a deadline; the long options of the program's help; and an
install of a build tree into a prefix of its own."""
import functools
import os
import pty
import re
import select
import subprocess
import sys
import time

DEADLINE = 30.0
PROMPT = "READY> "


class Shell:
    def __init__(self, argv, env):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execve(argv[0], argv, env)
        self.name = os.path.basename(argv[0])

    def type(self, keys):
        os.write(self.fd, keys.encode())

    def wait_for(self, pattern):
        """Reads until `pattern` (a regular expression) matches what came since the last wait."""
        end = time.monotonic() + DEADLINE
        text = ""
        while not re.search(pattern, text):
            left = end - time.monotonic()
            if left <= 0:
                sys.exit(f"{self.name} did not show {pattern!r}; it showed {text!r}")
            ready, _, _ = select.select([self.fd], [], [], left)
            if ready:
                try:
                    chunk = os.read(self.fd, 4096)
                except OSError:
                    chunk = b""
                if not chunk:
                    sys.exit(f"{self.name} ended before showing {pattern!r}; it showed {text!r}")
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

    def exit(self):
        self.type("exit\r")
        os.waitpid(self.pid, 0)


@functools.cache
def help_text(program):
    """The program's --help, run once for each program."""
    return subprocess.run([program, "--help"], capture_output=True, text=True,
                          check=True).stdout


def long_options(program):
    """The long options that the program's --help names, each with its "=" where it takes a
    value."""
    return sorted(set(re.findall(r"(?<![\w-])(--[a-z][a-z-]+=?)", help_text(program))))


def short_options(program):
    """The short options that the program's --help names, such as "-h"."""
    return sorted(set(re.findall(r"(?<![\w-])(-[A-Za-z])(?![\w-])", help_text(program))))


def lists(shown, option):
    """Whether `option` stands in `shown` as a word of its own, and not as the start of a longer
    one ("-h" in "--help" is not "-h")."""
    return re.search(r"(?<![\w-])" + re.escape(option) + r"(?![\w-])", shown) is not None


def install(build_dir, prefix):
    """Installs the build tree into `prefix` as the README does, recording it beside the prefix
    and not in the build tree."""
    env = dict(os.environ, BRACKET_INSTALL_RECORD=prefix + ".record")
    subprocess.run(["cmake", "--install", build_dir, "--prefix", prefix], env=env, check=True,
                   stdout=subprocess.DEVNULL)
