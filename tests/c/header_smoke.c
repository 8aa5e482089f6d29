/* The public header compiles as C and links against the shared object; with
 * no link open, the serial exports fail without touching any port. */
#include <stdio.h>

#include "zorbikdf.h"

int main(void) {
  int failures = 0;
  if (DfClearInBuff() != 0) failures++;
  if (DfClearOutBuff() != 0) failures++;
  if (DfSetRTimeouts(1000, 0) != 0) failures++;
  if (failures != 0) {
    printf("%d export(s) reported success without a link\n", failures);
    return 1;
  }
  printf("1 passed, 0 failed\n");
  return 0;
}
