// zdf.hpp: the C++17 face of the handle interface, header-only over zdf.h.
//
// One zdf::Printer owns one handle: it moves, it does not copy, and it closes
// its link when it is destroyed.  Every call returns a std::error_code in the
// zdf category (empty on success); no exception leaves this header.  What
// failed and why is in last_message(), a refusal's printer error number in
// printer_error().  Texts are UTF-8 std::string_view (or std::string inside
// the value types); amounts are signed 64-bit grosze.
//
// Threads: as in zdf.h, two Printers are independent and may be used at the
// same time from two threads; one Printer is used by one thread at a time.
#ifndef ZDF_HPP
#define ZDF_HPP

// MSVC reports its language level in _MSVC_LANG; __cplusplus stays 199711L
// there unless /Zc:__cplusplus is given.
#if defined(_MSVC_LANG) && _MSVC_LANG > __cplusplus
#define ZDF_HPP_CPLUSPLUS _MSVC_LANG
#else
#define ZDF_HPP_CPLUSPLUS __cplusplus
#endif

#if ZDF_HPP_CPLUSPLUS < 201703L
// Said once, before anything that would fail deep inside the standard
// library instead (std::string_view, std::optional).
#error "zdf.hpp needs C++17 or later (-std=c++17, or /std:c++17 with MSVC); from C or an older C++, include zdf.h"
#else

#include <array>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include "zdf.h"

namespace zdf {

using Amount = std::int64_t;
static_assert(sizeof(Amount) == sizeof(zdf_amount), "zdf_amount is a 64-bit count of grosze");

// ---- Errors as std::error_code ----

namespace detail {

class Category final : public std::error_category {
 public:
  const char* name() const noexcept override { return "zdf"; }
  std::string message(int value) const override { return zdf_result_text(value); }
  // Lets callers test portable conditions (std::errc::timed_out, ...)
  // without knowing the zdf codes.
  std::error_condition default_error_condition(int value) const noexcept override {
    switch (value) {
      case ZDF_E_ARGUMENT:
        return std::errc::invalid_argument;
      case ZDF_E_NOT_CONNECTED:
        return std::errc::not_connected;
      case ZDF_E_NO_DEVICE:
        return std::errc::no_such_device;
      case ZDF_E_BUSY:
        return std::errc::device_or_resource_busy;
      case ZDF_E_NOT_TERMINAL:
        return std::errc::inappropriate_io_control_operation;
      case ZDF_E_CONNECTION_REFUSED:
        return std::errc::connection_refused;
      case ZDF_E_CONNECT_TIMEOUT:
      case ZDF_E_WRITE_TIMEOUT:
      case ZDF_E_NO_REPLY:
        return std::errc::timed_out;
      case ZDF_E_WRITE:
        return std::errc::io_error;
      case ZDF_E_MALFORMED_REPLY:
        return std::errc::bad_message;
      case ZDF_E_NO_MEMORY:
        return std::errc::not_enough_memory;
      case ZDF_E_UNSUPPORTED:
        return std::errc::not_supported;
      case ZDF_E_STOPPED:
        return std::errc::operation_canceled;
      default:
        return std::error_condition(value, *this);
    }
  }
};

}  // namespace detail

// The one category of every zdf error code.
inline const std::error_category& category() noexcept {
  static const detail::Category instance;
  return instance;
}

}  // namespace zdf

namespace std {
template <>
struct is_error_code_enum<zdf_result> : true_type {};
}  // namespace std

// Found by argument-dependent lookup: zdf_result lives in the global namespace.
inline std::error_code make_error_code(zdf_result result) noexcept {
  return std::error_code(static_cast<int>(result), zdf::category());
}

namespace zdf {

using ::make_error_code;

namespace detail {

// Success is the empty error_code, as everywhere in the standard library.
inline std::error_code to_error(int result) noexcept {
  return result == ZDF_OK ? std::error_code() : std::error_code(result, category());
}

// A message that this header makes itself, for what it refuses before zdf.h
// is called (a text with a zero byte would otherwise be cut short silently).
class Note {
 public:
  void clear() noexcept { text_[0] = '\0'; }
  bool empty() const noexcept { return text_[0] == '\0'; }
  std::string_view view() const noexcept { return text_; }
#if defined(__GNUC__)
  __attribute__((format(printf, 2, 3)))
#endif
  void
  set(const char* format, ...) noexcept {
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text_, sizeof text_, format, arguments);
    va_end(arguments);
  }

 private:
  char text_[160] = "";
};

// The failed open of the calling thread, when this header refused it.
inline Note& open_note() noexcept {
  thread_local Note note;
  return note;
}

inline bool has_zero_byte(std::string_view text) noexcept { return text.find('\0') != std::string_view::npos; }

// A string_view made zero-terminated for zdf.h: short texts in place, longer
// ones on the heap, allocated without throwing.
class CText {
 public:
  CText(std::string_view text, const char* what) noexcept : what_(what) {
    if (has_zero_byte(text)) {
      result_ = ZDF_E_ARGUMENT;
      return;
    }
    char* target = local_;
    if (text.size() >= sizeof local_) {
      heap_.reset(new (std::nothrow) char[text.size() + 1]);
      if (!heap_) {
        result_ = ZDF_E_NO_MEMORY;
        return;
      }
      target = heap_.get();
    }
    if (!text.empty()) std::memcpy(target, text.data(), text.size());
    target[text.size()] = '\0';
    text_ = target;
  }
  CText(const CText&) = delete;
  CText& operator=(const CText&) = delete;

