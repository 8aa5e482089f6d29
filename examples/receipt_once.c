/*
 * receipt_once: prints one receipt through the handle interface (zdf.h) and
 * the receipt journal (zdf_journal.h), under the till's key for the sale, so
 * that running it again with the same key prints nothing: the journal knows
 * the receipt is on the paper.  Texts are UTF-8 on both sides; the library
 * converts them to the printer's code page, and its messages are UTF-8.
 *
 *   receipt_once PORT JOURNAL KEY   (PORT is the COM number in ZORBIKDF.INI)
 *
 * Exit status 0 when the key's receipt is on the paper, printed now or before.
 */
#include <stdio.h>
#include <stdlib.h>

#include "zdf.h"
#include "zdf_journal.h"

static void ShowItem(const zdf_item* item) {
  printf("  %s: %s x %lld.%02lld (%c)", item->name, item->quantity, item->price / 100, item->price % 100, item->rate);
  if (item->discount != 0) printf(", discount %lld.%02lld", item->discount / 100, item->discount % 100);
  printf("\n");
}

int main(int argc, char** argv) {
  static const char* const header[] = {"Zamówienie nr 17"};
  static const char* const thanks[] = {"Dziękujemy za zakupy"};
  zdf_item items[3] = {
      {"Chleb żytni", "2", 'A', 350, 0, 0},
      {"Masło ekstra", "1", 'B', 799, 0, 100},
      {"Herbata liściasta", "3", 'A', 229, 0, 0},
  };
  zdf_receipt receipt = {0};
  zdf_receipt_result result;
  zdf_printer* printer = NULL;
  zdf_journal* journal = NULL;
  zdf_amount total = 0;
  int already = 0;
  int rc;
  size_t i;

  if (argc != 4) {
    fprintf(stderr, "usage: receipt_once PORT JOURNAL KEY\n");
    return 2;
  }
  /* The printer computes each line's value; the receipt must say the same. */
  for (i = 0; i < sizeof items / sizeof items[0]; ++i) {
    if (zdf_item_gross(items[i].quantity, items[i].price, &items[i].gross) != ZDF_OK) {
      fprintf(stderr, "receipt_once: %s\n", zdf_error_message(NULL));
      return 1;
    }
    total += items[i].gross - items[i].discount;
  }
  receipt.header_lines = header;
  receipt.header_line_count = 1;
  receipt.items = items;
  receipt.item_count = sizeof items / sizeof items[0];
  receipt.closing.number = 1;
  receipt.closing.cashier = "KASA 1";
  receipt.closing.total = total;
  receipt.closing.payment = 5000;
  receipt.closing.extra_lines = thanks;
  receipt.closing.extra_line_count = 1;

  if (zdf_journal_open(argv[2], &journal) != ZDF_OK) {
    fprintf(stderr, "receipt_once: %s\n", zdf_journal_message(NULL));
    return 1;
  }
  if (zdf_open_ini(atoi(argv[1]), &printer) != ZDF_OK) {
    fprintf(stderr, "receipt_once: cannot reach the printer: %s\n", zdf_error_message(NULL));
    zdf_journal_close(journal);
    return 1;
  }
  printf("receipt %s, total %lld.%02lld, paid 50.00:\n", argv[3], total / 100, total % 100);
  for (i = 0; i < receipt.item_count; ++i) ShowItem(&items[i]);
  rc = zdf_print_receipt_once(printer, journal, argv[3], &receipt, &result, &already);
  if (rc == ZDF_OK && already) {
    printf("already printed under %s: nothing sent\n", argv[3]);
  } else if (rc == ZDF_OK) {
    printf("printed\n");
  } else {
    printf("not printed (%s): %s\n", zdf_result_text(rc), zdf_journal_message(journal));
  }
  zdf_close(printer);
  zdf_journal_close(journal);
  return rc == ZDF_OK ? 0 : 1;
}
