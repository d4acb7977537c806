// figures/furigana.h: readings (furigana) for a reader of a given grade: the
// word analyser reads each line, and every word that holds a kanji above
// the grade gets its reading. The reading goes over the word's runs of kanji
// that hold such a kanji, each with its own part of the reading; okurigana
// and other kana stay outside (取り扱う for grade 2: 取《と》り扱《あつか》う;
// for grade 3: 取り扱《あつか》う). Where the reading cannot be split so, it
// goes over the whole word (｜三ヶ月《さんかげつ》).
#pragma once
#include "text/textForm.h"
#include "kanji/gradeTable.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace host {
struct InputFile;
struct OutputFile;
}
namespace words {
class Model;
class Tagger;
}

namespace figures {

/// One reading over a part of a line: the bytes From to To of the line
/// (Shift-JIS), and the reading in hiragana (UTF-8).
struct RubySpan {
  std::size_t From = 0, To = 0;
  std::string Reading;
  bool Marked = false;  // the notation needs ｜ before it: the base is not the run of kanji before 《
};

/// Finds the readings of the lines of one text, a line at a time.
class Furigana {
public:
  /// Readings for the kanji above Grade (0 to 6, grade codes 0 and 7 above
  /// every grade); with FirstOnly each word gets its reading where it first
  /// occurs in the text only.
  Furigana(const words::Model& Words, const kanji::GradeTable& Table, int Grade, bool FirstOnly,
           const text::ForeignCharacters* Foreign);
  ~Furigana();
  /// The readings of a line (Shift-JIS, no line end), in order. Continues:
  /// the line is a piece of a longer one, cut after a character that may be
  /// a kanji, so a reading at its start takes ｜.
  const std::vector<RubySpan>& line(std::string_view Line, bool Continues = false);
  /// Where the marks (｜, 《, 》) of the ruby that the last line already has
  /// start, in bytes, in order: the text's own readings, kept as they are,
  /// whose words get no reading of ours.
  const std::vector<std::size_t>& keptMarks() const;

private:
  struct Impl;
  std::unique_ptr<Impl> Own;
};

/// Writes the text to Out with the readings in Aozora Bunko's notation,
/// 漢字《かんじ》 and ｜ before a base that is not the run of kanji before 《;
/// every other byte as it is, but ｜, 《 and 》 of the text itself, which the
/// notation would read as its own, written as Aozora Bunko writes them
/// (※［＃縦線、1-1-35］, ※［＃始め二重山括弧、1-1-52］, ※［＃終わり二重山括弧、1-1-53］).
/// Errors of reading and writing are thrown on.
void writeRubyText(host::InputFile& Text, host::OutputFile& Out, Furigana& Readings);

} // namespace figures