  const char* get() const noexcept { return text_; }
  int check(Note& note) const noexcept {
    if (result_ == ZDF_E_ARGUMENT) note.set("%s: a zero byte would cut the text short", what_);
    if (result_ == ZDF_E_NO_MEMORY) note.set("no memory for %s", what_);
    return result_;
  }

 private:
  const char* what_;
  int result_ = ZDF_OK;
  const char* text_ = nullptr;
  char local_[64];
  std::unique_ptr<char[]> heap_;
};

// An array of n elements for zdf.h's pointer-and-count arguments, allocated
// without throwing; check() reports the allocation.
template <typename T>
class CArray {
 public:
  CArray(std::size_t count, const char* what) noexcept : what_(what), count_(count) {
    if (count_ > 0) {
      data_.reset(new (std::nothrow) T[count_]());
      if (!data_) result_ = ZDF_E_NO_MEMORY;
    }
  }
  T* data() noexcept { return data_.get(); }
  const T* data() const noexcept { return data_.get(); }
  std::size_t size() const noexcept { return count_; }
  T& operator[](std::size_t i) noexcept { return data_[i]; }
  bool allocated() const noexcept { return result_ == ZDF_OK; }
  int check(Note& note) const noexcept {
    if (result_ != ZDF_OK) note.set("no memory for %s", what_);
    return result_;
  }

 protected:
  const char* what_;
  int result_ = ZDF_OK;

 private:
  std::size_t count_;
  std::unique_ptr<T[]> data_;
};

// Lines as zdf.h takes them: an array of pointers to zero-terminated texts.
class CLines : public CArray<const char*> {
 public:
  CLines(const std::vector<std::string>& lines, const char* what) noexcept : CArray(lines.size(), what) {
    if (result_ != ZDF_OK) return;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (has_zero_byte(lines[i]) && bad_ == npos) bad_ = i;
      (*this)[i] = lines[i].c_str();
    }
  }
  int check(Note& note) const noexcept {
    if (bad_ != npos) {
      note.set("%s[%lu]: a zero byte would cut the text short", what_, static_cast<unsigned long>(bad_));
      return ZDF_E_ARGUMENT;
    }
    return CArray::check(note);
  }

 private:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  std::size_t bad_ = npos;
};

// The first of several texts of a value type that holds a zero byte, named
// as the caller would write it: "receipt.items[2].name", "card.till", "end.texts[1]".
class TextCheck {
 public:
  void add(const std::string& text, const char* group, std::size_t index, const char* what) noexcept {
    if (!found_ && has_zero_byte(text)) {
      found_ = true;
      group_ = group;
      index_ = index;
      what_ = what;
    }
  }
  int check(Note& note) const noexcept {
    if (!found_) return ZDF_OK;
    char index[32] = "";
    if (index_ != npos) std::snprintf(index, sizeof index, "[%lu]", static_cast<unsigned long>(index_));
    const char* dot = group_ != nullptr && what_[0] != '\0' ? "." : "";
    note.set("%s%s%s%s: a zero byte would cut the text short", group_ != nullptr ? group_ : "", index, dot, what_);
    return ZDF_E_ARGUMENT;
  }
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

 private:
  bool found_ = false;
  const char* group_ = nullptr;
  std::size_t index_ = npos;
  const char* what_ = "";
};

// For the opens that take no text.
struct NoTexts {
  int check(Note&) const noexcept { return ZDF_OK; }
};

// The first refusal among the parts of a call, in order, or ZDF_OK.
template <typename... Parts>
int check_all(Note& note, const Parts&... parts) noexcept {
  int result = ZDF_OK;
  ((result = result == ZDF_OK ? parts.check(note) : result), ...);
  return result;
}

}  // namespace detail

// The library's version at run time, and the Polish description of a printer
// error number (empty when the number has none); UTF-8.
[[nodiscard]] inline std::string_view version() noexcept { return zdf_version(); }
[[nodiscard]] inline std::string_view describe(int printer_error) noexcept { return zdf_describe(printer_error); }

// quantity x price as the printer computes it (half a grosz away from zero).
[[nodiscard]] inline std::error_code item_gross(std::string_view quantity, Amount price, Amount& gross) noexcept {
  detail::CText text(quantity, "quantity");
  detail::Note unused;
  if (int refused = text.check(unused)) return detail::to_error(refused);
  zdf_amount value = 0;
  int result = zdf_item_gross(text.get(), price, &value);
  if (result == ZDF_OK) gross = value;
  return detail::to_error(result);
}

// ---- Values ----

// Time-outs in ms; 0 is the library's default (see zdf.h).
struct Timeouts {
  unsigned read_ms = 0;
  unsigned write_ms = 0;
};

enum class Codepage { windows_1250 = ZDF_CODEPAGE_WINDOWS_1250, mazovia = ZDF_CODEPAGE_MAZOVIA };

struct Date {
  int year = 0;  // four digits
  int month = 0;
  int day = 0;
};

