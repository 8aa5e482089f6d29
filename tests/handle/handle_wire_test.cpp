// The two faces send the same bytes for the same command.  Each face drives
// a printer of its own on a pty of its own, the legacy one through DfConnect
// and ZORBIKDF.INI, the handle one through zdf_open_serial; for each row of
// the table the legacy call and the handle call run, and the bytes each peer
// received must be equal, byte for byte.  Texts go to the handle face as
// UTF-8 and to the legacy face as the Windows-1250 (or Mazovia) bytes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/command_frame.h"
#include "support/handle_on_pty.h"
#include "support/pty_printer.h"
#include "zdf.h"
#include "zorbikdf.h"

namespace {

using zdf_test::HandleOnPty;
using zdf_test::PtyPrinter;
using zdf_test::Shown;

// One command as both faces issue it. The lambdas capture nothing, so the data they share has to
// be static or built inside them. An empty reply means that neither peer is given an answer for
// the row.
struct Row {
  const char* what;
  std::function<int()> legacy;              // 1 when sent (and, for a query, read)
  std::function<int(zdf_printer*)> handle;  // ZDF_OK
  std::string reply;                        // what both peers answer, if anything
  std::string request;                      // ...once this much has come
};

// Holds both printers for one test. The members are built before SetUp and destroyed after
// TearDown, so the legacy connection opens and closes while its pty and its configuration
// directory still exist.
class TwoFaces : public ::testing::Test {
 protected:
  void SetUp() override {
    // The answer has to be in place before DfConnect, so that the peer can reply to a status query
    // while the connection is being made.
    legacyPeer.Answer(zdf_test::kStatusQueryFrame, zdf_test::kStatusReply);
    // The 5 is the device number under which the configuration section of dir names the legacy
    // peer's pty.
    ASSERT_EQ(DfConnect(5), 1);
    ASSERT_EQ(DfSetRTimeouts(300, 0), 1);
    // Waits for the bytes of connecting before dropping them. Without the wait, late ones could
    // arrive after the clear and be taken for part of the first row.
    legacyPeer.WaitReceived(17);
    legacyPeer.ClearReceived();
  }
  void TearDown() override { DfDisconnect(); }

  // Both peers' bytes for each row, which must be equal and not empty.
  void Compare(const std::vector<Row>& rows) {
    // Rows run in order against the same two printers with no reconnect between them, so both
    // faces go through the same sequence of commands.
    for (const Row& row : rows) {
      SCOPED_TRACE(row.what);
      legacyPeer.ClearReceived();
      handle.peer.ClearReceived();
      // The answer is set up before the calls, because a query reads its reply before it returns.
      if (!row.reply.empty()) {
        legacyPeer.Answer(row.request, row.reply);
        handle.peer.Answer(row.request, row.reply);
      }
      // EXPECT rather than ASSERT, so that one failing row does not hide the rows after it.
      EXPECT_EQ(row.legacy(), 1);
      // The legacy bytes are collected in full before the handle call starts.
      std::string legacyBytes = Settled(legacyPeer);
      EXPECT_EQ(row.handle(handle.handle), ZDF_OK) << zdf_error_message(handle.handle);
      std::string handleBytes = handle.Settled();
      // Two faces that both sent nothing would compare equal, so silence is ruled out separately.
      EXPECT_FALSE(legacyBytes.empty());
      EXPECT_EQ(handleBytes, legacyBytes)
          << "\n  handle: " << Shown(handleBytes) << "\n  legacy: " << Shown(legacyBytes);
    }
  }

  // Returns what the peer has received once it stops growing. Each turn waits for one byte more
  // than it has seen: with 10 bytes it waits for 11, and if 14 have come by then, it goes on to
  // wait for 15. A wait that brings nothing new ends the loop, so bytes that come after a longer
  // pause would be missed.
  static std::string Settled(PtyPrinter& peer) {
    std::string before = peer.Received();
    for (;;) {
      std::string after = peer.WaitReceived(before.size() + 1, 40);
      if (after.size() == before.size()) return after;
      before = after;
    }
  }

