/* The public header compiles as C and links against the library (the shared
 * object, or the DLL through its import library); with
 * no link open, the serial exports fail without touching any port and the
 * text functions work. */
#include <stdio.h>
#include <string.h>

#include "zorbikdf.h"

int main(void) {
  int failures = 0;
  if (DfClearInBuff() != 0) failures++;
  if (DfClearOutBuff() != 0) failures++;
  if (DfSetRTimeouts(1000, 0) != 0) failures++;
  /* A command and a service function (exported under its decorated name on
   * Windows) link and fail truthfully without a link. */
  if (DfTrsLnSmp(1, "BREAD", "2", 'A', 350, 700) != 0) failures++;
  if (DfDSvSetNIP(0, "1234567890") != 0) failures++;
  {
    /* The functions without printer traffic work without a link. */
    char description[142];
    char second[256];
    char text[16] = "\xB9" "bc";
    if (DfErrorDescription(256, description, second) != 1) failures++;
    if (strcmp(description, "Rozkaz nierozpoznany") != 0 || second[0] != '\0') failures++;
    if (DfWin2Maz(text) != text || strcmp(text, "\x86" "bc") != 0) failures++;
    if (DfMaz2Win(text) != text || strcmp(text, "\xB9" "bc") != 0) failures++;
    if (DfFillStr(text, 5, 1, '.', '#') != text || strcmp(text, "..\xB9" "b#") != 0) failures++;
  }
  if (failures != 0) {
    printf("%d export(s) misbehaved without a link\n", failures);
    return 1;
  }
  printf("1 passed, 0 failed\n");
  return 0;
}
