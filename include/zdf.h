/*
 * zdf.h: the handle interface of ZORBIKDF.
 *
 * A program opens one handle per printer and passes it to every call.  Two
 * handles are fully independent and may be used at the same time from two
 * threads; one handle is used by one thread at a time (the library takes no
 * lock for it).  Every call returns ZDF_OK (0) or a negative ZDF_E_* code; the
 * handle then keeps a message in UTF-8 that says what failed and why
 * (zdf_error_message), and for a refusal the printer's own error number
 * (zdf_printer_error).
 *
 * Texts are UTF-8 and are converted to the printer's code page (Windows-1250
 * unless the handle is set to Mazovia).  A character the code page cannot
 * hold, or a text longer than its field, is refused before anything is sent.
 * Amounts are signed 64-bit numbers of grosze (hundredths); an amount the
 * printer's field cannot carry is refused, never wrapped or cut.  Small
 * numbers that the printer takes as one byte (the "number" fields of its
 * commands) are refused outside 0..255; where the printer's protocol gives such
 * a field no fixed meaning it is passed as `number`, sent as it is.
 *
 * A NULL text is the empty text.  Texts are single lines unless a function
 * says otherwise: a control character (below U+0020, or U+007F) is refused,
 * since it would end or shift the command's fields.
 *
 * The bytes on the wire are those the legacy Df functions send for the same
 * command.  The header is C89-clean.
 */
#ifndef ZDF_H
#define ZDF_H

#include <stddef.h>

#include "zdf_version.h"

#if defined(_WIN32)
#if defined(ZDF_BUILDING)
#define ZDF_API __declspec(dllexport)
#else
#define ZDF_API __declspec(dllimport)
#endif
#else
#define ZDF_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* A signed 64-bit count of grosze (hundredths of a zloty). */
#if defined(_MSC_VER)
typedef __int64 zdf_amount;
#else
__extension__ typedef long long zdf_amount;
#endif

/* One open printer. */
typedef struct zdf_printer zdf_printer;

/* ---- Results ---- */
typedef enum zdf_result {
  ZDF_OK = 0,
  ZDF_E_ARGUMENT = -1,           /* an argument is out of range; the message names it */
  ZDF_E_NOT_CONNECTED = -2,      /* the handle's link is closed */
  ZDF_E_NO_DEVICE = -3,          /* the serial device does not exist */
  ZDF_E_BUSY = -4,               /* the device is held by another process */
  ZDF_E_NOT_TERMINAL = -5,       /* the path is not a serial device */
  ZDF_E_OPEN = -6,               /* the device or socket could not be opened otherwise */
  ZDF_E_UNKNOWN_HOST = -7,       /* the host name does not resolve */
  ZDF_E_CONNECTION_REFUSED = -8, /* nothing listens at host:port */
  ZDF_E_CONNECT_TIMEOUT = -9,    /* the connection was not made within the write time-out */
  ZDF_E_WRITE = -10,             /* the link failed while writing */
  ZDF_E_WRITE_TIMEOUT = -11,     /* the line did not take the bytes in time */
  ZDF_E_NO_REPLY = -12,          /* the printer did not answer in time */
  ZDF_E_MALFORMED_REPLY = -13,   /* the answer is not what the protocol allows */
  ZDF_E_REFUSED = -14,           /* the printer refused the command: zdf_printer_error */
  ZDF_E_NO_MEMORY = -15,         /* a handle could not be allocated */
  ZDF_E_UNSUPPORTED = -16,       /* not available in this form of the library */
  ZDF_E_STOPPED = -17,           /* a receipt observer stopped the receipt */
  /* Results of the receipt journal (zdf_journal.h): */
  ZDF_E_IN_DOUBT = -20,          /* the key's receipt may have been printed: resolve it first (from
                                    zdf_print_receipt: the receipt counter after the closing moved by
                                    more than one, so whether this receipt printed is unknown) */
  ZDF_E_KEY_CONFLICT = -21,      /* the key was used for a different receipt */
  ZDF_E_JOURNAL = -22,           /* the journal cannot record: nothing was printed (a receipt already
                                    begun was stopped before its closing and cancelled) */
  ZDF_E_NO_SUCH_KEY = -23,       /* the journal holds no receipt under the key */
  ZDF_E_UNRECORDED = -24,        /* the receipt's outcome happened (result.outcome says which, printed
                                    perhaps) but the journal could not record it: the key stays in doubt */
  /* The printer said it executed a closing, but the fiscal status read right
   * after it shows the closing was not taken (the receipt is still open, or
   * the receipt counter did not move): nothing was printed. */
  ZDF_E_NOT_TAKEN = -25
} zdf_result;

