#!/usr/bin/env python3
"""type_password.py PASSWORD SECONDS COMMAND...

Runs COMMAND on a terminal of its own, as a person at a terminal would: at
each password prompt it types PASSWORD and Enter. Passes on what the terminal
showed (without colours) and COMMAND's exit status; the last line on standard error counts the
prompts ("prompts N"). Gives up after SECONDS (exit 124), the command killed.
"""
import os
import pty
import re
import select
import signal
import sys
import termios
import time

PROMPT = re.compile(rb"Password: ?$")
COLOURS = re.compile(rb"\x1b\[[0-9;]*m")


def as_shown(output):
    """The terminal's text: Unix line ends, no colours."""
    return COLOURS.sub(b"", output.replace(b"\r\n", b"\n"))


def wait_for_echo_off(terminal, deadline):
    """Types no sooner than the prompt has turned echo off, as a person would:
    turning it off flushes what was typed ahead (the master reads the
    terminal's modes)."""
    while termios.tcgetattr(terminal)[3] & termios.ECHO and time.monotonic() < deadline:
        time.sleep(0.01)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    password, seconds, command = sys.argv[1].encode(), float(sys.argv[2]), sys.argv[3:]
    pid, terminal = pty.fork()
    if pid == 0:
        os.execvp(command[0], command)

    shown, pending, prompts = b"", b"", 0
    deadline = time.monotonic() + seconds
    while True:
        left = deadline - time.monotonic()
        if left <= 0:
            os.killpg(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
            sys.stdout.buffer.write(as_shown(shown))
            print(f"\ntype_password.py: no end after {seconds} s", file=sys.stderr)
            print(f"prompts {prompts}", file=sys.stderr)
            sys.exit(124)
        ready, _, _ = select.select([terminal], [], [], left)
        if not ready:
            continue
        try:
            data = os.read(terminal, 4096)
        except OSError:  # EIO: nothing holds the terminal any more
            break
        if not data:
            break
        shown += data
        pending += data
        if PROMPT.search(pending):
            wait_for_echo_off(terminal, deadline)
            os.write(terminal, password + b"\n")
            prompts += 1
            pending = b""

    _, status = os.waitpid(pid, 0)
    sys.stdout.buffer.write(as_shown(shown))
    print(f"prompts {prompts}", file=sys.stderr)
    sys.exit(os.waitstatus_to_exitcode(status))


if __name__ == "__main__":
    main()
