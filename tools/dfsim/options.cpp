/*
 * Turns the argument list into an Options object in one pass from left to right, then checks that
 * the choices fit together. Each option that needs a value fetches it through one lambda that
 * moves the loop index on, and numbers and times go through two strict parsers that accept nothing
 * after the value. The first problem ends the parse with a message in error, and out may by then
 * hold the options already read, so a caller must not use it after a failure. The help text at the
 * end repeats ranges and defaults in prose and has to be kept in step by hand.
 */
#include "options.h"

#include <cstdlib>
#include <cstring>

namespace dfsim {
namespace {

// Accepts a whole decimal number within low to high, both included, and leaves out untouched on
// failure. With the limits 0 and 65535, "80" gives 80, while "80x" fails on the leftover 'x' and
// "70000" on the range.
bool Number(const char* text, long long low, long long high, long long* out) {
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old value would make a
  // good number look bad.
  errno = 0;
  long long v = std::strtoll(text, &end, 10);
  // end == text means no digit was found, as with an empty argument, which would otherwise pass as
  // 0.
  if (errno != 0 || end == text || *end != '\0' || v < low || v > high) return false;
  *out = v;
  return true;
}

// Reads date and time up to the minute, then the seconds if a colon follows. It works on a local
// DateTime, so out changes only when the whole text is good.
bool ParseClock(const char* text, DateTime* out) {
  DateTime t;
  int consumed = 0;
  // The result counts the five stored numbers; the skipped separator and %n do not count. For
  // "2026-12-22T10:20:00" consumed becomes 16, the index of the second colon.
  if (std::sscanf(text, "%d-%d-%d%*[ T]%d:%d%n", &t.year, &t.month, &t.day, &t.hour, &t.minute, &consumed) != 5)
    return false;
  if (text[consumed] == ':') {
    int more = 0;
    // The seconds are matched from that colon on: ":00" sets more to 3, which brings consumed to
    // 19, the end of the text. Without this part t.second keeps its default.
    if (std::sscanf(text + consumed, ":%d%n", &t.second, &more) != 1) return false;
    consumed += more;
  }
  // Leftover text is refused here, as are numbers that parse but make no valid date or time.
  if (text[consumed] != '\0' || !IsValid(t)) return false;
  *out = t;
  return true;
}

}  // namespace

// When an option is repeated the later value replaces the earlier one, since each branch simply
// assigns. Asking for help or the version does not stop the loop, so a wrong option after it is
// still reported.
bool ParseOptions(int argc, char** argv, Options* out, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    // Takes the next argument whatever it looks like, so "--paper --pty" names a file "--pty". It
    // captures i by reference: the increment is what keeps the loop from reading the value again
    // as an option.
    auto value = [&](const char** v) {
      if (i + 1 >= argc) {
        *error = option + " needs a value";
        return false;
      }
      *v = argv[++i];
      return true;
    };
    const char* v = nullptr;
    long long n = 0;
    if (option == "--help" || option == "-h") {
      out->help = true;
    } else if (option == "--version") {
      out->version = true;
    } else if (option == "--pty") {
      out->pty = true;
    } else if (option == "--pty-link") {
      if (!value(&v)) return false;
      // A link needs a pty to point to, so this option switches the pty on by itself.
      out->pty = true;
      out->ptyLink = v;
    } else if (option == "--com") {
      if (!value(&v)) return false;
      out->comPort = v;
    } else if (option == "--tcp") {
      // value runs first and stops the condition when there is no argument, so Number is not
      // handed a null pointer. The message below then replaces the general one that value left.
      // Port 0 is allowed because -1 stands for no TCP.
      if (!value(&v) || !Number(v, 0, 65535, &n)) {
        *error = "--tcp takes a port number, 0 to 65535";
        return false;
      }
      out->tcpPort = static_cast<int>(n);
    } else if (option == "--ini") {
      // The range starts at 1 because iniPort 0 means that no INI section was asked for.
      if (!value(&v) || !Number(v, 1, 255, &n)) {
        *error = "--ini takes a COM number, 1 to 255";
        return false;
      }
      out->iniPort = static_cast<int>(n);
    } else if (option == "--ini-out") {
      if (!value(&v)) return false;
      out->iniOut = v;
    } else if (option == "--paper") {
      if (!value(&v)) return false;
      out->paperFile = v;
    } else if (option == "--received") {
      if (!value(&v)) return false;
      out->receivedFile = v;
    } else if (option == "--mazovia") {
      out->codepage = Codepage::kMazovia;
    } else if (option == "--baud") {
      // A rate of 0 is refused here, as it stands for no pacing, which is what leaving the option
      // out gives. At 9600 the pacer works with 10,000,000,000 / 9600 = 1,041,666 nanoseconds a
      // byte.
      if (!value(&v) || !Number(v, 1, 4000000, &n)) {
        *error = "--baud takes a rate, 1 to 4000000";
        return false;
      }
      out->baud = static_cast<long>(n);
    } else if (option == "--clock") {
      if (!value(&v) || !ParseClock(v, &out->setup.clock)) {
        *error = "--clock takes a time such as 2026-12-22T10:20:00";
        return false;
      }
      // The flag tells the printer to use the time; without it setup.clock is ignored.
      out->setup.clockGiven = true;
    } else if (option == "--identity") {
      if (!value(&v)) return false;
      const char* slash = std::strchr(v, '/');
      // ESC and backslash are kept out because ESC '\' ends a frame, and the text is sent inside
      // one. The 120 bytes include the slash.
      if (slash == nullptr || std::strchr(slash + 1, '/') != nullptr || std::strpbrk(v, "\x1B\\") != nullptr ||
          std::strlen(v) > 120) {
        *error = "--identity takes MODEL/VERSION, one '/', no backslash";
        return false;
      }
      // The slash itself goes into neither part: "DFSIM/1.0" gives "DFSIM" and "1.0".
      out->setup.identity1.assign(v, slash);
      out->setup.identity2 = slash + 1;
    } else if (option == "--unique") {
      if (!value(&v)) return false;
      std::size_t length = std::strlen(v);
      // The number closes the "#s" reply, where '/' separates fields and CR follows the number, so
      // neither may occur in it. The length is counted in bytes.
      if (length < 10 || length > 11 || std::strpbrk(v, "/\\\r\x1B") != nullptr) {
        *error = "--unique takes 10 or 11 characters without '/' or '\\'";
        return false;
      }
      out->setup.uniqueNumber = v;
    } else if (option == "--header") {
      if (!value(&v)) return false;
      std::string header = v;
      // The stored header separates its lines with CR, which is awkward to type in a shell:
      // "SHOP|STREET 1" becomes two lines.
      for (char& c : header) {
        if (c == '|') c = '\r';
      }
      out->setup.header = header;
    } else if (option == "--silent-after") {
      // Zero is a valid count here and means silence from the first byte, whereas the two options
      // below start at 1. The upper limit is 1,099,511,627,776; the LL suffix is needed because
      // shifting a 32-bit int by 40 is undefined.
      if (!value(&v) || !Number(v, 0, 1LL << 40, &out->faults.silentAfter)) {
        *error = "--silent-after takes a byte count";
        return false;
      }
    } else if (option == "--close-after") {
      if (!value(&v) || !Number(v, 1, 1LL << 40, &out->faults.closeAfter)) {
        *error = "--close-after takes a byte count, at least 1";
        return false;
      }
    } else if (option == "--hangup-after") {
      if (!value(&v) || !Number(v, 1, 1LL << 40, &out->faults.hangupAfter)) {
        *error = "--hangup-after takes a byte count, at least 1";
        return false;
      }
    } else if (option == "--bad-checksum") {
      out->faults.badCheckSum = true;
    } else if (option == "--garble") {
      out->faults.garble = true;
    } else if (option == "--refuse-next") {
      // A missing value becomes an empty text, which Number refuses, so that case ends in the
      // message below too.
      std::string text = value(&v) ? v : "";
      std::size_t comma = text.find(',');
      long long after = 0;
      // "18,2" splits into error 18 and a count of 2. Without a comma substr takes the whole text
      // and after stays 0, so the next command is refused; "18," fails because the part after the
      // comma has no digits.
      if (!Number(text.substr(0, comma).c_str(), 0, 255, &n) ||
          (comma != std::string::npos && !Number(text.substr(comma + 1).c_str(), 0, 1000000, &after))) {
        *error = "--refuse-next takes an error number, 0 to 255, and optionally ,N";
        return false;
      }
      out->faults.refuseNext = static_cast<int>(n);
      out->faults.refuseAfter = static_cast<int>(after);
    } else {
      *error = "unknown option " + option + " (see --help)";
      return false;
    }
  }
  // Without a link there is nothing to serve, but help and version need none. The port is compared
  // with 0 because --tcp 0 is a real choice.
  if (!out->help && !out->version && !out->pty && out->comPort.empty() && out->tcpPort < 0) {
    *error = "give --pty, --tcp PORT or both (on Windows --com NAME in place of --pty; see --help)";
    return false;
  }
  // main builds the INI section from the pty or the TCP port, so with --com alone it would be
  // empty.
  if (out->iniPort != 0 && !out->pty && out->tcpPort < 0) {
    *error = "--ini needs --pty or --tcp: the till's end of a COM port's cable has a name dfsim cannot know";
    return false;
  }
  // main writes the file only when iniPort is set, so this option alone would silently do nothing.
  if (!out->iniOut.empty() && out->iniPort == 0) {
    *error = "--ini-out needs --ini N for the COM number";
    return false;
  }
  return true;
}

