#!/usr/bin/env python3
"""A null-modem cable between two pseudo-terminals, as a pair of virtual COM
ports is on Windows: prints the two slaves' paths, one a line, then passes
every byte from each to the other until ended by a signal.  Both slaves stay
open here, so that either end may close and reopen its port."""
import os
import select
import signal
import sys
import tty

ends = []
for _ in range(2):
    master, slave = os.openpty()
    tty.setraw(slave)
    ends.append((master, slave))
print(os.ttyname(ends[0][1]), os.ttyname(ends[1][1]), sep="\n", flush=True)
signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
other = {ends[0][0]: ends[1][0], ends[1][0]: ends[0][0]}
while True:
    readable, _, _ = select.select(list(other), [], [])
    for master in readable:
        data = os.read(master, 4096)
        while data:
            data = data[os.write(other[master], data):]
