// The printer's error numbers in Polish, and what the application sees of the
// library's error state through DfErrorDescription.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>

#include "legacy/default_printer.h"
#include "protocol/error_texts.h"
#include "support/pty_printer.h"
#include "support/test_access.h"
#include "zorbikdf.h"

using zdf::ThePrinter;
using zdf_test::Hex;

namespace {

// The expected texts are written readably in UTF-8 and turned into the
// Windows-1250 bytes the library must hand out.
struct Letter {
  // Relies on u8 literals being plain char, as they are up to C++17; from C++20 they are char8_t
  // and would not convert to this pointer.
  const char* utf8;
  unsigned char cp1250;
};
// Holds the nine Polish letters with diacritics in both cases; an expected text using another
// non-ASCII character needs a new row.
const Letter kLetters[] = {
    {u8"ą", 0xB9}, {u8"ć", 0xE6}, {u8"ę", 0xEA}, {u8"ł", 0xB3}, {u8"ń", 0xF1}, {u8"ó", 0xF3},
    {u8"ś", 0x9C}, {u8"ż", 0xBF}, {u8"ź", 0x9F}, {u8"Ą", 0xA5}, {u8"Ć", 0xC6}, {u8"Ę", 0xCA},
    {u8"Ł", 0xA3}, {u8"Ń", 0xD1}, {u8"Ó", 0xD3}, {u8"Ś", 0x8C}, {u8"Ż", 0xAF}, {u8"Ź", 0x8F},
};

// Copies ASCII bytes and replaces each multi-byte letter by its table entry, so the result can be
// compared byte for byte with the library's text.
std::string Cp1250(const char* utf8) {
  std::string out;
  for (const char* p = utf8; *p != '\0';) {
    // The cast matters where char is signed: bytes of a multi-byte letter would be negative there
    // and pass for ASCII.
    if (static_cast<unsigned char>(*p) < 0x80) {
      out.push_back(*p++);
      continue;
    }
    bool known = false;
    for (const Letter& l : kLetters) {
      std::size_t n = std::strlen(l.utf8);
      // Compares only the letter's own bytes and stops at a terminator, so a text ending early is
      // not read beyond its end.
      if (std::strncmp(p, l.utf8, n) == 0) {
        out.push_back(static_cast<char>(l.cp1250));
        p += n;
        known = true;
        break;
      }
    }
    // Has to leave the function, since the pointer did not advance and the loop would otherwise
    // never end. The failure is recorded without stopping the test.
    if (!known) {
      ADD_FAILURE() << "no Windows-1250 byte in this test for the text at: " << p;
      return out;
    }
  }
  return out;
}

// Expected for the gaps at 10 and 12 and for low bytes from 52 upwards.
const char* const kUndocumented = u8"Błąd nieudokumentowany";

// The index is the error number, so order matters. Entry 20 is written as two adjacent literals
// that join into one text; a comma between them would make one initialiser too many.
const char* const kExpected[52] = {
    u8"Rozkaz nierozpoznany",
    u8"Nie zainicjalizowany zegar RTC",
    u8"Błąd bajtu kontrolnego",
    u8"Zła ilość parametrów",
    u8"Błąd danych",
    u8"Błąd wykonania (zapisu) do zegara RTC lub błąd odczytu zegara RTC",
    u8"Błąd odczytu totalizerów, błąd operacji z kasą fiskalną",
    u8"Data wcześniejsza od daty ostatniego zapisu w pamięci fiskalnej",
    u8"Błąd operacji - niezerowe totalizery",
    u8"Błąd operacji I/O",
    kUndocumented,
    u8"Zła ilość wartości, błąd liczby lub zdefiniowanie tych samych stawek PTU",
    kUndocumented,
    u8"Próba fiskalizacji sfiskalizowanego urządzenia",
    u8"Próba przesłania do RAM nagłówka dla urządzenia sfiskalizowanego",
    u8"Błąd w dodatkowych liniach nagłówka",
    u8"Błędna nazwa",
    u8"Błędne oznaczenie ilości",
    u8"Błędne oznaczenie stawki PTU, także próba sprzedaży w stawce nieaktywnej",
    u8"Błąd wartości CENA",
    u8"Błąd wartości BRUTTO albo RABAT lub błąd niespełnienia warunku: ilość x cena = wartość, albo "
    u8"uwzględnienie rabatu prowadzi do ujemnego wyniku",
    u8"Sekwencja odebrana przez drukarkę przy wyłączonym trybie transakcji",
    u8"Błąd operacji STORNO lub błąd operacji z rabatem",
    u8"Błędna liczba rekordów paragonu",
    u8"Przepełnienie bufora drukarki",
    u8"Błędny kod terminala/kasjera, lub błędna treść dodatkowych linii",
    u8"Błąd kwoty WPLATA",
    u8"Błędna suma całkowita TOTAL lub błędna kwota RABAT",
    u8"Przepełnienie totalizera",
    u8"Żądanie pozytywnego zakończenia nieaktywnego trybu transakcji",
    u8"Błąd kwoty WPŁATA",
    u8"Nadmiar dodawania",
    u8"Wartość po odjęciu staje się ujemna (stan staje się zerowy!)",
    u8"Błąd napisu <zmiana> lub <kasjer> lub <numer> lub <kaucja>",
    u8"Błąd jednej z kwot lub pozostałych napisów",
    u8"Zerowy stan totalizerów",
    u8"Już istnieje zapis o tej dacie",
    u8"Operacja przerwana z klawiatury",
    u8"Błąd nazwy",
    u8"Błąd oznaczenia PTU",
    u8"Brak w pamięci RAM nagłówka lub wystąpienie błędu blokującego tryb fiskalny",
    u8"Błąd napisu <numer_kasy>",
    u8"Błąd napisu <numer_kasjera>",
    u8"Błąd napisu <numer_par>",
    u8"Błąd napisu <kontrahent>",
    u8"Błąd napisu <terminal>",
    u8"Błąd napisu <nazwa_karty>",
    u8"Błąd napisu <numer_karty>",
    u8"Błąd napisu <data_m>",
    u8"Błąd napisu <data_r>",
    u8"Błąd napisu <kod_autoryz>",
    u8"Błąd wartości <kwota>",
};

// Both buffers start as garbage, so that a text the call leaves unwritten shows.
struct Described {
  int result;
  std::string description;
  std::string second;
};

// Calls the library with both buffers sized by its own constants and returns copies, so that tests
// can compare strings without handling raw memory.
Described Describe(int number) {
  char description[zdf::kErrorDescriptionSize];
  char second[zdf::kLastErrorSize];
  std::memset(description, 'Z', sizeof description);
  std::memset(second, 'Z', sizeof second);
  // Keeps the garbage a terminated string: if the call wrote nothing, the conversion below would
  // otherwise read past the array.
  second[sizeof second - 1] = '\0';
  description[sizeof description - 1] = '\0';
  int result = DfErrorDescription(number, description, second);
  return {result, description, second};
}

TEST(ErrorDescription, EveryNumberHasItsPolishTextInWindows1250) {
  for (int number = 0; number < 52; ++number) {
    EXPECT_EQ(Hex(Describe(number).description), Hex(Cp1250(kExpected[number]))) << "number " << number;
  }
  // The test's own conversion, against bytes written out by hand.
  EXPECT_EQ(Hex(Describe(2).description), Hex("B\xB3\xB9" "d bajtu kontrolnego"));
  // The literals are split because a hex escape swallows every hex digit after it; unsplit, the c
  // of the next letters would become part of \xF1.
  EXPECT_EQ(Hex(Describe(29).description),
            Hex("\xAF\xB9" "danie pozytywnego zako\xF1" "czenia nieaktywnego trybu transakcji"));
  // 26 and 30 are different texts, the second with the letter Ł.
  EXPECT_EQ(Hex(Describe(26).description), Hex("B\xB3\xB9" "d kwoty WPLATA"));
  // The A of ATA is a hex digit too, hence the split after \xA3.
  EXPECT_EQ(Hex(Describe(30).description), Hex("B\xB3\xB9" "d kwoty WP\xA3" "ATA"));
}

TEST(ErrorDescription, TheLongestTextFillsItsBufferExactly) {
  // The 16 extra bytes act as a guard: filled with 0xEE beforehand, they show a write beyond the
  // announced buffer size.
  unsigned char area[zdf::kErrorDescriptionSize + 16];
  std::memset(area, 0xEE, sizeof area);
  char second[zdf::kLastErrorSize];
  ASSERT_EQ(DfErrorDescription(20, reinterpret_cast<char*>(area), second), 1);
  EXPECT_EQ(std::strlen(reinterpret_cast<char*>(area)), 141u);
  EXPECT_EQ(area[141], 0);
  for (std::size_t i = zdf::kErrorDescriptionSize; i < sizeof area; ++i) EXPECT_EQ(area[i], 0xEE) << i;
  // Goes through the whole low-byte range, so the 141-character limit also covers the numbers
  // without a text of their own.
  for (int number = 0; number < 256; ++number) {
    EXPECT_LE(Describe(number).description.size(), 141u) << number;
  }
}

TEST(ErrorDescription, OnlyTheLowByteOfTheNumberCounts) {
  struct Case {
    int number;
    const char* expected;
  };
  // The upper bytes are dropped, sign included: 263 is 256 + 7 and gives text 7, 0x133 ends in
  // 0x33 and gives text 51, and -1 ends in 0xFF, which has no text.
  const Case cases[] = {
      {10, kUndocumented},         {12, kUndocumented},         {52, kUndocumented},
      {128, kUndocumented},        {255, kUndocumented},        {-1, kUndocumented},
      {256, kExpected[0]},         {263, kExpected[7]},         {0x133, kExpected[51]},
      {0x7FFFFF14, kExpected[20]}, {static_cast<int>(0x80000009u), kExpected[9]},
  };
  for (const Case& c : cases) {
    Described d = Describe(c.number);
    EXPECT_EQ(d.result, 1);
    EXPECT_EQ(Hex(d.description), Hex(Cp1250(c.expected))) << "number " << c.number;
  }
}

// Depends on an untouched error state: a flag left in the default printer by an earlier failure
// would make the second text appear.
TEST(ErrorDescription, RightAfterLoadingTheSecondTextIsEmpty) {
  Described d = Describe(0);
  EXPECT_EQ(d.result, 1);
  EXPECT_EQ(d.description, "Rozkaz nierozpoznany");
  EXPECT_EQ(d.second, "");
  EXPECT_EQ(ThePrinter().Errors().Flags(), 0u);
  EXPECT_STREQ(ThePrinter().Errors().Text(), "");
}

TEST(ErrorDescription, TheSecondTextAppearsOnceAnErrorValueWasRecorded) {
  zdf::FiscalPrinter& p = ThePrinter();
  // A failed write records its text without a value: not shown.
  p.Errors().RecordError(0, "Probable Write Timeout: Total of 3 bytes sent");
  // The text is stored, but the flags are still 0, and these decide whether it is handed out.
  EXPECT_EQ(Describe(5).second, "");
  p.Errors().RecordError(0x40, "Error: ReadByte() . . .\nPossible timeout.");
  EXPECT_EQ(Describe(5).second, "Error: ReadByte() . . .\nPossible timeout.");
  // From now on the second text is whatever was written last, with or without a value.
  p.Errors().RecordErrorf(0, "%d: WSAGetLastError select", 10054);
  // Shown although this record had the value 0, because 0x40 from the previous one is still set.
  EXPECT_EQ(Describe(5).second, "10054: WSAGetLastError select");
  // Asking changes nothing.
  EXPECT_EQ(p.Errors().Flags(), 0x40u);
  // Reading the description neither clears nor consumes the error, so it can be asked for
  // repeatedly.
  EXPECT_STREQ(p.Errors().Text(), "10054: WSAGetLastError select");
}

TEST(ErrorDescription, AFullLastErrorFitsTheSecondBuffer) {
  // The value must not be 0, or the second buffer would stay empty and the cut to 255 characters
  // would go untested.
  ThePrinter().Errors().RecordError(0x100, std::string(400, 'e').c_str());
  unsigned char area[zdf::kLastErrorSize + 16];
  std::memset(area, 0xEE, sizeof area);
  char description[zdf::kErrorDescriptionSize];
  ASSERT_EQ(DfErrorDescription(1, description, reinterpret_cast<char*>(area)), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(area)), std::string(255, 'e'));
  for (std::size_t i = zdf::kLastErrorSize; i < sizeof area; ++i) EXPECT_EQ(area[i], 0xEE) << i;
}

