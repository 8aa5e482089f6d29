/*
 * two_printers: one receipt on each of two printers from one process, through
 * the handle interface zdf.h.  Each printer has its own handle; a printer
 * that cannot be opened does not keep the other from printing.
 *
 *   two_printers PRINTER1 PRINTER2
 *
 * A PRINTER is a serial device ("/dev/ttyUSB0", "COM3") or HOST:PORT of a
 * raw-TCP serial-port server.  The exit status is 0 when both receipts were
 * printed.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zdf.h"

#define PRINTERS 2

/* HOST:PORT is a TCP link; anything else is a serial device.  NULL when the
 * printer cannot be opened, and the reason on standard output. */
static zdf_printer* open_printer(const char* where) {
  const char* colon = strrchr(where, ':');
  char host[256];
  char* end = NULL;
  unsigned long port;
  zdf_printer* printer = NULL;
  int result;
  if (colon == NULL || where[0] == '/') {
    result = zdf_open_serial(where, 0, 0, &printer);
  } else {
    port = strtoul(colon + 1, &end, 10);
    if ((size_t)(colon - where) >= sizeof host || end == colon + 1 || *end != '\0' || port > 65535) {
      printf("%s: cannot open: not HOST:PORT with a port number up to 65535\n", where);
      return NULL;
    }
    memcpy(host, where, (size_t)(colon - where));
    host[colon - where] = '\0';
    result = zdf_open_tcp(host, (unsigned)port, 0, 0, &printer);
  }
  if (result != ZDF_OK) printf("%s: cannot open: %s\n", where, zdf_error_message(NULL));
  return printer;
}

/* The step a receipt ended at, as "item 2" or "the closing". */
static void describe_step(const zdf_receipt_result* result, char* text, size_t size) {
  static const char* const names[] = {"the check", "the header", "item", "the closing", "the card slip", "the cancel"};
  if (result->step == ZDF_STEP_ITEM) {
    snprintf(text, size, "item %lu", (unsigned long)result->item + 1);
  } else {
    snprintf(text, size, "%s", (size_t)result->step < sizeof names / sizeof names[0] ? names[result->step] : "a step");
  }
}

/* The same sale on every till; only the header line names the till. */
static int print_sale(zdf_printer* printer, const char* till) {
  const char* header[1];
  zdf_item items[2];
  zdf_receipt receipt;
  zdf_receipt_result result;
  char step[32];

  header[0] = till;
  memset(items, 0, sizeof items);
  items[0].name = "Chleb \xC5\xBCytni"; /* UTF-8: the library converts it for the printer */
  items[0].quantity = "2";
  items[0].rate = 'A';
  items[0].price = 350;
  items[0].gross = 700;
  items[1].name = "Mas\xC5\x82o ekstra";
  items[1].quantity = "1";
  items[1].rate = 'B';
  items[1].price = 799;
  items[1].gross = 799;
  items[1].discount = 100;

  memset(&receipt, 0, sizeof receipt);
  receipt.header_lines = header;
  receipt.header_line_count = 1;
  receipt.items = items;
  receipt.item_count = 2;
  receipt.closing.number = 1;
  receipt.closing.cashier = "KASA";
  receipt.closing.payment = 2000;
  receipt.closing.total = 1399;

  zdf_print_receipt(printer, &receipt, &result);
  switch (result.outcome) {
    case ZDF_RECEIPT_PRINTED:
      printf("%s: printed\n", zdf_printer_name(printer));
      return 1;
    case ZDF_RECEIPT_REFUSED:
      describe_step(&result, step, sizeof step);
      printf("%s: %s refused with the printer's error %d (%s); the receipt was cancelled\n", zdf_printer_name(printer),
             step, result.printer_error, zdf_describe(result.printer_error));
      return 0;
    case ZDF_RECEIPT_NOT_STARTED:
      printf("%s: not started: %s\n", zdf_printer_name(printer), zdf_error_message(printer));
      return 0;
    case ZDF_RECEIPT_INTERRUPTED:
      printf("%s: interrupted, no receipt printed: %s\n", zdf_printer_name(printer), zdf_error_message(printer));
      return 0;
    case ZDF_RECEIPT_NOT_TAKEN:
      printf("%s: the printer did not take the closing, no receipt printed: %s\n", zdf_printer_name(printer),
             zdf_error_message(printer));
      return 0;
    case ZDF_RECEIPT_UNKNOWN:
      /* Never print it again blindly: it may have been printed already. */
      printf("%s: the closing was sent, its verdict is unknown (%s); check the printer before printing again\n",
             zdf_printer_name(printer), zdf_error_message(printer));
      return 0;
  }
  return 0;
}

int main(int argc, char** argv) {
  zdf_printer* printers[PRINTERS];
  int printed = 0;
  int i;
  if (argc != PRINTERS + 1) {
    fprintf(stderr, "usage: %s PRINTER1 PRINTER2   (a serial device or HOST:PORT)\n", argv[0]);
    return 2;
  }
  for (i = 0; i < PRINTERS; ++i) printers[i] = open_printer(argv[i + 1]);
  for (i = 0; i < PRINTERS; ++i) {
    char till[16];
    if (printers[i] == NULL) continue;
    sprintf(till, "Kasa %d", i + 1);
    printed += print_sale(printers[i], till);
  }
  for (i = 0; i < PRINTERS; ++i) zdf_close(printers[i]);
  return printed == PRINTERS ? 0 : 1;
}