/* A short English name of a result code ("refused by the printer"); never NULL. */
ZDF_API const char* zdf_result_text(int result);

/* The version of the library at run time, e.g. "1.1.0". */
ZDF_API const char* zdf_version(void);

/* ---- Opening and closing ---- */
/* A time-out of 0 means the library's default: 5000 ms for TCP, and for a
 * serial line the legacy face's defaults.  read_timeout_ms bounds the wait for
 * each reply byte, write_timeout_ms a write (and a TCP connect).  A TCP link
 * refuses time-outs above 2147483647 ms; a serial line takes any (its read
 * time-out, constant plus multiplier, stops at 4294967295 ms).
 *
 * Opening runs the legacy connection sequence (cancel byte, a cancel of any
 * open receipt, a status query); it succeeds only when the printer answered
 * with a fiscal status read as strictly as every reply: an echo of what was
 * sent, or anything else, is ZDF_E_NO_REPLY "no printer answered at ...",
 * the message showing what came back.  Before the query it drops what the
 * line still carries (an earlier process's reply) until the line has been
 * quiet for 50 ms, at most for the deadline; the status reply is then read
 * within the default deadline, four read time-outs.  An open so takes at
 * most the connect (the write time-out), its writes, and two deadlines.
 * On success *out receives the handle; on failure *out is NULL, nothing is
 * left open, and zdf_error_message(NULL) gives the calling thread's message. */

/* A serial device: a path such as "/dev/ttyUSB0" (POSIX) or "COM3" (Windows). */
ZDF_API int zdf_open_serial(const char* device, unsigned read_timeout_ms, unsigned write_timeout_ms,
                            zdf_printer** out);
/* A printer behind a raw-TCP serial-port server. */
ZDF_API int zdf_open_tcp(const char* host, unsigned port, unsigned read_timeout_ms,
                         unsigned write_timeout_ms, zdf_printer** out);
/* Port n as ZORBIKDF.INI configures COMn, looked up as DfConnect does (on
 * POSIX the environment variable ZORBIKDF_INI may name the file). */
ZDF_API int zdf_open_ini(int port_number, zdf_printer** out);
/* Puts the port back as DfDisconnect does and frees the handle; NULL is fine. */
ZDF_API void zdf_close(zdf_printer* printer);

/* Where the handle's printer is: the device path, "COMn", or "host:port". */
ZDF_API const char* zdf_printer_name(const zdf_printer* printer);

/* ---- Errors ---- */
/* The handle's last message in UTF-8 ("" after a call that succeeded); with
 * NULL, the calling thread's message of its last failed open (or of a call
 * that had no handle to keep it: a NULL handle, zdf_item_gross).  Valid until
 * the next call on the same handle (or the next such call on the same
 * thread). */
ZDF_API const char* zdf_error_message(const zdf_printer* printer);
/* The printer's error number of the last ZDF_E_REFUSED, 0 when none. */
ZDF_API int zdf_printer_error(const zdf_printer* printer);
/* The Polish description of a printer error number in UTF-8 ("" when the
 * number has none); needs no handle. */
ZDF_API const char* zdf_describe(int printer_error);

/* ---- Options of a handle ---- */
typedef enum zdf_codepage { ZDF_CODEPAGE_WINDOWS_1250 = 0, ZDF_CODEPAGE_MAZOVIA = 1 } zdf_codepage;
ZDF_API int zdf_set_codepage(zdf_printer* printer, zdf_codepage codepage);
/* When on, every command is followed by the printer's verdict (ENQ, and on a
 * refusal its error number): a refused command returns ZDF_E_REFUSED.  Off by
 * default. */