// The printer's clock; as a query result second is 0 (the reply has none).
struct Clock {
  int year = 0;  // four digits
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

struct Identity {
  std::string type;
  std::string version;
};

struct FiscalStatus {
  std::array<unsigned char, 8> fields{};  // the status numbers 1-4 and 6-9 of the reply
  std::vector<Amount> rates;              // the tax rates the reply lists, in hundredths of a percent
  long counter = 0;                       // the receipt counter
  std::vector<Amount> totals;             // in grosze, one per rate
  Amount totals_sum = 0;                  // the sum of the totals, as the reply gives it
  Amount cash = 0;                        // the last amount of the reply
  std::string final_text;                 // its 10 or 11 final characters
};

// The reply to the error-handling mode: the mode (or number) and two status
// characters; mode 255 when the mode gets no reply.
struct ErrorMode {
  unsigned mode = 255;
  char status1 = '\0';
  char status2 = '\0';
};

struct Item {
  std::string name;      // at most 40 characters
  std::string quantity;  // decimal text such as "2" or "0.5"
  char rate = 'A';       // the tax-rate letter
  Amount price = 0;      // unit price
  Amount gross = 0;      // quantity x price, rounded to the grosz (see item_gross)
  Amount discount = 0;   // 0: none
};

struct Closing {
  unsigned number = 0;  // the closing's first, third and fifth numbers (0..255)
  unsigned number3 = 0;
  unsigned number5 = 0;
  std::string cashier;  // the closing code
  Amount payment = 0;
  Amount total = 0;
  std::vector<std::string> extra_lines;  // 0 to 3
  Amount discount = 0;                   // 0: none
};

struct CardSlip {
  bool stored = false;  // false: "#g" with the receipt, true: "#h"
  unsigned number1 = 0;
  unsigned number2 = 0;
  std::string till;
  std::string cashier;
  std::string receipt_number;
  std::string party;
  std::string terminal;
  std::string card_name;
  std::string card_number;
  std::string expiry_month;
  std::string expiry_year;
  std::string authorisation;
  Amount amount = 0;
};

struct Receipt {
  std::vector<std::string> header_lines;  // 0 to 3
  std::vector<Item> items;                // at least one
  Closing closing;
  std::optional<CardSlip> card;  // sent after the closing
};

enum class Outcome {
  printed = ZDF_RECEIPT_PRINTED,
  refused = ZDF_RECEIPT_REFUSED,          // a step was refused; the open receipt was cancelled
  not_started = ZDF_RECEIPT_NOT_STARTED,  // nothing reached the printer
  unknown = ZDF_RECEIPT_UNKNOWN,  // the closing was written, its verdict is unknown: never print it again blindly
  interrupted = ZDF_RECEIPT_INTERRUPTED,  // the link failed or the observer stopped between header and closing:
                                          // no receipt was printed (the open one was cancelled where the link allowed)
  not_taken = ZDF_RECEIPT_NOT_TAKEN  // the closing's verdict said executed, the fiscal status showed it not taken:
                                     // nothing was printed; may be printed again
};

enum class Step {
  check = ZDF_STEP_CHECK,
  header = ZDF_STEP_HEADER,
  item = ZDF_STEP_ITEM,
  closing = ZDF_STEP_CLOSING,
  card = ZDF_STEP_CARD,
  cancel = ZDF_STEP_CANCEL
};

struct ReceiptResult {
  Outcome outcome = Outcome::not_started;
  Step step = Step::check;  // where it ended when not printed
  std::size_t item = 0;     // the item's index when step is Step::item
  int printer_error = 0;    // the printer's error number of a refusal
};

// Watches a receipt as it goes out.  Called on the printing thread, before
// print() returns; the methods may not throw.
class ReceiptObserver {
 public:
  virtual ~ReceiptObserver() = default;
  // Before a step's frame is written; false stops the receipt there and
  // print() returns ZDF_E_STOPPED (see zdf.h for the outcome at each step).
  virtual bool before_step(Step, std::size_t /*item*/) noexcept { return true; }
  // After the step's verdict: empty, refused with the printer's error number,
  // or the link's error.
  virtual void after_step(Step, std::size_t /*item*/, std::error_code, int /*printer_error*/) noexcept {}
};

struct ExtendedEnd {
  std::array<unsigned, 3> numbers{};  // its second to fourth numbers (0..255)
  std::string cashier;
  std::vector<std::string> lines;  // 0 to 5
  std::array<std::string, 3> texts;
  Amount amount1 = 0;  // signed
  Amount amount2 = 0;
  std::array<std::optional<Amount>, 7> extra;  // each sent only when present
};

struct ShiftReport {
  std::string shift;
  std::string cashier;
  std::vector<std::string> group1;  // 0 to 8 lines
  std::vector<std::string> group2;  // 0 to 4
  std::vector<std::string> group3;  // 0 to 4
  std::array<std::string, 2> text15;
  std::array<Amount, 2> sums12{};
  std::array<Amount, 8> list1{};
  std::array<Amount, 4> list2{};
  std::array<Amount, 4> list3{};
  std::array<Amount, 5> sums37{};
  std::array<std::string, 3> text5;
};

struct ServiceTaxRate {
  unsigned rate = 0;  // hundredths of a percent
  unsigned char flag = 0;
};

namespace detail {

inline zdf_date to_c(const Date& d) noexcept { return zdf_date{d.year, d.month, d.day}; }
inline zdf_datetime to_c(const Clock& c) noexcept {
  return zdf_datetime{c.year, c.month, c.day, c.hour, c.minute, c.second};
}

// group names the slip in messages: "card", or "receipt.card" inside a receipt.
inline zdf_card_slip to_c(const CardSlip& s, TextCheck& texts, const char* group) noexcept {
  texts.add(s.till, group, TextCheck::npos, "till");
  texts.add(s.cashier, group, TextCheck::npos, "cashier");
  texts.add(s.receipt_number, group, TextCheck::npos, "receipt_number");
  texts.add(s.party, group, TextCheck::npos, "party");
  texts.add(s.terminal, group, TextCheck::npos, "terminal");
  texts.add(s.card_name, group, TextCheck::npos, "card_name");
  texts.add(s.card_number, group, TextCheck::npos, "card_number");
  texts.add(s.expiry_month, group, TextCheck::npos, "expiry_month");
  texts.add(s.expiry_year, group, TextCheck::npos, "expiry_year");
  texts.add(s.authorisation, group, TextCheck::npos, "authorisation");
  zdf_card_slip c{};
  c.stored = s.stored ? 1 : 0;
  c.number1 = s.number1;
  c.number2 = s.number2;
  c.till = s.till.c_str();
  c.cashier = s.cashier.c_str();
  c.receipt_number = s.receipt_number.c_str();
  c.party = s.party.c_str();
  c.terminal = s.terminal.c_str();
  c.card_name = s.card_name.c_str();
  c.card_number = s.card_number.c_str();
  c.expiry_month = s.expiry_month.c_str();
  c.expiry_year = s.expiry_year.c_str();
  c.authorisation = s.authorisation.c_str();
  c.amount = s.amount;
  return c;
}

// group and index name the item in messages: "item", or "receipt.items" and
// the item's place.
inline zdf_item to_c(const Item& item, TextCheck& texts, const char* group, std::size_t index) noexcept {
  texts.add(item.name, group, index, "name");
  texts.add(item.quantity, group, index, "quantity");
  return zdf_item{item.name.c_str(), item.quantity.c_str(), item.rate, item.price, item.gross, item.discount};
}

// A Closing as zdf.h takes it; the lines stay owned by the Closing.
class CClosing {
 public:
  // group and lines name the closing and its extra lines in messages.
  CClosing(const Closing& closing, const char* group, const char* lines) noexcept : lines_(closing.extra_lines, lines) {
    texts_.add(closing.cashier, group, TextCheck::npos, "cashier");
    value_.number = closing.number;
    value_.number3 = closing.number3;
    value_.number5 = closing.number5;
    value_.cashier = closing.cashier.c_str();
    value_.payment = closing.payment;
    value_.total = closing.total;
    value_.extra_lines = lines_.data();
    value_.extra_line_count = lines_.size();
    value_.discount = closing.discount;
  }
  const zdf_closing& get() const noexcept { return value_; }
  int check(Note& note) const noexcept { return check_all(note, texts_, lines_); }

