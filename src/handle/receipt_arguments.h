// The receipt's commands with their arguments checked and converted: the
// header, an item line, the closing, the extended end and a card slip.  A
// Prepare function refuses what the command's fields cannot carry, naming the
// member under the label it is given ("item", "items[2]"); the matching Send
// function hands the converted values to the legacy command.
#ifndef ZORBIKDF_HANDLE_RECEIPT_ARGUMENTS_H
#define ZORBIKDF_HANDLE_RECEIPT_ARGUMENTS_H

#include <cstddef>
#include <cstdint>

#include "core/printer.h"
#include "handle/message.h"
#include "protocol/codepage.h"
#include "protocol/field_widths.h"
#include "zdf.h"

namespace zdf {
namespace handle {

constexpr std::size_t kMaxHeaderLines = 3;
constexpr std::size_t kMaxClosingLines = 3;
constexpr std::size_t kMaxExtendedLines = 5;

struct HeaderArguments {
  std::uint32_t itemCount;
  std::uint32_t lineCount;
  char lines[kMaxHeaderLines][field::kHeaderLine + 1];
};
bool PrepareHeader(unsigned itemCount, const char* const* lines, std::size_t lineCount, const char* label,
                   CodePage page, HeaderArguments* out, Message* why);
int SendHeader(FiscalPrinter& printer, const HeaderArguments& a);

struct ItemArguments {
  std::uint32_t line;
  char name[field::kItemName + 1];
  char quantity[field::kItemQuantity + 1];
  long long thousandths;
  std::uint32_t rate;
  std::uint32_t price;
  std::uint32_t gross;
  std::uint32_t discount;
};
// The name of an item in messages: label ("item"), or label[index]
// ("receipt.items[2]") when index is not kNotIndexed; formatted only for a
// message, never for an item that is fine.
constexpr std::size_t kNotIndexed = static_cast<std::size_t>(-1);
struct ItemName {
  const char* label;
  std::size_t index;
  Label With(const char* member) const;
};
bool PrepareItem(unsigned line, const zdf_item* item, const ItemName& name, CodePage page, ItemArguments* out,
                 Message* why);
int SendItem(FiscalPrinter& printer, const ItemArguments& a);

struct ClosingArguments {
  enum class Form { kStandard, kExtended, kFull } form;
  std::uint32_t number;
  std::uint32_t lineCount;
  std::uint32_t number3;
  std::uint32_t discountMode;
  std::uint32_t number5;
  char cashier[field::kClosingCode + 1];
  char lines[kMaxClosingLines][field::kHeaderLine + 1];
  std::uint32_t payment;
  std::uint32_t total;
  std::uint32_t discount;
};
bool PrepareClosing(const zdf_closing* closing, const char* label, CodePage page, ClosingArguments* out, Message* why);
int SendClosing(FiscalPrinter& printer, const ClosingArguments& a);

struct ExtendedEndArguments {
  std::uint32_t lineCount;
  std::uint32_t numbers[3];
  std::uint32_t flags[7];
  char cashier[field::kClosingCode + 1];
  char lines[kMaxExtendedLines][field::kExtendedLine + 1];
  char texts[3][field::kExtendedText + 1];
  std::uint32_t amount1;
  std::uint32_t amount2;
  std::uint32_t extra[7];
};
bool PrepareExtendedEnd(const zdf_extended_end* end, CodePage page, ExtendedEndArguments* out, Message* why);
int SendExtendedEnd(FiscalPrinter& printer, const ExtendedEndArguments& a);

struct CardArguments {
  bool stored;
  std::uint32_t number1;
  std::uint32_t number2;
  char texts[10][21];
  std::uint32_t amount;
};
bool PrepareCard(const zdf_card_slip* slip, const char* label, CodePage page, CardArguments* out, Message* why);
int SendCard(FiscalPrinter& printer, const CardArguments& a);

}  // namespace handle
}  // namespace zdf

#endif