TEST(ErrorDescription, AFailedOpenShowsThePortNumber) {
  // The device does not exist, so the open fails at once; the section number 9 is what returns as
  // COM9 in the text.
  zdf_test::TempConfigDir dir(zdf_test::DeviceSection(9, "/dev/zdf-no-such-device"));
  ASSERT_EQ(ThePrinter().GetLink().OpenPort(9), 0);
  EXPECT_EQ(Describe(0).second, "Error: OpenPort() failed\nTrying to open COM9: ");
}

TEST(ErrorDescription, AWriteFailureAfterAReadTimeOutReplacesItsText) {
  zdf_test::PtyPrinter printer;
  zdf_test::TempConfigDir dir{zdf_test::DeviceSection(5, printer.SlavePath())};
  zdf::FiscalPrinter& p = ThePrinter();
  ASSERT_EQ(p.GetLink().OpenPort(5), 1);
  // Shortens the read time-out, since the read below is meant to run into it: the printer has been
  // given nothing to send.
  ASSERT_EQ(DfSetRTimeouts(100, 0), 1);
  std::uint8_t byte;
  ASSERT_EQ(p.GetLink().ReadByte(&byte), 0);
  EXPECT_EQ(Describe(0).second, "Error: ReadByte() . . .\nPossible timeout.");
  // The printer holds the line with XOFF, so the next write runs out of time.
  printer.Send("\x13");
  // Gives the terminal time to act on the XOFF; a write started too early could still go through.
  usleep(100000);
  std::string block(64, 'B');
  ASSERT_EQ(p.GetLink().WriteBlock(block.data(), static_cast<std::uint32_t>(block.size())), 0);
  // Tests only the beginning of the text, because the number of bytes sent before the time-out is
  // not fixed.
  EXPECT_EQ(Describe(0).second.rfind("Probable Write Timeout: Total of ", 0), 0u) << Describe(0).second;
  // Still only the value from the read: the failed write replaced the text but added no flag.
  EXPECT_EQ(p.Errors().Flags(), 0x40u);
  p.GetLink().Close();
}

