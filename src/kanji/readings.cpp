// kanji/readings.cpp: a kanji's readings looked up in the table of
// kanjiReadings.cpp, which is in order of code.
#include "kanji/readings.h"

#include <algorithm>

namespace kanji {

std::string_view dictionaryReading(int Code) {
  const auto* Found = std::lower_bound(
      KanjiReadings.begin(), KanjiReadings.end(), Code,
      [](const KanjiReading& Entry, int Wanted) { return Entry.Code < Wanted; });
  return Found != KanjiReadings.end() && Found->Code == Code ? Found->Readings : "";
}

} // namespace kanji
