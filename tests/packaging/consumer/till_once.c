/*
 * An application's till program that keeps a receipt journal: sells one item
 * under the order's key on the printer of the COM port given, at most once
 * however often it is run, and says what happened.  Exit status 0 when the
 * receipt is on the paper (printed now, or before).
 *
 *   till_once PORT JOURNAL KEY
 */
#include <stdio.h>
#include <stdlib.h>

#include "zdf.h"
#include "zdf_journal.h"

int main(int argc, char** argv) {
  zdf_printer* printer = NULL;
  zdf_journal* journal = NULL;
  zdf_item item = {"KAWA", "1", 'A', 990, 990, 0};
  zdf_receipt receipt = {0};
  zdf_receipt_result result;
  int already = 0;
  int rc;

  if (argc != 4) {
    fprintf(stderr, "usage: till_once PORT JOURNAL KEY\n");
    return 2;
  }
  if (zdf_journal_open(argv[2], &journal) != ZDF_OK) {
    fprintf(stderr, "till_once: %s\n", zdf_journal_message(NULL));
    return 1;
  }
  if (zdf_open_ini(atoi(argv[1]), &printer) != ZDF_OK) {
    fprintf(stderr, "till_once: %s\n", zdf_error_message(NULL));
    zdf_journal_close(journal);
    return 1;
  }
  zdf_set_verdicts(printer, 1);
  receipt.items = &item;
  receipt.item_count = 1;
  receipt.closing.number = 1;
  receipt.closing.cashier = "KASA 1";
  receipt.closing.payment = 1000;
  receipt.closing.total = 990;
  rc = zdf_print_receipt_once(printer, journal, argv[3], &receipt, &result, &already);
  if (rc == ZDF_OK) {
    puts(already ? "already printed" : "printed");
  } else {
    printf("not printed: %s\n", zdf_journal_message(journal));
  }
  zdf_close(printer);
  zdf_journal_close(journal);
  return rc == ZDF_OK ? 0 : 1;
}