 private:
  CLines lines_;
  TextCheck texts_;
  zdf_closing value_{};
};

// A Receipt as zdf.h takes it, pointing into the Receipt.
class CReceipt {
 public:
  explicit CReceipt(const Receipt& receipt) noexcept
      : header_(receipt.header_lines, "receipt.header_lines"),
        items_(receipt.items.size(), "receipt.items"),
        closing_(receipt.closing, "receipt.closing", "receipt.closing.extra_lines") {
    if (items_.allocated()) {
      for (std::size_t i = 0; i < receipt.items.size(); ++i)
        items_[i] = to_c(receipt.items[i], texts_, "receipt.items", i);
    }
    if (receipt.card) card_ = to_c(*receipt.card, texts_, "receipt.card");
    value_.header_lines = header_.data();
    value_.header_line_count = header_.size();
    value_.items = items_.data();
    value_.item_count = items_.size();
    value_.closing = closing_.get();
    value_.card = receipt.card ? &card_ : nullptr;
  }
  const zdf_receipt* get() const noexcept { return &value_; }
  int check(Note& note) const noexcept { return check_all(note, header_, items_, texts_, closing_); }

 private:
  CLines header_;
  CArray<zdf_item> items_;
  CClosing closing_;
  TextCheck texts_;
  zdf_card_slip card_{};
  zdf_receipt value_{};
};

class CExtendedEnd {
 public:
  explicit CExtendedEnd(const ExtendedEnd& end) noexcept : lines_(end.lines, "end.lines") {
    texts_.add(end.cashier, "end", TextCheck::npos, "cashier");
    for (std::size_t i = 0; i < 3; ++i) {
      texts_.add(end.texts[i], "end.texts", i, "");
      value_.numbers[i] = end.numbers[i];
      value_.texts[i] = end.texts[i].c_str();
    }
    value_.cashier = end.cashier.c_str();
    value_.lines = lines_.data();
    value_.line_count = lines_.size();
    value_.amount1 = end.amount1;
    value_.amount2 = end.amount2;
    for (std::size_t i = 0; i < 7; ++i) {
      value_.has_extra[i] = end.extra[i].has_value() ? 1 : 0;
      value_.extra[i] = end.extra[i].value_or(0);
    }
  }
  const zdf_extended_end* get() const noexcept { return &value_; }
  int check(Note& note) const noexcept { return check_all(note, texts_, lines_); }

 private:
  CLines lines_;
  TextCheck texts_;
  zdf_extended_end value_{};
};

class CShiftReport {
 public:
  explicit CShiftReport(const ShiftReport& report) noexcept
      : group1_(report.group1, "report.group1"),
        group2_(report.group2, "report.group2"),
        group3_(report.group3, "report.group3") {
    texts_.add(report.shift, "report", TextCheck::npos, "shift");
    texts_.add(report.cashier, "report", TextCheck::npos, "cashier");
    value_.shift = report.shift.c_str();
    value_.cashier = report.cashier.c_str();
    value_.group1 = group1_.data();
    value_.group1_count = group1_.size();
    value_.group2 = group2_.data();
    value_.group2_count = group2_.size();
    value_.group3 = group3_.data();
    value_.group3_count = group3_.size();
    for (std::size_t i = 0; i < 2; ++i) {
      texts_.add(report.text15[i], "report.text15", i, "");
      value_.text15[i] = report.text15[i].c_str();
      value_.sums12[i] = report.sums12[i];
    }
    for (std::size_t i = 0; i < 3; ++i) {
      texts_.add(report.text5[i], "report.text5", i, "");
      value_.text5[i] = report.text5[i].c_str();
    }
    copy(report.list1, value_.list1);
    copy(report.list2, value_.list2);
    copy(report.list3, value_.list3);
    copy(report.sums37, value_.sums37);
  }
  const zdf_shift_report* get() const noexcept { return &value_; }
  int check(Note& note) const noexcept { return check_all(note, texts_, group1_, group2_, group3_); }