ZDF_API int zdf_set_verdicts(zdf_printer* printer, int on);
/* The longest a query may take to read its whole reply, in ms (0: four read
 * time-outs).  A reply that drips without end fails with ZDF_E_NO_REPLY.
 * Every wait for a byte of the reply is the smaller of the read time-out and
 * what is left of the deadline, the first byte's too, so the reply never
 * takes longer than either allows.  Four read time-outs that would pass
 * 4294967294 ms are that, as is any longer deadline given (never a shorter
 * one by wrapping).  A single status byte (ENQ, DLE) waits one read
 * time-out. */
ZDF_API int zdf_set_call_deadline(zdf_printer* printer, unsigned deadline_ms);

/* The frame trace: called for every block written and every block of reply
 * bytes read, on the calling thread, before the call returns.  time_us is
 * microseconds of the system's real-time clock.  NULL turns it off. */
typedef enum zdf_direction { ZDF_TRACE_WRITTEN = 0, ZDF_TRACE_READ = 1 } zdf_direction;
typedef void (*zdf_trace_fn)(void* context, zdf_direction direction, zdf_amount time_us,
                             const unsigned char* bytes, size_t count);
ZDF_API int zdf_set_trace(zdf_printer* printer, zdf_trace_fn trace, void* context);

/* ---- Control bytes and verdicts ---- */
/* ENQ: the printer's status nibble (0..15) into *status. */
ZDF_API int zdf_enq(zdf_printer* printer, unsigned* status);
/* DLE: the byte the printer returned into *status. */
ZDF_API int zdf_dle(zdf_printer* printer, unsigned* status);
ZDF_API int zdf_bel(zdf_printer* printer);
ZDF_API int zdf_can(zdf_printer* printer);
/* The verdict on the last command: ZDF_OK when executed, ZDF_E_REFUSED with
 * zdf_printer_error set when not. */
ZDF_API int zdf_verdict(zdf_printer* printer);
/* The printer's last error number into *number. */
ZDF_API int zdf_error_number(zdf_printer* printer, int* number);

/* ---- Serial line control (ZDF_E_UNSUPPORTED on a TCP link) ---- */
ZDF_API int zdf_clear_input(zdf_printer* printer);
ZDF_API int zdf_clear_output(zdf_printer* printer);
/* The total read time-out (constant + multiplier per byte, in ms) of the open
 * serial line, until the handle is closed. */
ZDF_API int zdf_set_read_timeouts(zdf_printer* printer, unsigned constant_ms, unsigned multiplier_ms);

/* ---- Receipts, step by step ---- */
typedef struct zdf_item {
  const char* name;     /* at most 40 characters */
  const char* quantity; /* decimal text such as "2" or "0.5", at most 16 characters */
  char rate;            /* the tax-rate letter, 'A' to 'G' */
  zdf_amount price;     /* unit price */
  zdf_amount gross;     /* the line's value: quantity x price, rounded to the grosz */
  zdf_amount discount;  /* 0: none */
} zdf_item;

/* gross of quantity x price as the printer computes it (half a grosz rounds
 * away from zero).  ZDF_E_ARGUMENT, with zdf_error_message(NULL) saying why,
 * when quantity is no quantity above 0 with at most three decimals. */
ZDF_API int zdf_item_gross(const char* quantity, zdf_amount price, zdf_amount* gross);

/* "$h": opens a receipt that announces item_count lines (0..255), with 0 to
 * 3 extra header lines (each at most 40 characters). */
ZDF_API int zdf_receipt_begin(zdf_printer* printer, unsigned item_count, const char* const* lines,
                              size_t line_count);
/* "$l": item line number line (0..255); with its discount field (discount
 * mode 1) when discount is not 0. */
ZDF_API int zdf_receipt_item(zdf_printer* printer, unsigned line, const zdf_item* item);
/* "0$e": drops the open receipt. */
ZDF_API int zdf_receipt_cancel(zdf_printer* printer);

