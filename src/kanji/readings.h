// kanji/readings.h: the readings of the kanji as a dictionary gives them, for
// a reader who has not learnt a kanji yet and a text analysed without its
// words: KANJIDIC's first two on readings (katakana) and first two kun
// readings (hiragana, the okurigana in brackets), made into a table by
// scripts/grade-tables.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace kanji {

// The readings are held in the entry, not pointed at: a table of pointers
// would be relocated, page by page, at every start of the program.
struct KanjiReading {
  std::uint16_t Code;      // lead byte x 256 + trail byte (Shift-JIS)
  char Readings[62];       // UTF-8, ended by NUL: セイ・ショウ・い(きる)・い(かす)
};

/// Every kanji of JIS X 0208 that KANJIDIC gives readings, in order of code.
extern const std::array<KanjiReading, 6353> KanjiReadings;

/// The dictionary's readings of a kanji (its code as above), "" for one it
/// does not know.
std::string_view dictionaryReading(int Code);

} // namespace kanji