// The recording rule that every failure of the library goes through.
TEST(ErrorState, ValuesAccumulateAndEachTextReplacesTheLast) {
  zdf::FiscalPrinter& p = ThePrinter();
  struct Step {
    std::uint32_t value;
    const char* text;
    std::uint32_t flags;
  };
  // Values are combined with OR: 0x20 and 0x40 make 0x60, a repeated 0x20 changes nothing, and
  // 0x100 gives 0x160. After 0xFFFF, smaller values leave no trace. The last step shows that an
  // empty text replaces the old one while the flags stay.
  const Step steps[] = {
      {0x20, "Error: OpenPort() failed\nTrying to open COM3: ", 0x20},
      {0x40, "Error: ReadByte() . . .\nPossible timeout.", 0x60},
      {0, "Write Error: <CE-8>", 0x60},
      {0x20, "again", 0x60},
      {0x100, "Error executing last command. . .", 0x160},
      {0xFFFF, "Error: SetCommState() failed!", 0xFFFF},
      {0x10, "Error: Invalid port handle", 0xFFFF},
      {0x200, "Cannot communicate with printer. . .", 0xFFFF},
      {0, "", 0xFFFF},
  };
  for (const Step& s : steps) {
    p.Errors().RecordError(s.value, s.text);
    EXPECT_EQ(p.Errors().Flags(), s.flags) << s.text;
    EXPECT_STREQ(p.Errors().Text(), s.text);
  }
  // The formatted variant follows the same rule; 0x10000 lies outside 0xFFFF and so raises the
  // flags to 0x1FFFF.
  p.Errors().RecordErrorf(0x10000, "Error: ReadByte() . . .\nError number: (%ld).", 5L);
  EXPECT_EQ(p.Errors().Flags(), 0x1FFFFu);
  EXPECT_STREQ(p.Errors().Text(), "Error: ReadByte() . . .\nError number: (5).");
}

