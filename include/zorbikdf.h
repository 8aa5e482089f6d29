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
/* All receipt, closing and card-slip functions return 1 when their frame was
 * written and 0 when the write failed; none reads the printer's verdict (ask
 * DfLastCmdOk).  Amounts are hundredths: 350 is sent as "3.50", 700 as "7". */
/* Transaction header "$h" with lineCount extra lines (each cut to 40); only
 * the lines the count asks for are read, the others may be NULL. */
ZDFAPI int ZDFCALL DfTrsHdr(unsigned int number1, unsigned int lineCount, const char* line1, const char* line2,
                            const char* line3);
/* Item line "$l": name (cut to 40), quantity as text (cut to 16), tax-rate
 * letter, unit price and gross value. */
ZDFAPI int ZDFCALL DfTrsLnSmp(unsigned int number1, const char* name, const char* quantity, unsigned int rate,
                              unsigned int price, unsigned int gross);
/* As DfTrsLnSmp; when the low byte of discountMode is not 0 it is sent as a
 * second number and the discount follows the gross value. */
ZDFAPI int ZDFCALL DfTrsLnExt(unsigned int number1, unsigned int discountMode, const char* name, const char* quantity,
                              unsigned int rate, unsigned int price, unsigned int gross, unsigned int discount);

/* ---- Receipt closings ---- */
/* Cancels the open receipt ("0$e"). */
ZDFAPI int ZDFCALL DfTrsExitCancel(void);
/* Positive closing "$e" with the code (cut to 28), the payment and the total;
 * the total is signed, the payment is not. */
ZDFAPI int ZDFCALL DfTrsExitOkStd(unsigned int number1, const char* code, unsigned int payment, int total);
/* As DfTrsExitOkStd with up to three extra lines (a count above 3 means none);
 * of the lines joined with their carriage returns only the first 123
 * characters are sent.  Lines the count does not ask for may be NULL. */
ZDFAPI int ZDFCALL DfTrsExitOkExt(unsigned int number1, unsigned int lineCount, unsigned int number3, const char* code,
                                  const char* line1, const char* line2, const char* line3, unsigned int payment,
                                  int total);
/* As DfTrsExitOkExt with two more numbers; when the low byte of discountMode
 * is not 0 the discount follows the total. */
ZDFAPI int ZDFCALL DfTrsExitOkFull(unsigned int number1, unsigned int lineCount, unsigned int number3,
                                   unsigned int discountMode, unsigned int number5, const char* code, const char* line1,
                                   const char* line2, const char* line3, unsigned int payment, int total,
                                   unsigned int discount);

/* ---- Extended transaction end ---- */
/* Extended transaction end "$x".  lineCount (at most 5 taken) says how many
 * of line1..line5 (each cut to 40) are read; code is cut to 28, text1..text3
 * to 16.  amount1 is signed, the others unsigned; extraAmountN is sent only
 * when the low byte of amountFlagN is not 0, "0.00" otherwise. */
ZDFAPI int ZDFCALL DfTrsXEnd(unsigned int lineCount, unsigned int number2, unsigned int number3, unsigned int number4,
                             unsigned int amountFlag1, unsigned int amountFlag2, unsigned int amountFlag3,
                             unsigned int amountFlag4, unsigned int amountFlag5, unsigned int amountFlag6,
                             unsigned int amountFlag7, const char* code, const char* line1, const char* line2,
                             const char* line3, const char* line4, const char* line5, const char* text1,
                             const char* text2, const char* text3, int amount1, unsigned int amount2,
                             unsigned int extraAmount1, unsigned int extraAmount2, unsigned int extraAmount3,
                             unsigned int extraAmount4, unsigned int extraAmount5, unsigned int extraAmount6,
                             unsigned int extraAmount7);

/* ---- Card payment slips ---- */
/* Card payment data, "#g" (DfTrsCard) or "#h" (DfStoCard).  The texts are cut
 * to 2, 5, 12, 15, 8, 16, 20, 2, 2 and 9 characters, in parameter order. */
ZDFAPI int ZDFCALL DfTrsCard(unsigned int number1, unsigned int number2, const char* numer_kasy,
                             const char* numer_kasjera, const char* numer_par, const char* kontrahent,
                             const char* terminal, const char* nazwa_karty, const char* numer_karty, const char* data_m,
                             const char* data_r, const char* kod_autoryz, unsigned int kwota);