// The extern declaration in options.h gives this constant external linkage; a const at namespace
// scope would otherwise be private to its source file. In the raw string a closing parenthesis
// followed by a double quote ends the text, so that pair must not occur in it.
const char kHelpText[] = R"(NAME
    dfsim - a virtual fiscal printer for the ZORBIKDF library

SYNOPSIS
    dfsim [--pty] [--pty-link PATH] [--com NAME] [--tcp PORT]
          [--ini N [--ini-out FILE]] [--paper FILE] [--received FILE]
          [--mazovia] [--baud N] [--clock TIME]
          [--identity MODEL/VERSION] [--unique TEXT] [--header TEXT]
          [--silent-after N] [--close-after N] [--hangup-after N]
          [--bad-checksum] [--garble] [--refuse-next E[,N]]
    dfsim --help | --version

DESCRIPTION
    dfsim plays the printer on the other end of the link: it reads the
    control bytes ENQ, BEL, DLE and CAN and the frames ESC 'P' ... ESC '\',
    checks every check sum, keeps a printer's state, gives each command the
    printer's verdict and error number, answers the queries, and prints
    receipts and reports as UTF-8 text on a virtual paper roll.

    It is a test double for the protocol, not a fiscal device: it has no
    fiscal memory, cannot be fiscalised, and marks everything it prints
    NIEFISKALNY.

    It runs until SIGINT or SIGTERM (on Windows: Ctrl+C, Ctrl+Break or its
    console closing).  On start it writes to standard output one line
    "pty PATH" (or "com NAME") and/or "tcp 127.0.0.1 PORT", the INI section
    asked for with --ini, and then the line "ready".

    --help prints this text, --version the version of dfsim (that of the
    ZORBIKDF library it comes with); both exit at once.