TEST(ErrorState, ALongTextIsCutToFitLastError) {
  zdf::FiscalPrinter& p = ThePrinter();
  std::string longText(300, 'x');
  p.Errors().RecordError(0x40, longText.c_str());
  EXPECT_EQ(std::string(p.Errors().Text()), std::string(255, 'x'));
  // The formatted text is cut at the same 255 characters, so the closing exclamation mark is lost.
  p.Errors().RecordErrorf(0, "%s!", longText.c_str());
  EXPECT_EQ(std::string(p.Errors().Text()), std::string(255, 'x'));
  // The members after lastError are untouched.
  EXPECT_EQ(p.GetLink().StateFlags(), 0u);
  EXPECT_EQ(p.Errors().Flags(), 0x40u);
}

// The two unusable handles fail at different points. A null handle gets as far as the time-out
// query, which reports the failure; the invalid-port value is turned down beforehand with its own
// text.
TEST(ErrorState, SettingsOfAPortNotHeldCannotBeSavedOrRestored) {
  zdf::FiscalPrinter& p = ThePrinter();
  // Right after loading the handle is null, which no port call accepts.
  EXPECT_EQ(p.GetLink().Serial().SaveCommSettings(), 0);
  EXPECT_EQ(p.Errors().Flags(), 0xFFFFu);
  EXPECT_STREQ(p.Errors().Text(), "Error: GetCommTimeouts() failed!");
  zdf::TestAccess::SetHandle(p.GetLink().Serial(), zdf::kInvalidPort);
  EXPECT_EQ(p.GetLink().Serial().SaveCommSettings(), 0);
  EXPECT_STREQ(p.Errors().Text(), "Error: Invalid port handle");
  // Empties the text so that the message checked next can only come from the restore; the flags
  // keep their 0xFFFF.
  p.Errors().RecordError(0, "");
  EXPECT_EQ(p.GetLink().Serial().RestoreCommSettings(), 0);
  EXPECT_STREQ(p.Errors().Text(), "Error: Invalid port handle");
  EXPECT_EQ(p.Errors().Flags(), 0xFFFFu);
  // Puts back the null handle that the default printer had at the start, so later use of the
  // shared object does not meet the planted value.
  zdf::TestAccess::SetHandle(p.GetLink().Serial(), zdf::kNullPort);
}

}  // namespace
