#!/usr/bin/env python3
"""Runs a command on a new pseudo-terminal, where wine gives a Windows
program a console, and prints what the terminal received with its escape
sequences taken out (but for the spaces it moves over); ends with the command's status.
  on_console.py COMMAND ARG..."""
import os
import pty
import re
import sys

pid, terminal = pty.fork()
if pid == 0:
    os.execvp(sys.argv[1], sys.argv[1:])
received = b""
while True:
    try:
        data = os.read(terminal, 4096)
    except OSError:  # the terminal's last user has gone
        break
    if not data:
        break
    received += data
_, status = os.waitpid(pid, 0)
# wine's console draws a space as "move one column right".
text = re.sub(rb"\x1b\[([0-9]*)C", lambda m: b" " * int(m.group(1) or b"1"), received)
text = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", text)
sys.stdout.buffer.write(text)
sys.exit(os.waitstatus_to_exitcode(status))
