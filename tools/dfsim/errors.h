// The printer's error numbers, as the till reads them back with "#n".
#ifndef DFSIM_ERRORS_H
#define DFSIM_ERRORS_H

namespace dfsim {
namespace err {
constexpr int kUnknownCommand = 0;
constexpr int kBadCheckSum = 2;
constexpr int kParameterCount = 3;
constexpr int kData = 4;  // also: not allowed while a receipt is open
constexpr int kClockWrite = 5;
constexpr int kDateBeforeLastRecord = 7;
constexpr int kTotalsNotZero = 8;
constexpr int kRates = 11;
constexpr int kHeaderLines = 15;
constexpr int kName = 16;
constexpr int kQuantity = 17;
constexpr int kRate = 18;
constexpr int kPrice = 19;
constexpr int kGross = 20;
constexpr int kNoTransaction = 21;
constexpr int kRecordCount = 23;
constexpr int kBufferOverflow = 24;
constexpr int kCodeOrLines = 25;
constexpr int kPayment = 26;
constexpr int kTotal = 27;
constexpr int kTotalizerOverflow = 28;
constexpr int kClosingWithoutTransaction = 29;
constexpr int kAddOverflow = 31;
constexpr int kBelowZero = 32;
constexpr int kShiftTexts = 33;
constexpr int kAmountOrText = 34;
constexpr int kDateAlreadyRecorded = 36;
constexpr int kCardFirstField = 41;  // 41 to 50: the ten texts of a card slip in order
constexpr int kCardAmount = 51;
}  // namespace err
}  // namespace dfsim

#endif
