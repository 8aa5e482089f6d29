/*
 * ZORBIKDF: driver library for a Polish fiscal printer.
 *
 * Every function sends one command of the printer's protocol over the link
 * opened by DfConnect, or (for the text helpers) works on the caller's text
 * alone.  All parameters are 32-bit: where a function takes a "number" or a
 * "byte", only the low 8 bits of the argument count.  Texts are zero-terminated
 * Windows-1250.  The library keeps one printer object per process; callers make
 * one call at a time.
 *
 * On 32-bit Windows the functions use __stdcall and are exported by ordinal
 * and name from ZORBIKDF.dll; elsewhere they have C linkage and plain names.
 */
#ifndef ZORBIKDF_H
#define ZORBIKDF_H

#if defined(_WIN32) && !defined(_WIN64)
#define ZDFCALL __stdcall
#else
#define ZDFCALL
#endif

#if defined(_WIN32)
/* The DLL's export table comes from zorbikdf.def alone. */
#define ZDFAPI
#else
#define ZDFAPI __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Link and control bytes ---- */
/* Opens COMn (or the TCP link ZORBIKDF.INI configures for n), cancels any open
 * receipt and asks the fiscal status; 1 when a status reply came.  After a 0
 * the link may still be open: call DfDisconnect before trying again. */
ZDFAPI int ZDFCALL DfConnect(int portNumber);
/* Closes the link; always 1. */
ZDFAPI int ZDFCALL DfDisconnect(void);
/* ENQ: the status nibble 0x0..0xF, the byte itself when it is no status byte,
 * or 0xFF when no byte came back. */
ZDFAPI int ZDFCALL DfENQ(void);
/* 1 when the printer reports its last command executed, 0 otherwise
 * (also when the enquiry itself failed). */
ZDFAPI int ZDFCALL DfLastCmdOk(void);
/* DLE: the byte the printer returned, or 0xFF. */
ZDFAPI int ZDFCALL DfDLE(void);
/* BEL and CAN: 1 when the byte was written. */
ZDFAPI int ZDFCALL DfBel(void);
ZDFAPI int ZDFCALL DfCAN(void);
/* The raw fiscal-status reply into replyBuffer (at least 258 bytes): the count
 * stored, or -1 when it could not be read. */
ZDFAPI int ZDFCALL DfFStRq(char* replyBuffer);
/* The printer's last error number, or 0xFF on any failure. */
ZDFAPI int ZDFCALL DfErNRq(void);

/* ---- Serial buffer and time-out control ---- */
/* Discard unread input of the serial port; nonzero on success. */
ZDFAPI int ZDFCALL DfClearInBuff(void);
/* Discard unsent output of the serial port; nonzero on success. */
ZDFAPI int ZDFCALL DfClearOutBuff(void);
/* Set the total read time-out (constant + multiplier per byte, in ms) of the
 * open serial port until the next DfConnect; nonzero on success. */
ZDFAPI int ZDFCALL DfSetRTimeouts(unsigned int constantMs, unsigned int multiplierMs);

/* ---- Error descriptions ---- */
/* The Polish description of the printer's error number errorNumber (as DfErNRq
 * returns it; low 8 bits) into descriptionText, which holds at least 142 bytes.
 * lastErrorText (at least 256 bytes) receives the text of the library's last
 * failure once any failure with an error value has been recorded, and the
 * empty text before that.  Needs no link; always 1. */
ZDFAPI int ZDFCALL DfErrorDescription(int errorNumber, char* descriptionText, char* lastErrorText);

/* ---- Polish text helpers ---- */
/* Converts the Polish letters of text in place from Windows-1250 to Mazovia
 * (DfWin2Maz) or back (DfMaz2Win); every byte is converted at most once, and
 * bytes up to 0x80 never.  Returns text. */
ZDFAPI char* ZDFCALL DfWin2Maz(char* text);
ZDFAPI char* ZDFCALL DfMaz2Win(char* text);
/* Fits text in place into a field of width bytes (low byte of each argument
 * counts).  A shorter text is padded with fill and placed by alignment: 0 left,
 * 1 right, 2 centred, anything else not at all; the buffer then needs width + 1
 * bytes.  In every case finalChar is then written at index width - 1, so a
 * longer text keeps its length and only that byte changes.  A width of 0
 * leaves text unchanged.  Returns text. */
ZDFAPI char* ZDFCALL DfFillStr(char* text, int width, int alignment, int fill, int finalChar);

/* ---- Receipts ---- */

/* ---- Receipt closings ---- */

/* ---- Extended transaction end ---- */

/* ---- Card payment slips ---- */

/* ---- Reports ---- */

/* ---- Extended shift report ---- */

/* ---- Cashier and cash ---- */

/* ---- Device settings and display ---- */

/* ---- Status and identity queries ---- */

/* ---- Service settings ---- */

#ifdef __cplusplus
}
#endif

#endif /* ZORBIKDF_H */