/* The closing goes out as the legacy face's shortest form that carries it:
 * "1;n$e" without extra lines, numbers or discount; "1;n;c;n3$e" with extra
 * lines or number3; "1;n;c;n3;d;n5$e" with a discount (d is 1, and the
 * discount follows the total) or number5 (d is 0). */
typedef struct zdf_closing {
  unsigned number;                /* the closing's first number (0..255) */
  unsigned number3;               /* its third number (0..255) */
  unsigned number5;               /* its fifth number (0..255) */
  const char* cashier;            /* the closing code, at most 28 characters */
  zdf_amount payment;             /* at most 11 characters as text */
  zdf_amount total;               /* at most 12 characters as text */
  const char* const* extra_lines; /* 0 to 3 lines of at most 40 characters */
  size_t extra_line_count;
  zdf_amount discount;            /* 0: none */
} zdf_closing;
/* "$e": the positive closing.  With verdicts on, an executed closing is
 * confirmed by the fiscal status as zdf_print_receipt confirms it (the
 * counter compared with the one read before zdf_receipt_begin when known):
 * ZDF_E_NOT_TAKEN when it shows the closing was not taken (the receipt is
 * left as the printer has it: zdf_receipt_cancel drops it), the status
 * read's failure when it cannot be read.  The same for the extended end. */
ZDF_API int zdf_receipt_close(zdf_printer* printer, const zdf_closing* closing);

/* "$x": the extended transaction end. */
typedef struct zdf_extended_end {
  unsigned numbers[3];         /* its second to fourth numbers (0..255) */
  const char* cashier;         /* the closing code, at most 28 characters */
  const char* const* lines;    /* 0 to 5 lines of at most 40 characters */
  size_t line_count;
  const char* texts[3];        /* at most 16 characters each */
  zdf_amount amount1;          /* signed */
  zdf_amount amount2;
  int has_extra[7];            /* extra[i] is sent only when has_extra[i] is not 0 */
  zdf_amount extra[7];
} zdf_extended_end;
ZDF_API int zdf_receipt_end_extended(zdf_printer* printer, const zdf_extended_end* end);

typedef struct zdf_card_slip {
  int stored;                 /* 0: "#g" with the receipt, 1: "#h" */
  unsigned number1;           /* the command's two numbers (0..255) */
  unsigned number2;
  const char* till;           /* at most 2 characters */
  const char* cashier;        /* at most 5 */
  const char* receipt_number; /* at most 12 */
  const char* party;          /* at most 15 */
  const char* terminal;       /* at most 8 */
  const char* card_name;      /* at most 16 */
  const char* card_number;    /* at most 20 */
  const char* expiry_month;   /* at most 2 */
  const char* expiry_year;    /* at most 2 */
  const char* authorisation;  /* at most 9 */
  zdf_amount amount;
} zdf_card_slip;
ZDF_API int zdf_card(zdf_printer* printer, const zdf_card_slip* slip);

/* ---- A receipt in one call ---- */
typedef struct zdf_receipt {
  const char* const* header_lines; /* 0 to 3 */
  size_t header_line_count;
  const zdf_item* items; /* at least one */
  size_t item_count;
  zdf_closing closing;
  const zdf_card_slip* card; /* NULL: none; sent after the closing */
} zdf_receipt;

typedef enum zdf_outcome {
  ZDF_RECEIPT_PRINTED = 0,     /* the printer accepted every command */
  ZDF_RECEIPT_REFUSED = 1,     /* a step was refused; the open receipt was cancelled (step
                                  ZDF_STEP_CANCEL: the cancel failed or was stopped, the receipt is left
                                  open) */
  ZDF_RECEIPT_NOT_STARTED = 2, /* nothing reached the printer */
  ZDF_RECEIPT_UNKNOWN = 3,     /* the closing was written, its verdict could not be read */
  ZDF_RECEIPT_INTERRUPTED = 4, /* the link failed, or the observer stopped, after the header reached the
                                  printer and before the closing was written: no receipt was printed; the
                                  open receipt was cancelled when the link allowed (opening the printer
                                  again cancels it too); step ZDF_STEP_CANCEL when it was not */
  ZDF_RECEIPT_NOT_TAKEN = 5    /* the closing was written and its verdict said executed, but the fiscal
                                  status read after it shows the printer did not take it (the receipt is
                                  still open, or the counter did not move): nothing was printed and it
                                  may be printed again; a receipt still open was cancelled (step
                                  ZDF_STEP_CLOSING), or was left open when the cancel failed or was
                                  stopped (step ZDF_STEP_CANCEL) */
} zdf_outcome;

