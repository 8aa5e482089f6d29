// The printer object: one printer reached over its own link, with the
// printer's commands.  It can exist many times (the legacy face keeps one
// default object; every handle of the handle face has its own), and objects
// share nothing.  One object is used by one thread at a time.
#ifndef ZORBIKDF_CORE_PRINTER_H
#define ZORBIKDF_CORE_PRINTER_H

#include <cstddef>
#include <cstdint>

#include "link/link.h"

namespace zdf {

class FiscalPrinter {
 public:
  // Opens nothing and reads no file.  Destruction closes nothing: a link
  // left open stays open until Disconnect (the legacy object's until the
  // process ends).
  FiscalPrinter() = default;
  ~FiscalPrinter() = default;
  FiscalPrinter(const FiscalPrinter&) = delete;
  FiscalPrinter& operator=(const FiscalPrinter&) = delete;

  Link& GetLink() { return link_; }
  const Link& GetLink() const { return link_; }
  ErrorState& Errors() { return link_.Errors(); }
  const ErrorState& Errors() const { return link_.Errors(); }

  // ---- Connection sequence and control bytes ----
  // Opens COM<portNumber> (low byte) as the configuration file says, or the
  // link settings describe, then runs the connection sequence: CAN, the
  // cancel of an open receipt, the fiscal status query.  1 when a status
  // reply came; the link may be open after a 0.
  int Connect(std::uint32_t portNumber);
  int Connect(const LinkSettings& settings);
  int Disconnect();
  std::uint32_t ENQ();
  int LastCmdOk();
  std::uint32_t DLE();
  int Bel();
  int CAN();
  std::int32_t FStRq(std::uint8_t* replyBuffer);
  std::uint32_t ErNRq();

  // ---- Error descriptions ----
  // descriptionText holds at least kErrorDescriptionSize bytes
  // (protocol/error_texts.h), lastErrorText at least kLastErrorSize.  Reads
  // the error state and changes nothing.
  int ErrorDescription(std::uint32_t errorNumber, char* descriptionText, char* lastErrorText);

  // ---- Polish text helpers ----
  // In place; each returns the text it was given.
  char* Win2Maz(char* text);
  char* Maz2Win(char* text);
  char* FillStr(char* text, std::uint32_t width, std::uint32_t alignment, std::uint32_t fill,
                std::uint32_t finalChar);

  // ---- Receipts ----
  int TrsHdr(std::uint32_t number1, std::uint32_t lineCount, const char* line1, const char* line2,
             const char* line3);
  int TrsLnSmp(std::uint32_t number1, const char* name, const char* quantity, std::uint32_t rate,
               std::uint32_t price, std::uint32_t gross);
  int TrsLnExt(std::uint32_t number1, std::uint32_t discountMode, const char* name, const char* quantity,
               std::uint32_t rate, std::uint32_t price, std::uint32_t gross, std::uint32_t discount);

  // ---- Receipt closings ----
  int TrsExitCancel();
  int TrsExitOkStd(std::uint32_t number1, const char* code, std::uint32_t payment, std::uint32_t total);
  int TrsExitOkExt(std::uint32_t number1, std::uint32_t lineCount, std::uint32_t number3, const char* code,
                   const char* line1, const char* line2, const char* line3, std::uint32_t payment,
                   std::uint32_t total);
  int TrsExitOkFull(std::uint32_t number1, std::uint32_t lineCount, std::uint32_t number3,
                    std::uint32_t discountMode, std::uint32_t number5, const char* code, const char* line1,
                    const char* line2, const char* line3, std::uint32_t payment, std::uint32_t total,
                    std::uint32_t discount);

  // ---- Extended transaction end ----
  // flags and extraAmounts hold seven values each; lines five texts.
  int TrsXEnd(std::uint32_t lineCount, std::uint32_t number2, std::uint32_t number3, std::uint32_t number4,
              const std::uint32_t* flags, const char* code, const char* const* lines, const char* text1,
              const char* text2, const char* text3, std::uint32_t amount1, std::uint32_t amount2,
              const std::uint32_t* extraAmounts);

  // ---- Card payment slips ----
  // texts holds the ten texts in the order of the command's fields.
  int TrsCard(std::uint32_t number1, std::uint32_t number2, const char* const* texts, std::uint32_t amount);
  int StoCard(std::uint32_t number1, std::uint32_t number2, const char* const* texts, std::uint32_t amount);