  PtyPrinter legacyPeer;
  // Uses the slave path of legacyPeer, and members are initialised in the order of declaration, so
  // this one must stay below it.
  zdf_test::TempConfigDir dir{zdf_test::DeviceSection(5, legacyPeer.SlavePath())};
  HandleOnPty handle;
};

TEST_F(TwoFaces, ReceiptCommands) {
  // Static, as the lambdas without captures could not use a local array.
  static const char* const kLines[] = {"ZAMÓWIENIE 17", "STÓŁ 4", "ŁÓDŹ"};
  static const char* const kThanks[] = {"DZIĘKUJEMY", "ZAPRASZAMY"};
  static const char* const kEndLines[] = {"L1", "L2"};
  Compare({
      {"header without lines", [] { return DfTrsHdr(3, 0, nullptr, nullptr, nullptr); },
       [](zdf_printer* p) { return zdf_receipt_begin(p, 3, nullptr, 0); }, "", ""},
      {"header with three lines",
       [] {
         // In Windows-1250 \xD3 is Ó, \xA3 is Ł and \x8F is Ź. The literal is split before D
         // because a hex escape takes in every hex digit that follows, and "\xD3D" would be read
         // as one escape.
         return DfTrsHdr(0, 3, "ZAM\xD3WIENIE 17", "ST\xD3\xA3 4",
                         "\xA3\xD3"
                         "D\x8F");
       },
       [](zdf_printer* p) { return zdf_receipt_begin(p, 0, kLines, 3); }, "", ""},
      {"item", [] { return DfTrsLnSmp(1, "CHLEB \xAFYTNI", "0.5", 'A', 229, 115); },
       [](zdf_printer* p) {
         // The last 0 is the discount. zdf_receipt_item stands against DfTrsLnSmp here and against
         // DfTrsLnExt in the next row, where the discount is 50.
         zdf_item item{"CHLEB ŻYTNI", "0.5", 'A', 229, 115, 0};
         return zdf_receipt_item(p, 1, &item);
       },
       "", ""},
      {"item with a discount", [] { return DfTrsLnExt(2, 1, "MLEKO", "2", 'B', 350, 700, 50); },
       [](zdf_printer* p) {
         // 2 times 350 is 700; the discount of 50 is passed apart and not taken off that amount.
         zdf_item item{"MLEKO", "2", 'B', 350, 700, 50};
         return zdf_receipt_item(p, 2, &item);
       },
       "", ""},
      {"cancel", [] { return DfTrsExitCancel(); }, [](zdf_printer* p) { return zdf_receipt_cancel(p); }, "", ""},
      {"standard closing", [] { return DfTrsExitOkStd(1, "KASA 1", 2000, 1124); },
       [](zdf_printer* p) {
         // Zeroing the struct matters in all the closing rows: a field that is not set must count
         // as absent. The one function zdf_receipt_close has to match DfTrsExitOkStd,
         // DfTrsExitOkExt and DfTrsExitOkFull, going by which fields are filled.
         zdf_closing c{};
         c.number = 1;
         c.cashier = "KASA 1";
         c.payment = 2000;
         c.total = 1124;
         return zdf_receipt_close(p, &c);
       },
       "", ""},
      {"closing with lines",
       [] { return DfTrsExitOkExt(1, 2, 7, "KASA", "DZI\xCAKUJEMY", "ZAPRASZAMY", nullptr, 1000, 700); },
       [](zdf_printer* p) {
         // The legacy call gives the line count 2 and pads the third line with null, while here
         // the array and its count say the same.
         zdf_closing c{};
         c.number = 1;
         c.number3 = 7;
         c.cashier = "KASA";
         c.extra_lines = kThanks;
         c.extra_line_count = 2;
         c.payment = 1000;
         c.total = 700;
         return zdf_receipt_close(p, &c);
       },
       "", ""},
      {"closing with a discount",
       [] { return DfTrsExitOkFull(1, 0, 0, 1, 3, "K", nullptr, nullptr, nullptr, 1000, 650, 50); },
       [](zdf_printer* p) {
         // 700 less the discount of 50 is the total of 650. The fourth legacy argument is 1 here
         // and 0 in the next row; on this side only the discount tells the two apart.
         zdf_closing c{};
         c.number = 1;
         c.number5 = 3;
         c.cashier = "K";
         c.payment = 1000;
         c.total = 650;
         c.discount = 50;
         return zdf_receipt_close(p, &c);
       },
       "", ""},
      {"closing with number5 alone",
       [] { return DfTrsExitOkFull(1, 0, 0, 0, 3, "K", nullptr, nullptr, nullptr, 1000, 700, 0); },
       [](zdf_printer* p) {
         // With no discount, a number5 other than zero must still bring the bytes of
         // DfTrsExitOkFull.
         zdf_closing c{};
         c.number = 1;
         c.number5 = 3;
         c.cashier = "K";
         c.payment = 1000;
         c.total = 700;
         return zdf_receipt_close(p, &c);
       },
       "", ""},
      {"extended end",
       [] {
         // The seven values 1, 0, 1, 0, 0, 0, 1 before "KOD" mark which of the seven closing
         // amounts count, so the amounts 100, 200 and the last 0 are the ones in use.
         return DfTrsXEnd(2, 1, 2, 3, 1, 0, 1, 0, 0, 0, 1, "KOD", "L1", "L2", nullptr, nullptr, nullptr, "T1", "", "T3",
                          -150, 995, 100, 0, 200, 0, 0, 0, 0);
       },
       [](zdf_printer* p) {
         // texts[1] stays null and must come out like the empty string of the legacy call.
         zdf_extended_end e{};
         e.numbers[0] = 1;
         e.numbers[1] = 2;
         e.numbers[2] = 3;
         e.cashier = "KOD";
         e.lines = kEndLines;
         e.line_count = 2;
         e.texts[0] = "T1";
         e.texts[2] = "T3";
         e.amount1 = -150;
         e.amount2 = 995;
         e.has_extra[0] = 1;
         e.extra[0] = 100;
         e.has_extra[2] = 1;
         e.extra[2] = 200;
         // An extra amount of zero that is marked present differs from one that is absent, which
         // is why has_extra is set even though extra[6] is 0.
         e.has_extra[6] = 1;
         e.extra[6] = 0;
         return zdf_receipt_end_extended(p, &e);
       },
       "", ""},
      {"card slip with the receipt",
       [] { return DfTrsCard(1, 2, "01", "ANNA", "123", "FIRMA", "T1", "VISA", "4111", "12", "27", "AUTH1", 995); },
       [](zdf_printer* p) {
         // The leading 0 has no counterpart in DfTrsCard; the values after it follow the order of
         // the legacy arguments.
         zdf_card_slip s{0, 1, 2, "01", "ANNA", "123", "FIRMA", "T1", "VISA", "4111", "12", "27", "AUTH1", 995};
         return zdf_card(p, &s);
       },
       "", ""},
      {"card slip stored", [] { return DfStoCard(0, 0, "", "", "", "", "", "", "", "", "", "", 1); },
       [](zdf_printer* p) {
         // Setting stored makes the same zdf_card match DfStoCard instead of DfTrsCard. The texts
         // left at zero must give the same bytes as the empty strings there.
         zdf_card_slip s{};
         s.stored = 1;
         s.amount = 1;
         return zdf_card(p, &s);
       },
       "", ""},
  });
}

// In the row with the largest amount, the legacy -1 read as 32 unsigned bits is 4294967295, which
// the handle face takes as a plain positive number.
TEST_F(TwoFaces, ReportsAndCash) {
  static const char* const kGroup1[] = {"G1A", "G1B"};
  static const char* const kGroup3[] = {"G3"};
  Compare({
      {"daily report", [] { return DfDayRepStd(); }, [](zdf_printer* p) { return zdf_report_daily(p); }, "", ""},
      {"daily report for a date", [] { return DfDayRepExt(26, 12, 22); },
       [](zdf_printer* p) {
         // The handle face takes the full year where DfDayRepExt takes 26, so both must end up
         // with the same digits on the wire.
         zdf_date d{2026, 12, 22};
         return zdf_report_daily_for(p, &d);
       },
       "", ""},
      {"periodic report", [] { return DfFskRep(26, 1, 1, 26, 12, 31, 1); },
       [](zdf_printer* p) {
         // Both ends of the period carry full years, against 26 and 26 in the legacy call.
         zdf_date from{2026, 1, 1}, to{2026, 12, 31};
         return zdf_report_periodic(p, &from, &to, 1);
       },
       "", ""},
      {"shift report",
       [] {
         // \xC1 is Á, and the literal breaks off after it because the C that follows is also a hex
         // digit.
         return DfCshRep(2, "RANO",
                         "ANNA \xA3\xC1"
                         "CKA");
       },
       [](zdf_printer* p) { return zdf_report_shift(p, 2, "RANO", "ANNA ŁÁCKA"); }, "", ""},
      {"line report start", [] { return DfDBRepStart(); }, [](zdf_printer* p) { return zdf_report_lines_begin(p); }, "",
       ""},
      {"line report line", [] { return DfDBRepTest("OBR\xD3T", "12,50"); },
       [](zdf_printer* p) { return zdf_report_line(p, "OBRÓT", "12,50"); }, "", ""},
      {"line report end", [] { return DfDBRepEnd(); }, [](zdf_printer* p) { return zdf_report_lines_end(p); }, "", ""},
      {"extended shift report",
       [] {
         // The elements of l1 all differ, so two of them swapped on either side would change the
         // bytes.
         static const int l1[8] = {1, 2, 3, 4, 5, 6, 7, 800};
         static const int l2[4] = {10, 0, 0, 1};
         static const int l3[4] = {0, 0, 0, 99};
         // The leading 2, 0, 1 are the line counts of the three groups. The legacy call has a
         // fixed place for each possible line, and null fills the places not used.
         return DfCshRepExt(2, 0, 1, "RANO", "ANNA", "G1A", "G1B", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr, "G3", nullptr, nullptr, nullptr, "A15", "B15", 100, 200,
                            l1, l2, l3, 3, 4, 5, 6, 700, "T5A", "T5B", "T5C");
       },
       [](zdf_printer* p) {
         // The second group is not set at all, which must equal the legacy count of 0 with its
         // null lines.
         zdf_shift_report r{};
         r.shift = "RANO";
         r.cashier = "ANNA";
         r.group1 = kGroup1;
         r.group1_count = 2;
         r.group3 = kGroup3;
         r.group3_count = 1;
         r.text15[0] = "A15";
         r.text15[1] = "B15";
         r.sums12[0] = 100;
         r.sums12[1] = 200;
         const zdf_amount l1[8] = {1, 2, 3, 4, 5, 6, 7, 800};
         const zdf_amount l2[4] = {10, 0, 0, 1};
         const zdf_amount l3[4] = {0, 0, 0, 99};
         // An array member cannot be assigned as a whole, so the lists are copied one element at a
         // time.
         for (int i = 0; i < 8; ++i) r.list1[i] = l1[i];
         for (int i = 0; i < 4; ++i) r.list2[i] = l2[i];
         for (int i = 0; i < 4; ++i) r.list3[i] = l3[i];
         // The same five sums that follow the lists in the legacy call.
         const zdf_amount s37[5] = {3, 4, 5, 6, 700};
         for (int i = 0; i < 5; ++i) r.sums37[i] = s37[i];
         r.text5[0] = "T5A";
         r.text5[1] = "T5B";
         r.text5[2] = "T5C";
         return zdf_report_shift_extended(p, &r);
       },
       "", ""},
      {"login", [] { return DfLogin(1, "ANNA", "0001"); },
       [](zdf_printer* p) { return zdf_cashier_login(p, 1, "ANNA", "0001"); }, "", ""},
      {"logout", [] { return DfLogout(1, "ANNA", "0001"); },
       [](zdf_printer* p) { return zdf_cashier_logout(p, 1, "ANNA", "0001"); }, "", ""},
      {"cash in", [] { return DfIncCsh(1, 1015); }, [](zdf_printer* p) { return zdf_cash_in(p, 1, 1015); }, "", ""},
      {"cash out, the largest amount", [] { return DfDecCsh(2, -1); },
       [](zdf_printer* p) { return zdf_cash_out(p, 2, 4294967295LL); }, "", ""},
      {"cash status", [] { return DfCshSts(3); }, [](zdf_printer* p) { return zdf_cash_status(p, 3); }, "", ""},
      {"cash store", [] { return DfStoCsh(700); }, [](zdf_printer* p) { return zdf_cash_store(p, 700); }, "", ""},
      {"packaging", [] { return DfOpak(4, "BUTELKA"); }, [](zdf_printer* p) { return zdf_packaging(p, 4, "BUTELKA"); },
       "", ""},
  });
}

// In the row without text, the legacy call is handed "IGNORED" and the handle call null. Equal
// bytes therefore show that the legacy face does not send that text for the number 3.
TEST_F(TwoFaces, SettingsDisplayAndService) {
  Compare({
      {"stored header",
       [] {
         // The \r is part of a single stored header text and divides its lines, so it has to pass
         // through the UTF-8 conversion of the handle face unchanged.
         return DfSetHdr(0,
                         "SKLEP \xA3\xD3"
                         "D\x8F\rUL. D\xA3UGA 1");
       },
       [](zdf_printer* p) { return zdf_set_header(p, 0, "SKLEP ŁÓDŹ\rUL. DŁUGA 1"); }, "", ""},
      {"tax rates",
       [] {
         // The count covers the final 0, which is a rate and not an end mark. The legacy call
         // takes the count first, the handle call last.
         const unsigned rates[] = {2300, 800, 500, 0};
         return DfSetPTU(4, rates);
       },
       [](zdf_printer* p) {
         const unsigned rates[] = {2300, 800, 500, 0};
         return zdf_set_tax_rates(p, rates, 4);
       },
       "", ""},
      {"clock", [] { return DfSetCk(2026, 12, 22, 10, 20, 5); },
       [](zdf_printer* p) {
         // Both faces take the full year for the clock, unlike the daily report for a date, whose
         // legacy call takes two digits.
         zdf_datetime t{2026, 12, 22, 10, 20, 5};
         return zdf_set_clock(p, &t);
       },
       "", ""},
      {"clock before 2000", [] { return DfSetCk(1999, 1, 2, 3, 4, 5); },
       [](zdf_printer* p) {
         // A year from the previous century must be written alike by both faces, whatever form it
         // takes on the wire.
         zdf_datetime t{1999, 1, 2, 3, 4, 5};
         return zdf_set_clock(p, &t);
       },
       "", ""},
      {"feed", [] { return DfFeed(3); }, [](zdf_printer* p) { return zdf_feed(p, 3); }, "", ""},
      {"display text",
       [] {
         return DfDSP(2,
                      "WITAMY \xA3\xD3"
                      "D\x8F");
       },
       [](zdf_printer* p) { return zdf_display_text(p, 2, "WITAMY ŁÓDŹ"); }, "", ""},
      {"display without text", [] { return DfDSP(3, "IGNORED"); },
       [](zdf_printer* p) { return zdf_display_text(p, 3, nullptr); }, "", ""},
      {"display amount", [] { return DfDSPDep(995); }, [](zdf_printer* p) { return zdf_display_amount(p, 995); }, "",
       ""},
      {"display clear", [] { return DfClearDSP(); }, [](zdf_printer* p) { return zdf_display_clear(p); }, "", ""},
      {"MD on", [] { return DfSendMDOn(); }, [](zdf_printer* p) { return zdf_md(p, 1); }, "", ""},
      {"MD off", [] { return DfSendMDOff(); }, [](zdf_printer* p) { return zdf_md(p, 0); }, "", ""},
      {"error mode", [] { return DfSErMStd(1); }, [](zdf_printer* p) { return zdf_set_error_mode(p, 1); }, "", ""},
      {"service clock", [] { return DfDSvSetCk(2004, 7, 15, 9, 5, 0); },
       [](zdf_printer* p) {
         zdf_datetime t{2004, 7, 15, 9, 5, 0};
         return zdf_service_set_clock(p, &t);
       },
       "", ""},
      {"NIP", [] { return DfDSvSetNIP(1, "1234567890"); },
       [](zdf_printer* p) { return zdf_service_set_nip(p, 1, "1234567890"); }, "", ""},
      {"NU texts", [] { return DfDSvSetNU(2, "ABC", "12345678", "X"); },
       [](zdf_printer* p) { return zdf_service_set_nu(p, 2, "ABC", "12345678", "X"); }, "", ""},
      {"service tax rates",
       [] {
         // rates and flags run in parallel, one flag for each rate, and share the count of 2.
         const unsigned rates[] = {2300, 800};
         const unsigned char flags[] = {0, 1};
         return DfDSvSetPTU(2, rates, flags);
       },
       [](zdf_printer* p) {
         const unsigned rates[] = {2300, 800};
         const unsigned char flags[] = {0, 1};
         return zdf_service_set_tax_rates(p, rates, flags, 2);
       },
       "", ""},
  });
}

// Query rows also need the reply to be understood: each call must report success and not merely
// send its request. The values that the handle calls read back are not compared here.
TEST_F(TwoFaces, ControlBytesAndQueries) {
  Compare({
      {"BEL", [] { return DfBel(); }, [](zdf_printer* p) { return zdf_bel(p); }, "", ""},
      {"CAN", [] { return DfCAN(); }, [](zdf_printer* p) { return zdf_can(p); }, "", ""},
      {"ENQ", [] { return DfENQ() == 4 ? 1 : 0; },
       [](zdf_printer* p) {
         // DfENQ turns the answer 0x64 into 4, so the 0x60 part of the byte does not reach its
         // caller; the row maps that to the 1 that Compare expects.
         unsigned s = 0;
         return zdf_enq(p, &s);
       },
       "\x64", "\x05"},
      {"DLE", [] { return DfDLE() == 0x71 ? 1 : 0; },
       [](zdf_printer* p) {
         // Here DfDLE hands back the whole byte, 0x71, unlike DfENQ above.
         unsigned s = 0;
         return zdf_dle(p, &s);
       },
       "\x71", "\x10"},
      {"clock query",
       [] {
         unsigned short y, mo, d, h, mi, s;
         return DfSendCk(&y, &mo, &d, &h, &mi, &s);
       },
       [](zdf_printer* p) {
         zdf_datetime t{};
         return zdf_get_clock(p, &t);
       },
       zdf_test::Framed("1#C26;12;22;10;20;"), "\x1BP#c\x1B\\"},
      {"identity query",
       [] {
         char a[124], b[124];
         return DfIdRq(a, b);
       },
       [](zdf_printer* p) {
         zdf_identity id{};
         return zdf_identity_query(p, &id);
       },
       "\x1BP1#VDFSIM/1.0\x1B\\", "\x1BP#v\x1B\\"},
      {"fiscal status query",
       [] {
         // DfFStRq reports success by a positive number that need not be 1, so the row reduces it
         // to 1 or 0.
         char buffer[300];
         return DfFStRq(buffer) > 0 ? 1 : 0;
       },
       [](zdf_printer* p) {
         zdf_fiscal_status s{};
         return zdf_fiscal_status_query(p, &s);
       },
       zdf_test::kStatusReply, zdf_test::kStatusQueryFrame},
      {"error number query", [] { return DfErNRq() == 21 ? 1 : 0; },
       [](zdf_printer* p) {
         // DfErNRq returns the error number itself, 21 from the reply "1#N21/", while the handle
         // face returns a result code and stores the number through the pointer.
         int n = 0;
         return zdf_error_number(p, &n);
       },
       zdf_test::Framed("1#N21/"), "\x1BP0#n\x1B\\"},
      {"error mode query",
       [] {
         // The legacy call passes the 2 in through a pointer, and the request "2#e" carries it.
         // The handle call takes the 2 by value and has a separate variable for the mode read
         // back.
         unsigned char mode = 2, c1 = 0, c2 = 0;
         return DfSErMExt(&mode, &c1, &c2);
       },
       [](zdf_printer* p) {
         unsigned mode = 0;
         char c1 = 0, c2 = 0;
         return zdf_error_mode_query(p, 2, &mode, &c1, &c2);
       },
       zdf_test::Framed("2#Z01"), zdf_test::Framed("2#e")},
  });
}

TEST_F(TwoFaces, MazoviaTexts) {
  // This must come before the rows and must succeed, or the item would go out in another code page
  // and the comparison would mean nothing. It concerns the handle face alone.
  ASSERT_EQ(zdf_set_codepage(handle.handle, ZDF_CODEPAGE_MAZOVIA), ZDF_OK);
  Compare({
      {"an item in Mazovia",
       [] {
         // A local array and not a bare literal, so that DfWin2Maz is given memory that may be
         // written to.
         char name[] =
             "\xAF\xD3\xA3W \xA3\xD3"
             "D\x8F";
         // The legacy face gets its text already converted: the name starts as Windows-1250 and
         // DfWin2Maz makes it Mazovia before the call, while the handle call below is given UTF-8.
         return DfTrsLnSmp(1, DfWin2Maz(name), "1", 'A', 100, 100);
       },
       [](zdf_printer* p) {
         zdf_item item{"ŻÓŁW ŁÓDŹ", "1", 'A', 100, 100, 0};
         return zdf_receipt_item(p, 1, &item);
       },
       "", ""},
  });
}

}  // namespace
