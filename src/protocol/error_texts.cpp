// The Polish descriptions of the printer's error numbers.
//
// The texts are Windows-1250 and written as byte escapes, so that no editor or
// compiler can re-encode them.  A hex escape takes every hex digit after it,
// so a literal is split wherever a letter a-f or a digit follows one.
#include "protocol/error_texts.h"

namespace zdf {

namespace {

// Shared by the two unnamed numbers inside the table and by every number beyond its end, so all of
// them yield the same pointer. It stands before the table because the table's constant initialiser
// takes its address.
constexpr const char kUndocumented[] = "B\xB3\xB9" "d nieudokumentowany";

// Indexed by the printer's error number; 10 and 12 the printer never names.
constexpr const char* const kDescriptions[] = {
    /*  0 */ "Rozkaz nierozpoznany",
    /*  1 */ "Nie zainicjalizowany zegar RTC",
    /*  2 */ "B\xB3\xB9" "d bajtu kontrolnego",
    /*  3 */ "Z\xB3" "a ilo\x9C\xE6 parametr\xF3w",
    /*  4 */ "B\xB3\xB9" "d danych",
    /*  5 */ "B\xB3\xB9" "d wykonania (zapisu) do zegara RTC lub b\xB3\xB9" "d odczytu zegara RTC",
    /*  6 */ "B\xB3\xB9" "d odczytu totalizer\xF3w, b\xB3\xB9" "d operacji z kas\xB9 fiskaln\xB9",
    /*  7 */ "Data wcze\x9Cniejsza od daty ostatniego zapisu w pami\xEA" "ci fiskalnej",
    /*  8 */ "B\xB3\xB9" "d operacji - niezerowe totalizery",
    /*  9 */ "B\xB3\xB9" "d operacji I/O",
    /* 10 */ kUndocumented,
    /* 11 */ "Z\xB3" "a ilo\x9C\xE6 warto\x9C" "ci, b\xB3\xB9" "d liczby lub zdefiniowanie tych samych stawek PTU",
    /* 12 */ kUndocumented,
    /* 13 */ "Pr\xF3" "ba fiskalizacji sfiskalizowanego urz\xB9" "dzenia",
    /* 14 */ "Pr\xF3" "ba przes\xB3" "ania do RAM nag\xB3\xF3wka dla urz\xB9" "dzenia sfiskalizowanego",
    /* 15 */ "B\xB3\xB9" "d w dodatkowych liniach nag\xB3\xF3wka",
    /* 16 */ "B\xB3\xEA" "dna nazwa",
    /* 17 */ "B\xB3\xEA" "dne oznaczenie ilo\x9C" "ci",
    /* 18 */ "B\xB3\xEA" "dne oznaczenie stawki PTU, tak\xBF" "e pr\xF3" "ba sprzeda\xBFy w stawce nieaktywnej",
    /* 19 */ "B\xB3\xB9" "d warto\x9C" "ci CENA",
    /* 20 */ "B\xB3\xB9" "d warto\x9C" "ci BRUTTO albo RABAT lub b\xB3\xB9" "d niespe\xB3nienia warunku: "
             "ilo\x9C\xE6 x cena = warto\x9C\xE6, albo uwzgl\xEA" "dnienie rabatu prowadzi do ujemnego wyniku",
    /* 21 */ "Sekwencja odebrana przez drukark\xEA przy wy\xB3\xB9" "czonym trybie transakcji",
    /* 22 */ "B\xB3\xB9" "d operacji STORNO lub b\xB3\xB9" "d operacji z rabatem",
    /* 23 */ "B\xB3\xEA" "dna liczba rekord\xF3w paragonu",
    /* 24 */ "Przepe\xB3nienie bufora drukarki",
    /* 25 */ "B\xB3\xEA" "dny kod terminala/kasjera, lub b\xB3\xEA" "dna tre\x9C\xE6 dodatkowych linii",
    // 26 and 30 are two different texts: without and with the letter Ł.
    /* 26 */ "B\xB3\xB9" "d kwoty WPLATA",
    /* 27 */ "B\xB3\xEA" "dna suma ca\xB3kowita TOTAL lub b\xB3\xEA" "dna kwota RABAT",
    /* 28 */ "Przepe\xB3nienie totalizera",
    /* 29 */ "\xAF\xB9" "danie pozytywnego zako\xF1" "czenia nieaktywnego trybu transakcji",
    /* 30 */ "B\xB3\xB9" "d kwoty WP\xA3" "ATA",
    /* 31 */ "Nadmiar dodawania",
    /* 32 */ "Warto\x9C\xE6 po odj\xEA" "ciu staje si\xEA ujemna (stan staje si\xEA zerowy!)",
    /* 33 */ "B\xB3\xB9" "d napisu <zmiana> lub <kasjer> lub <numer> lub <kaucja>",
    /* 34 */ "B\xB3\xB9" "d jednej z kwot lub pozosta\xB3ych napis\xF3w",
    /* 35 */ "Zerowy stan totalizer\xF3w",
    /* 36 */ "Ju\xBF istnieje zapis o tej dacie",
    /* 37 */ "Operacja przerwana z klawiatury",
    /* 38 */ "B\xB3\xB9" "d nazwy",
    /* 39 */ "B\xB3\xB9" "d oznaczenia PTU",
    /* 40 */ "Brak w pami\xEA" "ci RAM nag\xB3\xF3wka lub wyst\xB9pienie b\xB3\xEA" "du blokuj\xB9" "cego "
             "tryb fiskalny",
    /* 41 */ "B\xB3\xB9" "d napisu <numer_kasy>",
    /* 42 */ "B\xB3\xB9" "d napisu <numer_kasjera>",
    /* 43 */ "B\xB3\xB9" "d napisu <numer_par>",
    /* 44 */ "B\xB3\xB9" "d napisu <kontrahent>",
    /* 45 */ "B\xB3\xB9" "d napisu <terminal>",
    /* 46 */ "B\xB3\xB9" "d napisu <nazwa_karty>",
    /* 47 */ "B\xB3\xB9" "d napisu <numer_karty>",
    /* 48 */ "B\xB3\xB9" "d napisu <data_m>",
    /* 49 */ "B\xB3\xB9" "d napisu <data_r>",
    /* 50 */ "B\xB3\xB9" "d napisu <kod_autoryz>",
    /* 51 */ "B\xB3\xB9" "d warto\x9C" "ci <kwota>",
};

// Taken from the table itself, so the bound used by the lookup cannot drift from the number of
// entries.
constexpr std::size_t kDescribedNumbers = sizeof kDescriptions / sizeof kDescriptions[0];
// An added or dropped entry stops the build here. Two swapped entries do not: the position alone
// decides which number a text belongs to, and the numbers beside the entries are only comments.
static_assert(kDescribedNumbers == 52, "the printer documents error numbers 0 to 51");

// A strlen that can run during compilation, which the static_asserts below need. It counts bytes
// without the terminating zero; each escaped Polish letter is one byte in Windows-1250, so
// kUndocumented counts 3 + 19 = 22.
constexpr std::size_t Length(const char* text) {
  std::size_t n = 0;
  while (text[n] != '\0') ++n;
  return n;
}

// Covers the entries for 10 and 12 too, and thereby kUndocumented, the one text that is also
// returned for numbers outside the table.
constexpr bool AllFit() {
  for (const char* text : kDescriptions) {
    // The + 1 is the terminating zero: with a size of 142, a text of 141 bytes passes and one of
    // 142 fails.
    if (Length(text) + 1 > kErrorDescriptionSize) return false;
  }
  return true;
}
static_assert(AllFit(), "every description fits the caller's description buffer");
// Equality, where AllFit only demands an upper bound, keeps the constant exact: shortening text 20
// breaks the build just as lengthening it does, until kErrorDescriptionSize is changed with it.
// Together the two checks prove that no other text is longer.
static_assert(Length(kDescriptions[20]) + 1 == kErrorDescriptionSize, "number 20 is the longest");

}  // namespace

// Returns a pointer to static storage, so the caller neither frees it nor has to copy it before
// the next call.
const char* DescribePrinterError(std::uint32_t errorNumber) {
  // Masking comes before the range check, so higher bits never matter: 0x104 becomes 4 and finds
  // that entry, while 0xFFFFFFFF becomes 255 and falls outside the table.
  const std::uint32_t number = errorNumber & 0xFFu;
  // Masked values 52 to 255 have no entry and take the fallback; the comparison is what keeps the
  // index inside the array.
  return number < kDescribedNumbers ? kDescriptions[number] : kUndocumented;
}

}  // namespace zdf
