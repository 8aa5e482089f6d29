/*
 * zdf_journal.h: a durable memory of the receipts a till sent, so that
 * "print this receipt" can be asked twice and prints at most once.
 *
 * The journal is an SQLite database file (WAL mode).  Every state change is
 * committed to it before the next byte goes to the printer, so a process that
 * dies, or a link that drops, leaves the receipt in a state from which asking
 * again never prints a second one: a receipt whose verdict was lost stays "in
 * doubt" until the application or an operator resolves it.
 *
 * POSIX form only (libzorbikdf_journal.so, beside libzorbikdf.so).  One
 * journal handle is used by one thread at a time; several processes may use
 * one journal file at once.
 */
#ifndef ZDF_JOURNAL_H
#define ZDF_JOURNAL_H

#include "zdf.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct zdf_journal zdf_journal;

/* Results of the journal beside those of zdf.h. */
#define ZDF_E_IN_DOUBT (-20)      /* the key's receipt may have been printed: resolve it first */
#define ZDF_E_KEY_CONFLICT (-21)  /* the key was used for a different receipt */
#define ZDF_E_JOURNAL (-22)       /* the journal file cannot be used; nothing was sent */
#define ZDF_E_NO_SUCH_KEY (-23)   /* the journal holds no receipt under the key */

/* Opens (creating when absent) the journal at path.  On failure *out is NULL
 * and zdf_journal_message(NULL) gives the calling thread's message. */
ZDF_API int zdf_journal_open(const char* path, zdf_journal** out);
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
  ZDF_JOURNAL_INTERRUPTED = 6  /* the link failed before the closing went out: may be printed again */
} zdf_journal_state;

/* Prints receipt under the application's key (at most 128 bytes), at most
 * once.  Returns ZDF_OK when the key's receipt is printed (now, or already:
 * then nothing is sent and *already is 1); ZDF_E_IN_DOUBT without sending
 * when a receipt under the key is in progress or unknown; ZDF_E_KEY_CONFLICT
 * when the key was used for a different receipt; ZDF_E_JOURNAL when the
 * journal cannot record; otherwise what zdf_print_receipt returns.  result
 * and already may be NULL. */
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