  // ---- Reports ----
  int DayRepStd();
  int DayRepExt(std::uint32_t year, std::uint32_t month, std::uint32_t day);
  int FskRep(std::uint32_t year1, std::uint32_t month1, std::uint32_t day1, std::uint32_t year2,
             std::uint32_t month2, std::uint32_t day2, std::uint32_t reportKind);
  int CshRep(std::uint32_t number1, const char* shift, const char* cashier);
  int DBRepStart();
  int DBRepTest(const char* firstText, const char* secondText);
  int DBRepEnd();

  // ---- Extended shift report ----
  // The 36 arguments of "#f", grouped as the frame uses them.  The amount
  // lists are the caller's raw pointers: they are read only once they are
  // known to be readable.
  struct ShiftReport {
    std::uint32_t lineCounts[3];
    const char* shift;
    const char* cashier;
    const char* group1[8];
    const char* group2[4];
    const char* group3[4];
    const char* text15[2];
    std::uint32_t sums12[2];
    const void* sumList1;  // 8 amounts
    const void* sumList2;  // 4 amounts
    const void* sumList3;  // 4 amounts
    std::uint32_t sums37[5];
    const char* text5[3];
  };
  int CshRepExt(const ShiftReport& report);

  // ---- Cashier and cash ----
  int Login(std::uint32_t number1, const char* cashier, const char* numberText);
  int Logout(std::uint32_t number1, const char* cashier, const char* numberText);
  int IncCsh(std::uint32_t number1, std::uint32_t amount);
  int DecCsh(std::uint32_t number1, std::uint32_t amount);
  int CshSts(std::uint32_t number1);
  int StoCsh(std::uint32_t amount);
  int Opak(std::uint32_t number1, const char* opakText);

  // ---- Device settings and display ----
  int SetHdr(std::uint32_t mode, const char* header);
  int SetPTU(std::uint32_t rateCount, const std::uint32_t* rates);
  int SetCk(std::uint32_t year, std::uint32_t month, std::uint32_t day, std::uint32_t hour, std::uint32_t minute,
            std::uint32_t second);
  int Feed(std::uint32_t feedLines);
  int DSP(std::uint32_t displayType, const char* displayText);
  int ClearDSP();
  int DSPDep(std::uint32_t amount);
  int SendMDOn();
  int SendMDOff();
  int SErMStd(std::uint32_t errorMode);

  // ---- Status and identity queries ----
  int SendCk(std::uint16_t* year, std::uint16_t* month, std::uint16_t* day, std::uint16_t* hour,
             std::uint16_t* minute, std::uint16_t* second);
  int IdRq(char* identityText1, char* identityText2);
  int FStRqDecode(std::uint8_t* listCount, std::uint8_t* status1, std::uint8_t* status2, std::uint8_t* status3,
                  std::uint8_t* status4, std::uint8_t* status5, std::uint8_t* status6, std::uint8_t* status7,
                  std::uint8_t* status8, std::int32_t* amounts1, std::int32_t* counter, std::int32_t* amounts2,
                  std::int32_t* lastAmount, char* finalText);
  int SErMExt(std::uint8_t* errorMode, std::uint8_t* statusChar1, std::uint8_t* statusChar2);
  int SErSts(std::uint8_t* statusNumber, std::uint8_t* statusChar1, std::uint8_t* statusChar2);

  // ---- Service settings ----
  int DSvSetCk(std::uint32_t year, std::uint32_t month, std::uint32_t day, std::uint32_t hour, std::uint32_t minute,
               std::uint32_t second);
  int DSvSetNIP(std::uint32_t number1, const char* nipText);
  int DSvSetNU(std::uint32_t number1, const char* nuText1, const char* nuText2, const char* nuText3);
  int DSvSetPTU(std::uint32_t rateCount, const std::uint32_t* rates, const std::uint8_t* rateFlags);

  // ---- For callers that read replies their own way (the handle face) ----
  // Writes ENQ and reads the status byte as it came; false when either step
  // failed.
  bool Enquire(std::uint8_t* status);
  // Each writes its query's fixed frame exactly as the legacy query does and
  // reads nothing; 1 when written.
  int SendClockQuery();        // "#c", as SendCk
  int SendIdentityQuery();     // "#v", as IdRq
  int SendStatusQuery();       // "0#s", as FStRq
  int SendErrorNumberQuery();  // "0#n", as ErNRq

 private:
  // The connection sequence on a link just opened.
  int StartSession();

  Link link_;
};

}  // namespace zdf

#endif