typedef enum zdf_step {
  ZDF_STEP_CHECK = 0, /* the receipt was refused before anything was sent */
  ZDF_STEP_HEADER = 1,
  ZDF_STEP_ITEM = 2,
  ZDF_STEP_CLOSING = 3,
  ZDF_STEP_CARD = 4,
  ZDF_STEP_CANCEL = 5 /* the cancel sent after a refusal, a closing not taken, or an interruption; as
                         the result's step: that cancel failed or the observer stopped it, and the
                         receipt is left open on the printer (opening the printer again cancels it) */
} zdf_step;

typedef struct zdf_receipt_result {
  zdf_outcome outcome;
  zdf_step step;     /* where it ended when not printed */
  size_t item;       /* the item's index when step is ZDF_STEP_ITEM */
  int printer_error; /* the printer's error number of a refusal */
} zdf_receipt_result;

/* The header announces item_count items and the items go out as lines 1 to
 * item_count (at most 255).
 * Checks the receipt (every text and amount fits, each gross is quantity x
 * price, the items add up to the total less the discount, the payment covers
 * it), then sends it with a verdict after every command.  Returns ZDF_OK only
 * when printed with its card slip; *result tells the outcome in every case.
 * A card slip goes after the closing: when it fails the receipt is still
 * ZDF_RECEIPT_PRINTED, with step ZDF_STEP_CARD and the card's result
 * returned.  A closing is never sent twice: ZDF_RECEIPT_UNKNOWN means check
 * the printer before printing again.
 * A closing counts as printed only when the printer confirms it twice: its
 * verdict says executed, and the fiscal status read right after it ("0#s")
 * shows no receipt open and, when this handle read the receipt counter with
 * nothing sent after it before the header (its open, a fiscal status query,
 * or the receipt before), the counter one higher.  A status that shows the
 * receipt still open, or the counter unchanged, is ZDF_RECEIPT_NOT_TAKEN
 * with ZDF_E_NOT_TAKEN (an open receipt is then cancelled); a status that
 * cannot be read (the read's code), or a counter that moved by other than
 * one (ZDF_E_IN_DOUBT), is ZDF_RECEIPT_UNKNOWN. */
ZDF_API int zdf_print_receipt(zdf_printer* printer, const zdf_receipt* receipt, zdf_receipt_result* result);

/* The checks of zdf_print_receipt alone: ZDF_OK or ZDF_E_ARGUMENT with the
 * message naming the field; sends nothing.  With a NULL printer the texts are
 * checked for Windows-1250 and the message is the calling thread's
 * (zdf_error_message(NULL)), so that a receipt can be checked before any
 * printer is opened. */
ZDF_API int zdf_receipt_check(zdf_printer* printer, const zdf_receipt* receipt);

