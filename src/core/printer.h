// The printer object: one FiscalPrinter per process, built on PrinterPort (the
// link) and CommPort (the error state and the serial settings to apply).
// Members are declared in the order the library has always kept them.
#ifndef ZORBIKDF_CORE_PRINTER_H
#define ZORBIKDF_CORE_PRINTER_H

#include <cstddef>
#include <cstdint>

#include "link/comm_types.h"

namespace zdf {

constexpr std::uint32_t STATE_CONFIGURED = 0x1;
constexpr std::uint32_t STATE_TRACE = 0x2;
constexpr std::uint32_t STATE_OPEN = 0x4;

constexpr std::size_t kLastErrorSize = 256;
// The longest printer error description (number 20) and its terminating zero.
constexpr std::size_t kErrorDescriptionSize = 142;

class CommPort {
 public:
  CommPort();
  virtual ~CommPort();

  std::uint32_t SetDefaults();
  std::uint32_t SetBaudRate(std::uint32_t rate);
  std::uint32_t SetParity(std::uint8_t code);
  std::uint32_t SetStopBits(std::uint8_t code);
  std::uint32_t SetByteSize(std::uint8_t size);

  // The one place where failures are recorded: ORs value into errorFlags and
  // replaces lastError with text (cut to fit).  value 0 records the text only.
  void RecordError(std::uint32_t value, const char* text);
  // As RecordError, with a printf-style text.
  void RecordErrorf(std::uint32_t value, const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 3, 4)))
#endif
      ;

  char lastError[kLastErrorSize];
  std::uint32_t stateFlags;
  std::uint32_t errorFlags;
  DeviceControlBlock commConfig;
  SerialTimeouts commTimeouts;
};

class PrinterPort : public CommPort {
 public:
  PrinterPort() = default;
  ~PrinterPort() override;

  // The link's four entry points; each branches on isRemote.
  int OpenPort(int portNumber);
  int ClosePort();
  int ReadByte(std::uint8_t* byte);
  int WriteBlock(const void* data, std::uint32_t count);

  // Serial settings of the open port.
  int SaveCommSettings();
  int ApplyCommSettings();
  int RestoreCommSettings();

  // The three exports that act on the serial port alone.
  int ClearInBuff();
  int ClearOutBuff();
  int SetRTimeouts(std::uint32_t constantMs, std::uint32_t multiplierMs);

  // The remote channel's own operations.
  int ReleaseSocket(int level);
  int ReconnectSocket();

  // Reads one reply up to its closing ESC '\' or limit + 1 bytes; see reply.cpp.
  std::int32_t ReadFrame(std::uint8_t* buffer, std::int32_t limit);

  SerialTimeouts savedTimeouts;
  PortHandle portHandle;
  DeviceControlBlock savedConfig;
  SocketHandle socketHandle;
  Ipv4Address remoteAddress;
  std::uint32_t isRemote;
  std::int32_t remoteReadTimeout;
  std::int32_t remoteWriteTimeout;

 private:
  int OpenSerial(int portNumber);
  int CloseSerial();
  int ReadByteSerial(std::uint8_t* byte);
  int WriteBlockSerial(const void* data, std::uint32_t count);

  int OpenRemote(const char* section);
  int CloseRemote();
  int ReadByteRemote(std::uint8_t* byte);
  int WriteBlockRemote(const void* data, std::uint32_t count);
};

// Longest payload that SendCommand frames; longer ones are refused.
constexpr std::size_t kMaxPayload = 256;
// ESC 'P', payload, two check-sum digits, ESC '\', terminating zero.
constexpr std::size_t kFrameArea = kMaxPayload + 7;

class FiscalPrinter : public PrinterPort {
 public:
  FiscalPrinter();
  ~FiscalPrinter() override;

  // Frames and replies.
  int SendCommand(const char* payload);
  void BuildFrame(const char* payload, char* frame, std::uint32_t* length);
  std::uint16_t ParseReplyNumber(std::uint16_t* cursor, const char* text);

  // ---- Connection sequence and control bytes ----
  int Connect(std::uint32_t portNumber);
  int Disconnect();
  std::uint32_t ENQ();
  int LastCmdOk();
  std::uint32_t DLE();
  int Bel();
  int CAN();
  std::int32_t FStRq(std::uint8_t* replyBuffer);
  std::uint32_t ErNRq();

  // ---- Error descriptions ----
  // descriptionText holds at least kErrorDescriptionSize bytes, lastErrorText
  // at least kLastErrorSize.  Reads the error state and changes nothing.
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

  std::uint8_t winPolishChars[18];
  std::uint8_t mazPolishChars[18];

 private:
  // Writes ENQ and reads the status byte; false when either step failed.
  bool Enquire(std::uint8_t* status);
};

// The process's one printer object.
FiscalPrinter& ThePrinter();

}  // namespace zdf

#endif