 private:
  template <std::size_t N>
  static void copy(const std::array<Amount, N>& from, zdf_amount (&to)[N]) noexcept {
    for (std::size_t i = 0; i < N; ++i) to[i] = from[i];
  }
  CLines group1_;
  CLines group2_;
  CLines group3_;
  TextCheck texts_;
  zdf_shift_report value_{};
};

// Forwards zdf.h's observer calls to a ReceiptObserver.
struct ObserverBridge {
  static int before(void* context, zdf_step step, std::size_t item) noexcept {
    return static_cast<ReceiptObserver*>(context)->before_step(static_cast<Step>(step), item) ? 0 : 1;
  }
  static void after(void* context, zdf_step step, std::size_t item, int result, int printer_error) noexcept {
    static_cast<ReceiptObserver*>(context)->after_step(static_cast<Step>(step), item, to_error(result), printer_error);
  }
};

}  // namespace detail

// ---- The printer ----

class Printer {
 public:
  // An empty Printer: holds no link; every call on it fails with
  // ZDF_E_NOT_CONNECTED.  A Printer moved from is empty too.
  Printer() noexcept = default;
  ~Printer() { zdf_close(handle_); }
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;
  Printer(Printer&& other) noexcept : handle_(other.handle_), note_(other.note_) { other.handle_ = nullptr; }
  Printer& operator=(Printer&& other) noexcept {
    if (this != &other) {
      zdf_close(handle_);
      handle_ = other.handle_;
      note_ = other.note_;
      other.handle_ = nullptr;
    }
    return *this;
  }

  // Opening runs the legacy connection sequence and succeeds only when the
  // printer answered.  On failure the Printer is empty, error says why in
  // brief and open_message() in full.
  [[nodiscard]] static Printer Serial(std::string_view device, Timeouts timeouts, std::error_code& error) noexcept {
    detail::CText path(device, "device");
    return open(error, path, [&](zdf_printer** out) {
      return zdf_open_serial(path.get(), timeouts.read_ms, timeouts.write_ms, out);
    });
  }
  [[nodiscard]] static Printer Tcp(std::string_view host, unsigned port, Timeouts timeouts,
                                   std::error_code& error) noexcept {
    detail::CText name(host, "host");
    return open(error, name, [&](zdf_printer** out) {
      return zdf_open_tcp(name.get(), port, timeouts.read_ms, timeouts.write_ms, out);
    });
  }
  // Port n as ZORBIKDF.INI configures COMn.
  [[nodiscard]] static Printer Ini(int port, std::error_code& error) noexcept {
    return open(error, detail::NoTexts{}, [&](zdf_printer** out) { return zdf_open_ini(port, out); });
  }
  // The message of the calling thread's last failed open; valid until its
  // next open.
  [[nodiscard]] static std::string_view open_message() noexcept {
    const detail::Note& note = detail::open_note();
    return note.empty() ? std::string_view(zdf_error_message(nullptr)) : note.view();
  }

  [[nodiscard]] bool is_open() const noexcept { return handle_ != nullptr; }
  explicit operator bool() const noexcept { return is_open(); }
  // Closes the link now; the Printer is empty afterwards.
  void close() noexcept {
    zdf_close(handle_);
    handle_ = nullptr;
  }
  // The handle itself, for calls made through zdf.h directly; still owned here.
  [[nodiscard]] zdf_printer* native_handle() const noexcept { return handle_; }
  // The device path, "COMn" or "host:port"; empty when the Printer is empty.
  [[nodiscard]] std::string_view name() const noexcept {
    return handle_ != nullptr ? std::string_view(zdf_printer_name(handle_)) : std::string_view();
  }

  // What the last call failed of and why, in UTF-8 ("" after a success).
  // Valid until the next call on this Printer.
  [[nodiscard]] std::string_view last_message() const noexcept {
    if (!note_.empty()) return note_.view();
    return handle_ != nullptr ? std::string_view(zdf_error_message(handle_)) : std::string_view();
  }
  // The printer's error number of the last refusal, 0 when none.
  [[nodiscard]] int printer_error() const noexcept {
    return handle_ != nullptr && note_.empty() ? zdf_printer_error(handle_) : 0;
  }

  // ---- Options ----
  [[nodiscard]] std::error_code set_codepage(Codepage codepage) noexcept {
    return run([&] { return zdf_set_codepage(handle_, static_cast<zdf_codepage>(codepage)); });
  }
  // On: each command is followed by the printer's verdict, so a refused
  // command returns ZDF_E_REFUSED with printer_error().
  [[nodiscard]] std::error_code set_verdicts(bool on) noexcept {
    return run([&] { return zdf_set_verdicts(handle_, on ? 1 : 0); });
  }
  [[nodiscard]] std::error_code set_call_deadline(unsigned deadline_ms) noexcept {
    return run([&] { return zdf_set_call_deadline(handle_, deadline_ms); });
  }
  // The frame trace (zdf.h's zdf_trace_fn); nullptr turns it off.
  [[nodiscard]] std::error_code set_trace(zdf_trace_fn trace, void* context) noexcept {
    return run([&] { return zdf_set_trace(handle_, trace, context); });
  }