/* Watches a receipt as it goes out, e.g. to keep a durable record of it. */
typedef struct zdf_receipt_observer {
  void* context;
  /* Before a step's frame is written.  A non-zero return stops the receipt
   * there and the call returns ZDF_E_STOPPED: nothing of that step is sent
   * (before the header the outcome is ZDF_RECEIPT_NOT_STARTED; later the
   * open receipt is cancelled and the outcome is ZDF_RECEIPT_INTERRUPTED;
   * before the card slip the receipt is printed, ZDF_RECEIPT_PRINTED; before
   * the cancel the receipt is left open: the outcome stays what ended the
   * receipt, the step becomes ZDF_STEP_CANCEL and the call returns
   * ZDF_E_STOPPED). */
  int (*before_step)(void* context, zdf_step step, size_t item);
  /* After the step's verdict: ZDF_OK, ZDF_E_REFUSED with the printer's error
   * number, or the link's error code.  For the closing it comes after the
   * fiscal status that confirms it: ZDF_OK only when confirmed,
   * ZDF_E_NOT_TAKEN when the status shows it was not taken. */
  void (*after_step)(void* context, zdf_step step, size_t item, int result, int printer_error);
} zdf_receipt_observer;
/* zdf_print_receipt with an observer (NULL members are skipped). */
ZDF_API int zdf_print_receipt_observed(zdf_printer* printer, const zdf_receipt* receipt,
                                       const zdf_receipt_observer* observer, zdf_receipt_result* result);

/* ---- Reports ---- */
typedef struct zdf_date {
  int year; /* four digits */
  int month;
  int day;
} zdf_date;

ZDF_API int zdf_report_daily(zdf_printer* printer);
ZDF_API int zdf_report_daily_for(zdf_printer* printer, const zdf_date* date);
/* The periodic report; full 1: the full kind, 0: the summary. */
ZDF_API int zdf_report_periodic(zdf_printer* printer, const zdf_date* from, const zdf_date* to, int full);
/* A cashier's shift report: shift at most 8 characters, cashier 32. */
ZDF_API int zdf_report_shift(zdf_printer* printer, unsigned number, const char* shift, const char* cashier);
/* The line-by-line report "#b": begin, one call per line (the two texts
 * together at most 122 characters), end. */
ZDF_API int zdf_report_lines_begin(zdf_printer* printer);
ZDF_API int zdf_report_line(zdf_printer* printer, const char* first, const char* second);
ZDF_API int zdf_report_lines_end(zdf_printer* printer);

/* The extended shift report "#f". */
typedef struct zdf_shift_report {
  const char* shift;   /* at most 8 characters */
  const char* cashier; /* at most 32 */
  const char* const* group1; /* 0 to 8 lines */
  size_t group1_count;
  const char* const* group2; /* 0 to 4 lines */
  size_t group2_count;
  const char* const* group3; /* 0 to 4 lines */
  size_t group3_count;
  const char* text15[2];    /* at most 15 characters each */
  zdf_amount sums12[2];
  zdf_amount list1[8];
  zdf_amount list2[4];
  zdf_amount list3[4];
  zdf_amount sums37[5];
  const char* text5[3];     /* at most 5 characters each */
} zdf_shift_report;
ZDF_API int zdf_report_shift_extended(zdf_printer* printer, const zdf_shift_report* report);

/* ---- Cashier and cash ---- */
/* cashier at most 32 characters, code at most 8. */
ZDF_API int zdf_cashier_login(zdf_printer* printer, unsigned number, const char* cashier, const char* code);
ZDF_API int zdf_cashier_logout(zdf_printer* printer, unsigned number, const char* cashier, const char* code);
ZDF_API int zdf_cash_in(zdf_printer* printer, unsigned number, zdf_amount amount);
ZDF_API int zdf_cash_out(zdf_printer* printer, unsigned number, zdf_amount amount);
/* The cash status printout "#t". */
ZDF_API int zdf_cash_status(zdf_printer* printer, unsigned number);
/* The "#z" command with an amount. */
ZDF_API int zdf_cash_store(zdf_printer* printer, zdf_amount amount);
/* The "#w" command with a text of at most 20 characters. */
ZDF_API int zdf_packaging(zdf_printer* printer, unsigned number, const char* text);

/* ---- Settings and display ---- */
/* The stored receipt header "$f", at most 250 characters; mode 1 would
 * fiscalise the printer and is refused. */
ZDF_API int zdf_set_header(zdf_printer* printer, unsigned mode, const char* header);
/* 1 to 7 tax rates in hundredths of a percent (2300 is 23%), for 'A' onwards. */
ZDF_API int zdf_set_tax_rates(zdf_printer* printer, const unsigned* rates, size_t count);