TRANSPORTS
    --pty
        Create a pseudo-terminal pair; the till opens the slave named on the
        "pty" line as its serial port.
    --pty-link PATH
        As --pty, and make PATH a symbolic link to the slave (removed at exit).
    --com NAME
        On Windows, in place of --pty: serve the COM port NAME (COM7, or
        \\.\COM12) at 9600 baud, 8N1, no handshake; the till opens the port
        at the other end of the cable (or of a pair of virtual COM ports).
    --tcp PORT
        Listen on 127.0.0.1:PORT (0: any free port) as a remote serial-port
        server; one client at a time, a new connection replaces the old one.
        dfsim never listens on another address.
    --ini N
        Also print a ZORBIKDF.INI section [COMN] for the link: Device= for
        the pty, else Remote=1, RemComHost and RemComTCPPort (with --com
        only for --tcp).
    --ini-out FILE
        Write that section into FILE as well, once dfsim is ready.

PAPER AND TIME
    --paper FILE
        Print onto FILE (appended) instead of standard output.
    --received FILE
        Append every byte read from the till to FILE as it arrives, raw:
        what the printer was sent, for tests and for support.
    --mazovia
        Read the till's texts as Mazovia instead of Windows-1250.
    --baud N
        Pace both directions at N baud, 8N1 (ten bits a byte), as a serial
        line does; by default bytes go through at once.
    --clock TIME
        Start the printer's clock at TIME (2026-12-22T10:20:00 or
        "2026-12-22 10:20"); by default the host's local time.  It runs on.

