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

/* ---- Polish text helpers ---- */

/* ---- Receipts ---- */

/* ---- Receipt closings ---- */

/* ---- Extended transaction end ---- */

/* ---- Card payment slips ---- */

/* ---- Reports ---- */

/* ---- Extended shift report ---- */

/* ---- Cashier and cash ---- */

/* ---- Device settings and display ---- */
/* The functions of this group return 1 when their command was written, 0 when
 * the write failed or the call was refused. */
/* The receipt header (at most 250 characters of header).  mode 1 would
 * fiscalise the printer and is refused: 0, nothing sent, 0x10 recorded. */
ZDFAPI int ZDFCALL DfSetHdr(int mode, const char* header);
/* rateCount tax rates in hundredths (0 means 4).  A count whose rates do not
 * fit one command is refused: 0, nothing sent, 0x10 recorded. */
ZDFAPI int ZDFCALL DfSetPTU(int rateCount, const unsigned int* rates);
/* Sets the clock; the year in four digits. */
ZDFAPI int ZDFCALL DfSetCk(int year, int month, int day, int hour, int minute, int second);
/* Feeds the paper. */
ZDFAPI int ZDFCALL DfFeed(int feedLines);
/* A display command; only types 2 and 5 show displayText (at most 248
 * characters; a longer one is refused: 0, nothing sent, 0x10 recorded). */
ZDFAPI int ZDFCALL DfDSP(int displayType, const char* displayText);
/* Clears the display. */
ZDFAPI int ZDFCALL DfClearDSP(void);
/* Shows an amount in hundredths on the display. */
ZDFAPI int ZDFCALL DfDSPDep(unsigned int amount);
/* The two "#x" commands. */
ZDFAPI int ZDFCALL DfSendMDOn(void);
ZDFAPI int ZDFCALL DfSendMDOff(void);
/* Sets the error-handling mode without reading a reply. */
ZDFAPI int ZDFCALL DfSErMStd(int errorMode);

/* ---- Status and identity queries ---- */
/* The functions of this group return 1 when the reply was read and decoded,
 * 0 otherwise; outputs stored before a malformed part keep their values. */
/* The printer's clock; second is always 0 (the reply carries none). */
ZDFAPI int ZDFCALL DfSendCk(unsigned short* year, unsigned short* month, unsigned short* day, unsigned short* hour,
                            unsigned short* minute, unsigned short* second);
/* The printer's two identity texts, each buffer at least 124 bytes.  "-2.0"
 * in identityText1 when the query could not be written, "-3.0" when no reply
 * came; on a reply without '/' or without the ESC after it, 0 with what could
 * be taken from the reply in both texts, each zero-terminated. */
ZDFAPI int ZDFCALL DfIdRq(char* identityText1, char* identityText2);
/* The decoded fiscal status: amounts1 at least 7 entries, amounts2 at least 8,
 * amounts in hundredths, finalText at least 12 bytes. */
ZDFAPI int ZDFCALL DfFStRqDecode(unsigned char* listCount, unsigned char* status1, unsigned char* status2,
                                 unsigned char* status3, unsigned char* status4, unsigned char* status5,
                                 unsigned char* status6, unsigned char* status7, unsigned char* status8,
                                 int* amounts1, int* counter, int* amounts2, int* lastAmount, char* finalText);
/* Sets the error-handling mode *errorMode.  Modes 0 and 1 get no reply:
 * *errorMode becomes 255.  Otherwise the reply's mode and two status
 * characters are stored. */
ZDFAPI int ZDFCALL DfSErMExt(unsigned char* errorMode, unsigned char* statusChar1, unsigned char* statusChar2);
/* Reads one error-handling-mode reply without sending anything. */
ZDFAPI int ZDFCALL DfSErSts(unsigned char* statusNumber, unsigned char* statusChar1, unsigned char* statusChar2);

/* ---- Service settings ---- */
/* Exported from the DLL under their decorated names only (_DfDSvSetCk@24 ...).
 * Each returns 1 when its command was written, 0 otherwise. */
/* The service clock; years outside 1980..2079 are sent as the field 100. */
ZDFAPI int ZDFCALL DfDSvSetCk(int year, int month, int day, int hour, int minute, int second);
/* The NIP, at most 13 characters. */
ZDFAPI int ZDFCALL DfDSvSetNIP(int number1, const char* nipText);
/* The "$u" texts, at most 3, 8 and 8 characters. */
ZDFAPI int ZDFCALL DfDSvSetNU(int number1, const char* nuText1, const char* nuText2, const char* nuText3);
/* Up to 7 tax rates in hundredths with a flag byte each (0 means 4); a count
 * above 7 sends nothing and returns 0. */
ZDFAPI int ZDFCALL DfDSvSetPTU(int rateCount, const unsigned int* rates, const unsigned char* rateFlags);

#ifdef __cplusplus
}
#endif

#endif /* ZORBIKDF_H */