typedef struct zdf_datetime {
  int year; /* four digits */
  int month;
  int day;
  int hour;
  int minute;
  int second;
} zdf_datetime;
ZDF_API int zdf_set_clock(zdf_printer* printer, const zdf_datetime* when);
/* The printer's clock; second is 0 (the reply carries none). */
ZDF_API int zdf_get_clock(zdf_printer* printer, zdf_datetime* now);
/* Feeds lines (0..255) of paper. */
ZDF_API int zdf_feed(zdf_printer* printer, unsigned lines);

/* A display command of the given type (0..255); types 2 and 5 show text (at
 * most 248 characters), the others send none. */
ZDF_API int zdf_display_text(zdf_printer* printer, unsigned type, const char* text);
ZDF_API int zdf_display_amount(zdf_printer* printer, zdf_amount amount);
ZDF_API int zdf_display_clear(zdf_printer* printer);
/* The two "#x" commands: on sends "0#x", off "1#x". */
ZDF_API int zdf_md(zdf_printer* printer, int on);

/* The printer's error-handling mode (0..255), without reading a reply. */
ZDF_API int zdf_set_error_mode(zdf_printer* printer, unsigned mode);
/* The same with its reply: modes 0 and 1 get none (*reply_mode becomes 255);
 * for the others the reply's mode and its two status characters are stored. */
ZDF_API int zdf_error_mode_query(zdf_printer* printer, unsigned mode, unsigned* reply_mode, char* status1,
                                 char* status2);
/* Reads one error-handling-mode reply without sending anything. */
ZDF_API int zdf_error_status_read(zdf_printer* printer, unsigned* number, char* status1, char* status2);

/* ---- Queries ---- */
typedef struct zdf_identity {
  char type[124];    /* UTF-8 */
  char version[124]; /* UTF-8 */
} zdf_identity;
ZDF_API int zdf_identity_query(zdf_printer* printer, zdf_identity* identity);

typedef struct zdf_fiscal_status {
  unsigned char fields[8]; /* the status numbers 1-4 and 6-9 of the reply */
  unsigned rate_count;      /* n: the tax rates the reply lists (1 to 7) */
  zdf_amount rates[7];      /* the n rates in hundredths of a percent (2300 is 23%) */
  long counter;             /* the receipt counter */
  zdf_amount totals[8];     /* the n totals per rate in grosze, then their sum */
  zdf_amount cash;          /* the last amount of the reply */
  char final_text[12];      /* its 10 or 11 final characters */
} zdf_fiscal_status;
ZDF_API int zdf_fiscal_status_query(zdf_printer* printer, zdf_fiscal_status* status);
/* The raw "#s" reply (at most 257 bytes) into buffer; *length its size. */
ZDF_API int zdf_fiscal_status_raw(zdf_printer* printer, unsigned char* buffer, size_t size, size_t* length);

/* ---- Service settings ---- */
ZDF_API int zdf_service_set_clock(zdf_printer* printer, const zdf_datetime* when);
/* The NIP, at most 13 characters. */
ZDF_API int zdf_service_set_nip(zdf_printer* printer, unsigned number, const char* nip);
/* The "$u" texts, at most 3, 8 and 8 characters. */
ZDF_API int zdf_service_set_nu(zdf_printer* printer, unsigned number, const char* text1, const char* text2,
                               const char* text3);
/* 1 to 7 tax rates in hundredths of a percent with a flag byte each. */
ZDF_API int zdf_service_set_tax_rates(zdf_printer* printer, const unsigned* rates, const unsigned char* flags,
                                      size_t count);

/* ---- Support ---- */
/* Frames payload (converted to the code page) as a command and sends it;
 * when reply is not NULL, reads one reply frame into it (at most size - 1
 * bytes, zero-terminated, raw bytes of the printer) and stores its length. */
ZDF_API int zdf_raw(zdf_printer* printer, const char* payload, unsigned char* reply, size_t size,
                    size_t* length);

/* ---- Checking input before any printer is open ----
 * What each field takes, so that a tool or a binding can refuse input before
 * it opens a printer, with the same limits the calls above apply.  Widths
 * count characters (code points) of a text, or the characters of an amount
 * as the printer writes it ("3.50" is 4). */