  // ---- Control bytes and verdicts ----
  [[nodiscard]] std::error_code enq(unsigned& status) noexcept {
    return run([&] { return zdf_enq(handle_, &status); });
  }
  [[nodiscard]] std::error_code dle(unsigned& status) noexcept {
    return run([&] { return zdf_dle(handle_, &status); });
  }
  [[nodiscard]] std::error_code bel() noexcept {
    return run([&] { return zdf_bel(handle_); });
  }
  [[nodiscard]] std::error_code can() noexcept {
    return run([&] { return zdf_can(handle_); });
  }
  // Empty when the last command was executed, ZDF_E_REFUSED when not.
  [[nodiscard]] std::error_code verdict() noexcept {
    return run([&] { return zdf_verdict(handle_); });
  }
  [[nodiscard]] std::error_code error_number(int& number) noexcept {
    return run([&] { return zdf_error_number(handle_, &number); });
  }

  // ---- Serial line control (ZDF_E_UNSUPPORTED on a TCP link) ----
  [[nodiscard]] std::error_code clear_input() noexcept {
    return run([&] { return zdf_clear_input(handle_); });
  }
  [[nodiscard]] std::error_code clear_output() noexcept {
    return run([&] { return zdf_clear_output(handle_); });
  }
  [[nodiscard]] std::error_code set_read_timeouts(unsigned constant_ms, unsigned multiplier_ms) noexcept {
    return run([&] { return zdf_set_read_timeouts(handle_, constant_ms, multiplier_ms); });
  }

  // ---- A receipt in one call ----
  // Checks the receipt, then sends it with a verdict after every command.
  // Empty only when printed with its card slip; result tells the outcome in
  // every case (a failed card slip leaves the receipt printed, step card).
  [[nodiscard]] std::error_code print(const Receipt& receipt, ReceiptResult& result,
                                      ReceiptObserver* observer = nullptr) noexcept {
    result = ReceiptResult{};
    detail::CReceipt c(receipt);
    return run(
        [&] {
          zdf_receipt_result r{};
          int code = ZDF_OK;
          if (observer != nullptr) {
            zdf_receipt_observer bridge{observer, &detail::ObserverBridge::before, &detail::ObserverBridge::after};
            code = zdf_print_receipt_observed(handle_, c.get(), &bridge, &r);
          } else {
            code = zdf_print_receipt(handle_, c.get(), &r);
          }
          result.outcome = static_cast<Outcome>(r.outcome);
          result.step = static_cast<Step>(r.step);
          result.item = r.item;
          result.printer_error = r.printer_error;
          return code;
        },
        c);
  }
  // The checks of print() alone; sends nothing.
  [[nodiscard]] std::error_code check(const Receipt& receipt) noexcept {
    detail::CReceipt c(receipt);
    return run([&] { return zdf_receipt_check(handle_, c.get()); }, c);
  }

  // ---- Receipts, step by step ----
  [[nodiscard]] std::error_code receipt_begin(unsigned item_count,
                                              const std::vector<std::string>& lines = {}) noexcept {
    detail::CLines c(lines, "lines");
    return run([&] { return zdf_receipt_begin(handle_, item_count, c.data(), c.size()); }, c);
  }
  [[nodiscard]] std::error_code receipt_item(unsigned line, const Item& item) noexcept {
    detail::TextCheck texts;
    zdf_item c = detail::to_c(item, texts, "item", detail::TextCheck::npos);
    return run([&] { return zdf_receipt_item(handle_, line, &c); }, texts);
  }
  [[nodiscard]] std::error_code receipt_cancel() noexcept {
    return run([&] { return zdf_receipt_cancel(handle_); });
  }
  [[nodiscard]] std::error_code receipt_close(const Closing& closing) noexcept {
    detail::CClosing c(closing, "closing", "closing.extra_lines");
    return run([&] { return zdf_receipt_close(handle_, &c.get()); }, c);
  }
  [[nodiscard]] std::error_code receipt_end_extended(const ExtendedEnd& end) noexcept {
    detail::CExtendedEnd c(end);
    return run([&] { return zdf_receipt_end_extended(handle_, c.get()); }, c);
  }
  [[nodiscard]] std::error_code card(const CardSlip& slip) noexcept {
    detail::TextCheck texts;
    zdf_card_slip c = detail::to_c(slip, texts, "card");
    return run([&] { return zdf_card(handle_, &c); }, texts);
  }

