// figures/readerKanji.h: what a reader of a given grade has not learnt yet:
// the kanji of a text above that grade (those taught in no grade too), each
// once, with its count and a reading. The reading is that of the word it
// stands in where it first occurs, when the word analyser reads the text,
// and else the dictionary's readings of the kanji alone.
#pragma once
#include "text/textForm.h"
#include "kanji/gradeTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {
struct InputFile;
}
namespace words {
class Model;
}

namespace figures {

/// One kanji above the reader's grade.
struct ReaderKanji {
  std::string Kanji;         // Shift-JIS
  int GradeCode = 0;         // 0-7
  std::uint64_t Count = 0;   // its occurrences
  long long Line = 0, Column = 0;  // where it first occurs (as the checker counts)
  std::string Word;          // UTF-8: the word it first stands in; "" for a dictionary reading
  std::string Reading;       // UTF-8: the word's reading in hiragana, or the dictionary's readings
  bool FromDictionary = true;
};

/// The kanji of the text above Grade (0 to 6), in the order they first
/// occur, judged by the table given; the readings from the word analyser
/// when Words is given, else from the dictionary. Errors of reading the
/// text, and 5 and 62 for a malformed one, are thrown on; the analyser's
/// errors too (words::AnalyserError).
std::vector<ReaderKanji> readerKanji(host::InputFile& Text, int Grade, const kanji::GradeTable& Table,
                                     const words::Model* Words,
                                     const text::ForeignCharacters* Foreign = nullptr);

/// Katakana in UTF-8 as hiragana: ア to ヶ become あ to ゖ, the rest stays.
std::string hiraganaOf(std::string_view Katakana);

/// How a grade code is named beside a kanji: "4年", "学年外", "第2水準".
const char* gradeCodeName(int GradeCode);

} // namespace figures
