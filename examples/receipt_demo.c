/*
 * receipt_demo: prints one whole receipt through the library, using nothing
 * but the public header.  Connect, open a receipt, sell three items (one with
 * a discount), close it with payment and an extra line, check each verdict,
 * then send a line outside any receipt and show why the printer refused it.
 *
 *   receipt_demo [PORT]     (PORT is the COM number in ZORBIKDF.INI, default 1)
 *
 * The texts are Windows-1250, as the printer takes them; the terminal gets
 * them in UTF-8.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zorbikdf.h"

/* Windows-1250 to UTF-8, enough for Polish texts; other upper bytes show as '?'. */
static void PrintCp1250(const char* text) {
  static const struct {
    unsigned char byte;
    const char* utf8;
  } letters[] = {
      {0xB9, "\xC4\x85"}, {0xE6, "\xC4\x87"}, {0xEA, "\xC4\x99"}, {0xB3, "\xC5\x82"}, {0xF1, "\xC5\x84"},
      {0xF3, "\xC3\xB3"}, {0x9C, "\xC5\x9B"}, {0xBF, "\xC5\xBC"}, {0x9F, "\xC5\xBA"}, {0xA5, "\xC4\x84"},
      {0xC6, "\xC4\x86"}, {0xCA, "\xC4\x98"}, {0xA3, "\xC5\x81"}, {0xD1, "\xC5\x83"}, {0xD3, "\xC3\x93"},
      {0x8C, "\xC5\x9A"}, {0xAF, "\xC5\xBB"}, {0x8F, "\xC5\xB9"},
  };
  for (const unsigned char* p = (const unsigned char*)text; *p != 0; ++p) {
    const char* shown = NULL;
    size_t i;
    for (i = 0; i < sizeof letters / sizeof letters[0]; ++i) {
      if (letters[i].byte == *p) shown = letters[i].utf8;
    }
    if (shown != NULL) {
      fputs(shown, stdout);
    } else if (*p == '\n') {
      fputs(" / ", stdout);
    } else {
      putchar(*p < 0x80 && *p >= 0x20 ? *p : '?');
    }
  }
}

/* Asks the printer whether the command before was executed, and says so. */
static int Verdict(const char* what) {
  int ok = DfLastCmdOk();
  int columns = 0;
  const char* p;
  /* what is UTF-8: pad by letters, not bytes */
  for (p = what; *p != 0; ++p) {
    if (((unsigned char)*p & 0xC0) != 0x80) ++columns;
  }
  printf("  %s%*s %s\n", what, columns < 34 ? 34 - columns : 0, "", ok ? "executed" : "REFUSED");
  return ok;
}

static void Explain(void) {
  char description[142];
  char lastError[256];
  int number = DfErNRq();
  DfErrorDescription(number, description, lastError);
  printf("  printer error %d: ", number);
  PrintCp1250(description);
  printf("\n  library: ");
  PrintCp1250(lastError);
  printf("\n");
}

int main(int argc, char** argv) {
  int port = argc > 1 ? atoi(argv[1]) : 1;
  int ok = 1;

  printf("connecting to COM%d\n", port);
  if (!DfConnect(port)) {
    char description[142];
    char lastError[256];
    DfErrorDescription(0, description, lastError);
    printf("cannot reach the printer: ");
    PrintCp1250(lastError);
    printf("\n");
    DfDisconnect();
    return 1;
  }

  printf("a receipt:\n");
  DfTrsHdr(3, 1, "Zam\xF3wienie nr 17", NULL, NULL);
  ok &= Verdict("header");
  DfTrsLnSmp(1, "Chleb \xBFytni", "2", 'A', 350, 700);
  ok &= Verdict("Chleb \xC5\xBCytni 2 x 3.50");
  DfTrsLnExt(2, 1, "Mas\xB3o ekstra", "1", 'B', 799, 799, 100);
  ok &= Verdict("Mas\xC5\x82o 7.99, discount 1.00");
  DfTrsLnSmp(3,
             "Herbata li\x9C"
             "ciasta",
             "3", 'A', 229, 687);
  ok &= Verdict("Herbata 3 x 2.29");
  DfTrsExitOkExt(1, 1, 0, "KASA 1", "Dzi\xEAkujemy za zakupy", NULL, NULL, 2000, 2086);
  ok &= Verdict("closing: total 20.86, paid 20.00 (short)");
  if (!ok) Explain();

  /* The payment above is short of the total: the printer refuses the closing
   * and keeps the receipt open.  Pay enough. */
  DfTrsExitOkExt(1, 1, 0, "KASA 1", "Dzi\xEAkujemy za zakupy", NULL, NULL, 5000, 2086);
  ok = Verdict("closing: total 20.86, paid 50.00");

  printf("a line outside any receipt:\n");
  DfTrsLnSmp(1, "Poza paragonem", "1", 'A', 100, 100);
  if (!Verdict("item line")) Explain();

  DfDisconnect();
  return ok ? 0 : 1;
}