  // ---- Reports ----
  [[nodiscard]] std::error_code report_daily() noexcept {
    return run([&] { return zdf_report_daily(handle_); });
  }
  [[nodiscard]] std::error_code report_daily(const Date& date) noexcept {
    zdf_date c = detail::to_c(date);
    return run([&] { return zdf_report_daily_for(handle_, &c); });
  }
  [[nodiscard]] std::error_code report_periodic(const Date& from, const Date& to, bool full) noexcept {
    zdf_date c_from = detail::to_c(from);
    zdf_date c_to = detail::to_c(to);
    return run([&] { return zdf_report_periodic(handle_, &c_from, &c_to, full ? 1 : 0); });
  }
  [[nodiscard]] std::error_code report_shift(unsigned number, std::string_view shift,
                                             std::string_view cashier) noexcept {
    detail::CText c_shift(shift, "shift");
    detail::CText c_cashier(cashier, "cashier");
    return run([&] { return zdf_report_shift(handle_, number, c_shift.get(), c_cashier.get()); }, c_shift, c_cashier);
  }
  [[nodiscard]] std::error_code report_lines_begin() noexcept {
    return run([&] { return zdf_report_lines_begin(handle_); });
  }
  [[nodiscard]] std::error_code report_line(std::string_view first, std::string_view second) noexcept {
    detail::CText c_first(first, "first");
    detail::CText c_second(second, "second");
    return run([&] { return zdf_report_line(handle_, c_first.get(), c_second.get()); }, c_first, c_second);
  }
  [[nodiscard]] std::error_code report_lines_end() noexcept {
    return run([&] { return zdf_report_lines_end(handle_); });
  }
  [[nodiscard]] std::error_code report_shift_extended(const ShiftReport& report) noexcept {
    detail::CShiftReport c(report);
    return run([&] { return zdf_report_shift_extended(handle_, c.get()); }, c);
  }

  // ---- Cashier and cash ----
  [[nodiscard]] std::error_code cashier_login(unsigned number, std::string_view cashier,
                                              std::string_view code) noexcept {
    detail::CText c_cashier(cashier, "cashier");
    detail::CText c_code(code, "code");
    return run([&] { return zdf_cashier_login(handle_, number, c_cashier.get(), c_code.get()); }, c_cashier, c_code);
  }
  [[nodiscard]] std::error_code cashier_logout(unsigned number, std::string_view cashier,
                                               std::string_view code) noexcept {
    detail::CText c_cashier(cashier, "cashier");
    detail::CText c_code(code, "code");
    return run([&] { return zdf_cashier_logout(handle_, number, c_cashier.get(), c_code.get()); }, c_cashier, c_code);
  }
  [[nodiscard]] std::error_code cash_in(unsigned number, Amount amount) noexcept {
    return run([&] { return zdf_cash_in(handle_, number, amount); });
  }
  [[nodiscard]] std::error_code cash_out(unsigned number, Amount amount) noexcept {
    return run([&] { return zdf_cash_out(handle_, number, amount); });
  }
  // The cash status printout.
  [[nodiscard]] std::error_code cash_status(unsigned number) noexcept {
    return run([&] { return zdf_cash_status(handle_, number); });
  }
  [[nodiscard]] std::error_code cash_store(Amount amount) noexcept {
    return run([&] { return zdf_cash_store(handle_, amount); });
  }
  [[nodiscard]] std::error_code packaging(unsigned number, std::string_view text) noexcept {
    detail::CText c(text, "text");
    return run([&] { return zdf_packaging(handle_, number, c.get()); }, c);
  }

  // ---- Settings and display ----
  // Mode 1 would fiscalise the printer and is refused.
  [[nodiscard]] std::error_code set_header(unsigned mode, std::string_view header) noexcept {
    detail::CText c(header, "header");
    return run([&] { return zdf_set_header(handle_, mode, c.get()); }, c);
  }
  // Rates in hundredths of a percent (2300 is 23%), for 'A' onwards.
  [[nodiscard]] std::error_code set_tax_rates(const std::vector<unsigned>& rates) noexcept {
    return run([&] { return zdf_set_tax_rates(handle_, rates.data(), rates.size()); });
  }
  [[nodiscard]] std::error_code set_clock(const Clock& when) noexcept {
    zdf_datetime c = detail::to_c(when);
    return run([&] { return zdf_set_clock(handle_, &c); });
  }
  [[nodiscard]] std::error_code clock(Clock& now) noexcept {
    return run([&] {
      zdf_datetime c{};
      int result = zdf_get_clock(handle_, &c);
      if (result == ZDF_OK) now = Clock{c.year, c.month, c.day, c.hour, c.minute, c.second};
      return result;
    });
  }
  [[nodiscard]] std::error_code feed(unsigned lines) noexcept {
    return run([&] { return zdf_feed(handle_, lines); });
  }
  // Types 2 and 5 show the text; the others send none.
  [[nodiscard]] std::error_code display_text(unsigned type, std::string_view text) noexcept {
    detail::CText c(text, "text");
    return run([&] { return zdf_display_text(handle_, type, c.get()); }, c);
  }
  [[nodiscard]] std::error_code display_amount(Amount amount) noexcept {
    return run([&] { return zdf_display_amount(handle_, amount); });
  }
  [[nodiscard]] std::error_code display_clear() noexcept {
    return run([&] { return zdf_display_clear(handle_); });
  }
  [[nodiscard]] std::error_code md(bool on) noexcept {
    return run([&] { return zdf_md(handle_, on ? 1 : 0); });
  }
  [[nodiscard]] std::error_code set_error_mode(unsigned mode) noexcept {
    return run([&] { return zdf_set_error_mode(handle_, mode); });
  }
  [[nodiscard]] std::error_code error_mode_query(unsigned mode, ErrorMode& reply) noexcept {
    return run([&] { return zdf_error_mode_query(handle_, mode, &reply.mode, &reply.status1, &reply.status2); });
  }
  // Reads one error-handling-mode reply without sending anything.
  [[nodiscard]] std::error_code error_status_read(ErrorMode& reply) noexcept {
    return run([&] { return zdf_error_status_read(handle_, &reply.mode, &reply.status1, &reply.status2); });
  }

