#!/usr/bin/env python3
"""Writes the seed corpora: the replies the printer documents, wrapped the way
each target reads its input (FuzzedDataProvider takes its numbers and flags
from the end of the input and its texts from the front).  Run from any
directory; the seeds land beside this file, one directory per target."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ESC = b"\x1b"
END = ESC + b"\\"


def write(target, seeds):
    folder = os.path.join(HERE, target)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


# Raw replies: the reply, a nonzero byte (the write does not fail), then the
# flag that asks for a raw reply.
def raw(reply):
    return reply + b"\x01\x00"


write("reply_clock_fuzz", {
    "clock": raw(ESC + b"P1#c4;7;15;9;5;" + END),
    "leading_zeros": raw(ESC + b"P1#c07;08;01;00;05;" + END),
    "century_edge": raw(ESC + b"P1#c50;1;1;1;1;" + END),
    "no_fields": raw(ESC + b"P1#c" + END),
})
write("reply_identity_fuzz", {
    "identity": raw(ESC + b"P1#vDF-1/01.02" + END),
    "no_slash": raw(ESC + b"P1#vDF-1" + END),
    "no_esc": raw(ESC + b"P1#vDF-1/01.02"),
})
STATUS = ESC + b"P1#sX1;0;0;0;0;0;0;0;1/23.00/8.00/5.00/0.00/0/0/0/0/0/0.00/ABC12345678AF" + END
write("reply_fiscal_status_fuzz", {
    "status": STATUS + b"\x00\x00",
    "status_raw": STATUS + b"\x00\x01",
    "one_entry": ESC + b"P1#sX1;2;3;4;5;6;7;8;9/22.00/17/0.29/4.35/-1.5/ABCDEFGHIJK5" + END + b"\x00\x00",
    "rounding": ESC + b"P1#sX1;2;3;4;5;6;7;8;9/0.005/7/-0.005/1/2/ABCDEFGHIJ5" + END + b"\x00\x00",
})
# The reply, then (from the end) the flag asking for it to be sent as the
# answer to a mode command, the mode, and the raw-reply flag.
write("reply_error_mode_fuzz", {
    "mode_2": ESC + b"P7#eZAB" + END + b"\x00\x02\x01",
    "mode_0": ESC + b"P4#eZAB" + END + b"\x00\x00\x01",
    "status_frame": ESC + b"P7#eZAB" + END + b"\x00\x02\x00",
    "no_z": ESC + b"P7#e" + END + b"\x00\x05\x01",
})
write("reply_error_number_fuzz", {
    "number_18": ESC + b"P1#n18" + END + b"\x00\x01\x00",
    "number_0": ESC + b"P1#n0" + END + b"\x00\x01\x00",
    "no_number": ESC + b"P1#n" + END + b"\x00\x01\x00",
})
# The answer, a nonzero byte (the write does not fail), the call: ENQ, the
# last command's verdict, DLE.
write("reply_status_byte_fuzz", {
    "executed_%d" % call: b"\x66\x01" + bytes([call]) for call in range(3)
} | {
    "refused": b"\x62\x01\x01",
    "garbled": b"\xf4\x01\x01",
    "letter": b"\x45\x01\x00",
})
# Section, key and number as texts ended by backslash and a letter, the file,
# then the size of the value buffer.
write("config_ini_fuzz", {
    "remote_port": b"COM3\\xRemComTCPPort\\x0x0FA1\\x"
                   b"[COM1]\nDevice=/dev/ttyUSB0\n\n[COM3]\nRemote=1\nRemComHost=127.0.0.1\n"
                   b"RemComTCPPort=4001\n\n[COMMON]\nRemRdTimeout=3000\n" + b"\x20",
    "quoted": b"COMMON\\xRemRdTimeout\\x-1\\x[common]\n  remrdtimeout = \"250\"  \n" + b"\x08",
    "duplicates": b"COM1\\xDevice\\x+12ab\\x[COM1]\nDevice=a\nDevice=b\n[COM1]\nDevice=c\n" + b"\x10",
})
# Arguments for each command, then (from the end) a byte that keeps the line
# working and the command's index.
for target, count in (("builders_receipt_fuzz", 10), ("builders_reports_fuzz", 15),
                      ("builders_settings_fuzz", 14)):
    write(target, {"command_%02d" % i: b"BREAD\\x2\\xKASA1\\x" + b"\x41" * 48 + bytes([1, i])
                   for i in range(count)})
write("text_helpers_fuzz", {
    "polish_letters": "zażółć gęślą jaźń".encode("cp1250") + b"\x01\x00",
    "fill": b"KASA\\x" + b"\x00\x00\x00\x2a\x00\x00\x00\x01\x00\x00\x00\x14\x01",
    "description": b"\x00\x00\x00\x14\x02",
})


# The handle face's replies as the printer sends them.  From the end: the
# query, the code-page flag, the raw form, the mode, then the length of each
# answer (two bytes, the lower one first from the end) before its bytes.
def handle(query, reply, second=b"", mode=0):
    return (reply + second + bytes([len(second), 0]) + bytes([len(reply), 0]) +
            bytes([mode, 0, 0, query]))


def summed(body):
    sum_ = 0xFF
    for b in body:
        sum_ ^= b
    return ESC + b"P" + body + b"%02X" % sum_ + END


write("handle_replies_fuzz", {
    "enq": handle(0, b"\x66"),
    "verdict_refused": handle(1, b"\x62", summed(b"1#N18/")),
    "error_number": handle(2, summed(b"1#N18/")),
    "clock": handle(3, summed(b"1#C26;12;22;19;5;")),
    "identity": handle(4, ESC + b"P1#VDF-1/1.00" + END),
    "status": handle(5, ESC + b"P0#X1;0;0;0;0;0;0;0;1/23.00/8/5.5/0/17/100.00/0/0/0/100.00/5.00/ABC12345678\r" + END),
    "mode_query": handle(6, summed(b"2#ZAB"), mode=2),
    "mode_read": handle(7, summed(b"7#Z00")),
})
# From the end: the direction flag, the code-page flag, then the field.
write("utf8_text_fuzz", {
    "to_printer": "Zażółć gęślą jaźń".encode() + bytes([0, 40, 1, 0]),
    "to_printer_lines": "Sklep\r\nul. Długa 1".encode() + bytes([1, 40, 1, 1]),
    "from_printer": "zażółć".encode("cp1250") + bytes([40, 0, 0]),
})
# The handle face's commands: arguments, then (from the end) a byte that keeps
# the line working and the command's index.
write("handle_commands_fuzz", {"command_%02d" % i: "Chleb żytni\\x".encode() + b"\x41" * 48 + bytes([1, i])
                               for i in range(17)})
