/* The handle face's header compiles as C89 and links against the library
 * (the shared object, or zdf.dll through its import library); the calls that
 * need no printer work, and an open that cannot succeed says why. */
#include <stdio.h>
#include <string.h>

#include "zdf.h"

int main(void) {
  int failures = 0;
  zdf_amount gross = 0;
  zdf_printer* printer = 0;
  if (strcmp(zdf_version(), ZDF_TEST_VERSION) != 0) failures++;
  if (strcmp(zdf_result_text(ZDF_E_REFUSED), "refused by the printer") != 0) failures++;
  if (strcmp(zdf_result_text(ZDF_E_IN_DOUBT), "receipt in doubt") != 0) failures++;
  if (strcmp(zdf_result_text(-18), "unknown result") != 0) failures++;
  if (strcmp(zdf_describe(30), "B\xC5\x82\xC4\x85" "d kwoty WP\xC5\x81" "ATA") != 0) failures++;
  if (zdf_describe(10)[0] != '\0' || zdf_describe(52)[0] != '\0' || zdf_describe(-1)[0] != '\0') failures++;
  if (zdf_item_gross("0.5", 229, &gross) != ZDF_OK || gross != 115) failures++;
  if (zdf_item_gross("pół", 229, &gross) != ZDF_E_ARGUMENT) failures++;
  if (zdf_open_tcp("printer.invalid", 4001, 300, 300, &printer) != ZDF_E_UNKNOWN_HOST || printer != 0) failures++;
  if (strstr(zdf_error_message(0), "printer.invalid:4001") == 0) failures++;
  if (failures != 0) {
    printf("%d checks failed (last message: %s)\n", failures, zdf_error_message(0));
    return 1;
  }
  printf("zdf.h from C89: all checks passed\n");
  return 0;
}