  // ---- Queries ----
  [[nodiscard]] std::error_code identity(Identity& out) noexcept {
    return run_storing([&] {
      zdf_identity c{};
      int result = zdf_identity_query(handle_, &c);
      if (result == ZDF_OK) {
        out.type = c.type;
        out.version = c.version;
      }
      return result;
    });
  }
  [[nodiscard]] std::error_code fiscal_status(FiscalStatus& status) noexcept {
    return run_storing([&] {
      zdf_fiscal_status c{};
      int result = zdf_fiscal_status_query(handle_, &c);
      if (result == ZDF_OK) {
        std::size_t count = c.rate_count < 7 ? c.rate_count : 7;
        for (std::size_t i = 0; i < 8; ++i) status.fields[i] = c.fields[i];
        status.rates.assign(c.rates, c.rates + count);
        status.counter = c.counter;
        status.totals.assign(c.totals, c.totals + count);
        status.totals_sum = c.totals[count];
        status.cash = c.cash;
        const void* end = std::memchr(c.final_text, '\0', sizeof c.final_text);
        status.final_text.assign(c.final_text,
                                 end != nullptr ? static_cast<const char*>(end) - c.final_text : sizeof c.final_text);
      }
      return result;
    });
  }
  // The raw fiscal status reply, bytes as the printer sent them.
  [[nodiscard]] std::error_code fiscal_status_raw(std::string& reply) noexcept {
    return run_storing([&] {
      unsigned char buffer[258];
      std::size_t length = 0;
      int result = zdf_fiscal_status_raw(handle_, buffer, sizeof buffer, &length);
      if (result == ZDF_OK) reply.assign(reinterpret_cast<const char*>(buffer), length);
      return result;
    });
  }

  // ---- Service settings ----
  [[nodiscard]] std::error_code service_set_clock(const Clock& when) noexcept {
    zdf_datetime c = detail::to_c(when);
    return run([&] { return zdf_service_set_clock(handle_, &c); });
  }
  [[nodiscard]] std::error_code service_set_nip(unsigned number, std::string_view nip) noexcept {
    detail::CText c(nip, "nip");
    return run([&] { return zdf_service_set_nip(handle_, number, c.get()); }, c);
  }
  [[nodiscard]] std::error_code service_set_nu(unsigned number, std::string_view text1, std::string_view text2,
                                               std::string_view text3) noexcept {
    detail::CText c1(text1, "text1");
    detail::CText c2(text2, "text2");
    detail::CText c3(text3, "text3");
    return run([&] { return zdf_service_set_nu(handle_, number, c1.get(), c2.get(), c3.get()); }, c1, c2, c3);
  }
  [[nodiscard]] std::error_code service_set_tax_rates(const std::vector<ServiceTaxRate>& rates) noexcept {
    detail::CArray<unsigned> values(rates.size(), "rates");
    detail::CArray<unsigned char> flags(rates.size(), "rates");
    return run(
        [&] {
          for (std::size_t i = 0; i < rates.size(); ++i) {
            values[i] = rates[i].rate;
            flags[i] = rates[i].flag;
          }
          return zdf_service_set_tax_rates(handle_, values.data(), flags.data(), rates.size());
        },
        values, flags);
  }

  // ---- Support ----
  // Frames payload as a command and sends it.
  [[nodiscard]] std::error_code raw(std::string_view payload) noexcept {
    detail::CText c(payload, "payload");
    return run([&] { return zdf_raw(handle_, c.get(), nullptr, 0, nullptr); }, c);
  }
  // The same, and reads one reply frame: raw bytes of the printer.
  [[nodiscard]] std::error_code raw(std::string_view payload, std::string& reply) noexcept {
    detail::CText c(payload, "payload");
    return run_storing(
        [&] {
          unsigned char buffer[1025];
          std::size_t length = 0;
          int result = zdf_raw(handle_, c.get(), buffer, sizeof buffer, &length);
          if (result == ZDF_OK) reply.assign(reinterpret_cast<const char*>(buffer), length);
          return result;
        },
        c);
  }

 private:
  explicit Printer(zdf_printer* handle) noexcept : handle_(handle) {}

  template <typename Parts, typename Open>
  static Printer open(std::error_code& error, const Parts& parts, Open&& call) noexcept {
    detail::Note& note = detail::open_note();
    note.clear();
    int result = detail::check_all(note, parts);
    zdf_printer* handle = nullptr;
    if (result == ZDF_OK) result = call(&handle);
    error = detail::to_error(result);
    return Printer(result == ZDF_OK ? handle : nullptr);
  }

  // Every call: refuse on an empty Printer, then on what the wrapper could
  // not hand over (a zero byte in a text, no memory), then call zdf.h.
  template <typename Call, typename... Parts>
  std::error_code run(Call&& call, const Parts&... parts) noexcept {
    note_.clear();
    if (handle_ == nullptr) {
      note_.set("no printer is open on this object");
      return detail::to_error(ZDF_E_NOT_CONNECTED);
    }
    if (int refused = detail::check_all(note_, parts...)) return detail::to_error(refused);
    return detail::to_error(call());
  }

  // run() for calls that store their answer into std::string or std::vector,
  // which may throw: the answer is then not stored and the call fails.
  template <typename Call, typename... Parts>
  std::error_code run_storing(Call&& call, const Parts&... parts) noexcept {
    return run(
        [&] {
          try {
            return call();
          } catch (const std::bad_alloc&) {
            note_.set("no memory to store the reply");
            return static_cast<int>(ZDF_E_NO_MEMORY);
          }
        },
        parts...);
  }

  zdf_printer* handle_ = nullptr;
  detail::Note note_;
};

}  // namespace zdf

#endif  // C++17
#undef ZDF_HPP_CPLUSPLUS
#endif  // ZDF_HPP
