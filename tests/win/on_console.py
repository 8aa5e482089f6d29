#!/usr/bin/env python3
"""Runs a command on a new pseudo-terminal, where wine gives a Windows
program a console, and prints what the terminal received with its escape
sequences taken out (but for the spaces it moves over); ends with the
command's status.  With --interrupt-after TEXT it types Ctrl+C once TEXT
has appeared.
  on_console.py [--interrupt-after TEXT] COMMAND ARG..."""
import os
import pty
import re
import sys


def readable(received):
    # wine's console draws a space as "move one column right".
    text = re.sub(rb"\x1b\[([0-9]*)C", lambda m: b" " * int(m.group(1) or b"1"), received)
    return re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", text)


arguments = sys.argv[1:]
interrupt_after = None
if arguments[:1] == ["--interrupt-after"]:
    interrupt_after = arguments[1].encode()
    arguments = arguments[2:]
pid, terminal = pty.fork()
if pid == 0:
    os.execvp(arguments[0], arguments)
received = b""
while True:
    try:
        data = os.read(terminal, 4096)
    except OSError:  # the terminal's last user has gone
        break
    if not data:
        break
    received += data
    if interrupt_after is not None and interrupt_after in readable(received):
        os.write(terminal, b"\x03")
        interrupt_after = None
_, status = os.waitpid(pid, 0)
sys.stdout.buffer.write(readable(received))
sys.exit(os.waitstatus_to_exitcode(status))