#define ZDF_MAX_HEADER_LINES 3         /* zdf_receipt_begin's extra lines */
#define ZDF_MAX_ITEMS 255              /* the items of one receipt */
#define ZDF_MAX_CLOSING_LINES 3        /* zdf_closing.extra_lines */
#define ZDF_MAX_EXTENDED_LINES 5       /* zdf_extended_end.lines */
#define ZDF_MAX_TAX_RATES 7            /* the rates A to G */
#define ZDF_WIDTH_HEADER_LINE 40
#define ZDF_WIDTH_ITEM_NAME 40
#define ZDF_WIDTH_ITEM_QUANTITY 16
#define ZDF_WIDTH_ITEM_PRICE 10        /* amounts, as text */
#define ZDF_WIDTH_ITEM_GROSS 10
#define ZDF_WIDTH_ITEM_DISCOUNT 10
#define ZDF_WIDTH_CLOSING_CODE 28      /* zdf_closing.cashier, zdf_extended_end.cashier */
#define ZDF_WIDTH_CLOSING_LINE 40
#define ZDF_WIDTH_CLOSING_PAYMENT 11
#define ZDF_WIDTH_CLOSING_TOTAL 12
#define ZDF_WIDTH_CLOSING_DISCOUNT 10
#define ZDF_WIDTH_EXTENDED_LINE 40
#define ZDF_WIDTH_EXTENDED_TEXT 16
#define ZDF_WIDTH_CARD_TILL 2          /* zdf_card_slip's texts */
#define ZDF_WIDTH_CARD_CASHIER 5
#define ZDF_WIDTH_CARD_RECEIPT_NUMBER 12
#define ZDF_WIDTH_CARD_PARTY 15
#define ZDF_WIDTH_CARD_TERMINAL 8
#define ZDF_WIDTH_CARD_NAME 16
#define ZDF_WIDTH_CARD_NUMBER 20
#define ZDF_WIDTH_CARD_EXPIRY_MONTH 2
#define ZDF_WIDTH_CARD_EXPIRY_YEAR 2
#define ZDF_WIDTH_CARD_AUTHORISATION 9
#define ZDF_WIDTH_CARD_AMOUNT 12       /* zdf_card_slip.amount, as text */
#define ZDF_WIDTH_SHIFT 8
#define ZDF_WIDTH_CASHIER 32           /* the cashier of the shift reports and of login/logout */
#define ZDF_WIDTH_CASHIER_CODE 8
#define ZDF_WIDTH_PACKAGING_TEXT 20
#define ZDF_WIDTH_REPORT_LINE 122      /* both texts of zdf_report_line together */
#define ZDF_WIDTH_STORED_HEADER 250    /* zdf_set_header */
#define ZDF_WIDTH_DISPLAY_TEXT 248
#define ZDF_WIDTH_NIP 13
#define ZDF_WIDTH_RAW_PAYLOAD 256     /* zdf_raw */

/* What a text field takes besides printable characters: nothing (a name, a
 * code, one line), CR and LF (the stored header), or every control character
 * but ESC (display texts and raw payloads). */
typedef enum zdf_text_kind { ZDF_TEXT_LINE = 0, ZDF_TEXT_LINES = 1, ZDF_TEXT_CONTROLS = 2 } zdf_text_kind;

/* Checks a UTF-8 text against a field of at most width characters in the
 * code page, as the calls above would: ZDF_OK, with its count of characters
 * in *characters (when not NULL), or ZDF_E_ARGUMENT with
 * zdf_error_message(NULL) naming field and the character that does not fit
 * ("/items/1/name: the character 'ä' (U+00E4) at character 3 has no
 * Windows-1250 byte").  A NULL text is the empty text; field names the text
 * in the message only.  Needs no handle. */
ZDF_API int zdf_check_text(const char* field, const char* text, size_t width, zdf_text_kind kind,
                           zdf_codepage codepage, size_t* characters);

#ifdef __cplusplus
}
#endif

#endif /* ZDF_H */