IDENTITY
    --identity MODEL/VERSION   the two texts of the "#v" reply (DFSIM/1.0)
    --unique TEXT              10 or 11 characters closing the "#s" reply
                               (ZDF00000001)
    --header TEXT              the stored receipt header, '|' between lines

FAULTS
    --silent-after N    after N received bytes, answer nothing any more
    --close-after N     close the TCP connection after N bytes on it (once)
    --hangup-after N    hang up the pty after N bytes on it (for good)
    --bad-checksum      replies that carry a check sum carry a wrong one
    --garble            every reply byte inside the framing, and the answers
                        to ENQ and DLE, become '?'
    --refuse-next E[,N] let N commands through (default 0; queries do not
                        count), then refuse the next one with error E.  A
                        till connecting through the library sends the cancel
                        "0$e" first: E,1 refuses the till's own first command

STATE
    Rates start as A 23%, B 8%, C 5%, D 0%; "$p" sets 1 to 7 of them, a
    rate of 100 or more marking its letter inactive.  "$h" opens a receipt
    (a first number other than 0 announces its item count), "$l" adds items,
    "$e"/"$x" close it: the totals per rate, the receipt counter and the cash
    in the till grow on each positive closing; a receipt discount is shared
    among the rates in proportion.  "#i", "#d" and "#z" (sets it) change the
    cash; "#p"/"#q" log a cashier in and out; "#r" prints the totals and
    clears them, once a date.  The clock runs on from "$c", "$t" or --clock.

PROTOCOL
    Check sums: the standard two upper-case hex digits; lower-case without a
    leading zero for "$x" and "#f"; none for "#c", "#v", "0#s", "0#n" and the
    display frames other than type 6.  A wrong one is error 2.

    Verdicts (error numbers): unknown command 0, wrong check sum 2, wrong
    number of fields 3, not allowed while a receipt is open 4, bad clock 5,
    date before the last daily report 7, rates changed with totals not zero 8,
    bad rates 11, bad header lines 15, item name 16, quantity 17, inactive or
    unknown rate 18, price 19, gross or discount, or quantity x price not the
    gross 20, item line outside a receipt 21, item count not as announced or
    none 23, frame too long 24, code or extra lines 25, payment below the
    total 26, total not the sum of the lines 27, totalizer full 28, closing
    without a receipt 29, cash overflow 31, cash below zero 32, shift texts
    33, other amounts or texts 34, second daily report of a date 36, card
    slip fields 41 to 51.

    ENQ answers 0x60 plus 0x04 when the last frame was executed, 0x08 while
    a receipt is open, 0x02 while a cashier is logged in.  DLE answers 0x71.

    Replies (check sum where shown as SS):
      "0#n"  ESC P 1#N <number> / SS ESC \      the number of the last
             refusal, 0 until there is one, kept until the next
      "#c"   ESC P 1#C yy;mm;dd;hh;mi; SS ESC \  the clock, no leading zeros
      "#v"   ESC P 1#V <model>/<version> ESC \
      "0#s"  ESC P 0#X f1;...;f9/rates.../counter/totals.../sum/cash/<unique> CR ESC \
             f1 receipt open, f2 error mode, f3 last error, f4 cashier
             logged in, f5 lines of the open receipt, f6-f8 date, f9 0;
             one rate and one total per rate letter set
      "#e"   modes 2 and up: ESC P <mode>#Z<c1><c2> SS ESC \, c1 '1' while a
             receipt is open, c2 '1'; in those modes each refused command is
             followed by ESC P <error>#Z<c1>0 SS ESC \ unasked.

EXAMPLES
    dfsim --pty --ini 5 --paper receipt.txt
    dfsim --tcp 0 --ini 3 --baud 9600
)";

}  // namespace dfsim
