/*
 * zdf_journal.h: a durable memory of the receipts a till sent, so that
 * "print this receipt" can be asked twice and prints at most once.
 *
 * The journal lives in an SQLite database file (WAL mode), for the tills of
 * one machine, or in a PostgreSQL database that several machines reach.  A
 * receipt's key is claimed, with the whole receipt, before its first byte
 * goes to the printer; the record that its closing may be written is durable
 * before the closing; its outcome after the closing's verdict.  So a process
 * that dies, or a link that drops, leaves the receipt in a state from which
 * asking again never prints a second one: a receipt whose verdict was lost
 * stays "in doubt" until the application or an operator resolves it.
 *
 * A write the journal cannot make stops the receipt before its next command,
 * and a receipt already begun is then cancelled.  Each write waits at most
 * 2 s for another program's lock on the journal (or for the database's
 * answer).  A journal file that is removed or replaced under an open handle
 * is noticed: the handle records nothing more (ZDF_E_JOURNAL).
 *
 * POSIX form only (libzorbikdf_journal.so, beside libzorbikdf.so).  One
 * journal handle is used by one thread at a time; several processes (and,
 * with PostgreSQL, several machines) may use one journal at once.
 */
#ifndef ZDF_JOURNAL_H
#define ZDF_JOURNAL_H

#include "zdf.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct zdf_journal zdf_journal;

/* Its results beside the others are ZDF_E_IN_DOUBT, ZDF_E_KEY_CONFLICT,
 * ZDF_E_JOURNAL, ZDF_E_NO_SUCH_KEY and ZDF_E_UNRECORDED of zdf.h. */

/* Opens the journal at location, creating it (or its tables) when absent.
 * location is a PostgreSQL URI ("postgresql://user@host/db") or libpq
 * keyword/value string ("host=... dbname=..."), or else the path of an SQLite
 * file.  A database whose journal tables are of a newer version than this
 * library knows is refused; an older one is upgraded.  On failure *out is
 * NULL and zdf_journal_message(NULL) gives the calling thread's message. */
ZDF_API int zdf_journal_open(const char* location, zdf_journal** out);
/* 1 when location names an SQLite file, 0 when it names a database. */
ZDF_API int zdf_journal_location_is_file(const char* location);
ZDF_API void zdf_journal_close(zdf_journal* journal);
/* The journal's last message in UTF-8 ("" after success); NULL: the calling
 * thread's message of its last failed open. */
ZDF_API const char* zdf_journal_message(const zdf_journal* journal);

typedef enum zdf_journal_state {
  ZDF_JOURNAL_IN_PROGRESS = 0, /* being sent, or the process died while sending: in doubt */
  ZDF_JOURNAL_PRINTED = 1,     /* printed, or resolved as printed */
  ZDF_JOURNAL_REFUSED = 2,     /* refused and cancelled: may be printed again */
  ZDF_JOURNAL_NOT_STARTED = 3, /* nothing reached the printer: may be printed again */
  ZDF_JOURNAL_UNKNOWN = 4,     /* the closing went out, its verdict was lost: in doubt */
  ZDF_JOURNAL_NOT_PRINTED = 5, /* resolved as not printed: may be printed again */
  ZDF_JOURNAL_INTERRUPTED = 6, /* the link failed before the closing went out: may be printed again */
  ZDF_JOURNAL_NOT_TAKEN = 7    /* the closing went out, and the printer's status showed it was not taken
                                  (the receipt still open): cancelled, may be printed again */
} zdf_journal_state;

/* Prints receipt under the application's key (at most 128 bytes), at most
 * once.  Returns ZDF_OK when the key's receipt is printed (now, or already:
 * then nothing is sent and *already is 1); ZDF_E_IN_DOUBT without sending
 * when a receipt under the key is in progress or unknown; ZDF_E_KEY_CONFLICT
 * when the key was used for a different receipt; ZDF_E_JOURNAL when the
 * journal cannot record (nothing printed; a receipt already begun was
 * cancelled, as result and the message tell); ZDF_E_UNRECORDED when the
 * receipt's outcome (result->outcome, printed perhaps) could not be
 * recorded, so that the key stays in doubt; otherwise what zdf_print_receipt
 * returns.  result and already may be NULL. */
ZDF_API int zdf_print_receipt_once(zdf_printer* printer, zdf_journal* journal, const char* key,
                                   const zdf_receipt* receipt, zdf_receipt_result* result, int* already);

/* Settles a receipt in doubt after the operator has looked at the printer:
 * printed 1 (it is on the paper) or 0 (it is not: it may be printed again).
 * A receipt that is not in doubt is left as it is: ZDF_E_ARGUMENT. */
ZDF_API int zdf_journal_resolve(zdf_journal* journal, const char* key, int printed);

/* Reads the printer's fiscal status now and keeps it with the receipt in
 * doubt under key, as evidence for resolving it. */
ZDF_API int zdf_journal_look(zdf_journal* journal, zdf_printer* printer, const char* key);

/* One receipt of the journal.  Texts are valid during the callback only. */
typedef struct zdf_journal_entry {
  const char* key;
  const char* printer;       /* device or host:port */
  zdf_journal_state state;
  zdf_amount created_us;     /* microseconds since 1970 */
  zdf_amount updated_us;
  zdf_amount total;          /* grosze */
  const char* receipt;       /* the receipt as JSON */
  const char* status_before; /* raw fiscal status read before the receipt, "" if none */
  const char* status_looked; /* raw fiscal status read by zdf_journal_look, "" if none */
  int printer_error;         /* of a refusal */
} zdf_journal_entry;

/* One command of a receipt: written (result ZDF_OK, before its verdict), or
 * its verdict. */
typedef struct zdf_journal_step {
  zdf_amount time_us;
  zdf_step step;
  size_t item;
  int verdict;       /* 0: the command is about to be written; 1: its verdict follows */
  int result;        /* the verdict's result code */
  int printer_error; /* the printer's error number of a refusal */
} zdf_journal_step;

typedef int (*zdf_journal_entry_fn)(void* context, const zdf_journal_entry* entry);
typedef int (*zdf_journal_step_fn)(void* context, const zdf_journal_step* step);

/* Calls fn for every receipt (state -1) or the receipts in one state, oldest
 * first; a non-zero return from fn stops the listing. */
ZDF_API int zdf_journal_list(zdf_journal* journal, int state, zdf_journal_entry_fn fn, void* context);
/* Calls entry_fn once and step_fn for each recorded command of the receipt
 * under key (either may be NULL). */
ZDF_API int zdf_journal_show(zdf_journal* journal, const char* key, zdf_journal_entry_fn entry_fn,
                             zdf_journal_step_fn step_fn, void* context);

#ifdef __cplusplus
}
#endif

#endif /* ZDF_JOURNAL_H */