ZDFAPI int ZDFCALL DfStoCard(unsigned int number1, unsigned int number2, const char* numer_kasy,
                             const char* numer_kasjera, const char* numer_par, const char* kontrahent,
                             const char* terminal, const char* nazwa_karty, const char* numer_karty, const char* data_m,
                             const char* data_r, const char* kod_autoryz, unsigned int kwota);

/* ---- Reports ---- */
/* Each returns 1 when the command was written, 0 when it was refused or the
 * write failed.  Numbers count by their low byte. */
/* The daily report, "0#r". */
ZDFAPI int ZDFCALL DfDayRepStd(void);
/* The daily report for a date: two-digit year (at most 100), month, day (not
 * 0); each sent as at most its first two digits.  A date out of range is
 * refused with nothing recorded. */
ZDFAPI int ZDFCALL DfDayRepExt(int year, int month, int day);
/* The periodic report from the first date to the second; reportKind 1 asks for
 * kind "1", every other value for "0".  Refused with nothing recorded when a
 * year is above 100 or a month is 0; days are not tested. */
ZDFAPI int ZDFCALL DfFskRep(int year1, int month1, int day1, int year2, int month2, int day2, int reportKind);
/* A cashier's shift report: shift cut to 8 characters, cashier to 32. */
ZDFAPI int ZDFCALL DfCshRep(int number1, const char* shift, const char* cashier);
/* The "#b" report: open it, send one line per DfDBRepTest, close it.  Both
 * texts of a line go whole; together they may hold at most 122 characters,
 * a longer line is refused (0, nothing written, 0x10 and a text recorded). */
ZDFAPI int ZDFCALL DfDBRepStart(void);
ZDFAPI int ZDFCALL DfDBRepTest(const char* firstText, const char* secondText);
ZDFAPI int ZDFCALL DfDBRepEnd(void);

/* ---- Extended shift report ---- */
/* The extended shift report "#f".  The counts say how many lines of each group
 * (at most 8, 4 and 4) are sent; the other lines are not read and may be null.
 * shift is cut to 8 characters, cashier to 32, text15a/b to 15, text5a..c to
 * 5; lines go whole.  sumList1 points to 8 amounts, sumList2 and sumList3 to
 * 4 each, all always read; every amount is in hundredths, taken as unsigned.
 * Returns 1 when the frame was written.  Returns 0 with nothing written when
 * a list is null or unreadable or a text it reads is null (errorFlags then
 * becomes exactly 0x10, lastError is kept), when the frame would exceed 1023
 * bytes (0x10 added and a text recorded), or when the write failed.  A text
 * pointer that is not null is trusted to be readable. */
ZDFAPI int ZDFCALL DfCshRepExt(int lineCount1, int lineCount2, int lineCount3, const char* shift,
                               const char* cashier, const char* group1Line1, const char* group1Line2,
                               const char* group1Line3, const char* group1Line4, const char* group1Line5,
                               const char* group1Line6, const char* group1Line7, const char* group1Line8,
                               const char* group2Line1, const char* group2Line2, const char* group2Line3,
                               const char* group2Line4, const char* group3Line1, const char* group3Line2,
                               const char* group3Line3, const char* group3Line4, const char* text15a,
                               const char* text15b, int sum1, int sum2, const int* sumList1,
                               const int* sumList2, const int* sumList3, int sum3, int sum4, int sum5,
                               int sum6, int sum7, const char* text5a, const char* text5b,
                               const char* text5c);

/* ---- Cashier and cash ---- */
/* Each returns 1 when the command was written, 0 when the write failed;
 * nothing is refused.  Amounts are in hundredths, taken as unsigned (-1 is
 * 42949672.95). */
/* Cashier login "#p" and logout "#q": cashier cut to 32 characters,
 * numberText to 8. */
ZDFAPI int ZDFCALL DfLogin(int number1, const char* cashier, const char* numberText);
ZDFAPI int ZDFCALL DfLogout(int number1, const char* cashier, const char* numberText);
/* Cash paid in "#i" and taken out "#d". */
ZDFAPI int ZDFCALL DfIncCsh(int number1, int amount);
ZDFAPI int ZDFCALL DfDecCsh(int number1, int amount);
/* The cash status command "#t". */
ZDFAPI int ZDFCALL DfCshSts(int number1);
/* The "#z" command with an amount. */
ZDFAPI int ZDFCALL DfStoCsh(int amount);
/* The "#w" command with a text cut to 20 characters. */
ZDFAPI int ZDFCALL DfOpak(int number1, const char* opakText);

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
