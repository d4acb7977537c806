// figures/check.h: the checker. Its rules (figures/rules.h) read the text's
// sentences as a reader sees them: a terminator inside 「」『』（）“” ends no
// sentence of the text around it, a quotation that stands alone as a line is
// one sentence of no style, and a sentence's style is that of its ending
// outside quotations with the final particles (ね, よ, か ...) set aside.
// Each finding stands at a line and a column (every character one column,
// a full-width one too), and is given as it is found.
#pragma once
#include "analysis/endings.h"
#include "text/textForm.h"
#include "figures/rules.h"
#include "kanji/gradeTable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace console {
struct InputFile;
}

namespace figures {

/// The style the checker holds the text to.
enum class StyleChoice { Auto, Plain, Polite };

/// What the checker looks for, and its limits.
struct CheckOptions {
  RuleSet Rules = defaultRules();
  long long MaxLength = 100;                 // length: sentences longer than this
  StyleChoice Style = StyleChoice::Auto;     // style: auto, the style of most sentences
  int MaxGrade = 6;                          // grade: kanji above this grade (0 to 6)
  long long MaxCommas = 3;                   // commas: 読点 in one sentence
  long long MaxKanjiRun = 6;                 // kanji-run: kanji in a row
  std::vector<std::string> KanjiRunAllow;    // kanji-run: words never counted (Shift-JIS)
  long long MaxSameEnding = 2;               // same-ending: sentences in a row
  // commas: tells whether the 読点 at a line and column stands between two
  // nouns of a list (名詞、名詞), which is not counted; asked in the order of
  // the text, once each, as the findings are made. None: every one counts.
  std::function<bool(long long Line, long long Column)> IsListComma;
};

/// A change that mends a finding: the characters from Column on the
/// finding's line, so many of them, are replaced by Replacement (Shift-JIS).
struct Fix {
  long long Column = 0;
  long long Characters = 0;
  std::string Replacement;
};

/// One thing the checker found. The fields past Rule are those of its rule;
/// a finding given to a FindingSink is reused for the next one, so a sink
/// that keeps it copies it.
struct Finding {
  long long Line = 0;
  long long Column = 0;
  RuleKind Rule = RuleKind::Length;
  long long Characters = 0;  // length: the sentence's characters; commas: its 読点;
                             // kanji-run: the kanji of the run; same-ending: the sentences
                             // in a row so far; halfwidth-kana: the run's characters;
                             // mixed-marks: the uses of this mark in the text;
                             // a word rule: the phrase's characters
  long long Limit = 0;       // length, commas, kanji-run, same-ending: the limit;
                             // grade: the highest grade allowed; mixed-marks: the uses
                             // of the other mark
  int Ending = 0;            // style, same-ending: the category of the ending
  analysis::Style Expected = analysis::Style::Other;  // style: the style the text keeps
  bool StyleGiven = false;   // style: the style was chosen, not found
  std::string Text;          // grade: the kanji; kanji-run, halfwidth-kana: the run;
                             // brackets: the bracket; mixed-marks: the mark (Shift-JIS)
  std::string Other;         // mixed-marks: the mark the text uses more; brackets: the
                             // bracket that would pair it
  int GradeCode = 0;         // grade: the kanji's grade code
  std::string Note;          // a word rule: its message (UTF-8)
  bool Fixable = false;      // Mend holds a fix
  Fix Mend;
};

/// Takes the findings as the checker gives them, in order of line and
/// column (at one place, in the order of RuleKind).
class FindingSink {
public:
  virtual ~FindingSink() = default;
  virtual void take(const Finding& Found) = 0;
};

/// For a reader of a given grade: passes the findings on to Out, but each
/// kanji of the grade rule only where it first occurs (since the last
/// startText).
class FirstOfEachKanji final : public FindingSink {
public:
  explicit FirstOfEachKanji(FindingSink& Out) : Out(Out) {}
  void startText() { Seen.clear(); }
  void take(const Finding& Found) override;

private:
  FindingSink& Out;
  std::set<std::string> Seen;
};

/// Checks the text and gives its findings to Out, the kanji judged by the
/// table given. The text is read twice: the style it keeps, the marks it
/// uses more and its errors are known only at its end, and nothing is given
/// for a text that has one of those errors (62 for a lead byte that ends the
/// text, 5 for a lead byte whose next byte cannot be its trail). Headings
/// lists the lines (in order) that are headings: a heading is no sentence
/// of the text for period and same-ending, and breaks a run of endings.
void checkText(host::InputFile& Text, const CheckOptions& Options, const kanji::GradeTable& Table,
               FindingSink& Out, std::span<const long long> Headings = {});
/// The findings of pieces of a text, which a check in pieces walks on
/// threads of their own: take is called for a batch of pieces' findings, in
/// order, on one thread; give then hands them on, the batches in the order
/// of the text, one at a time but on any of the check's threads. After give
/// the object takes the findings of another batch.
class PieceFindings : public FindingSink {
public:
  virtual void give() = 0;
};

/// The pieces a check in pieces cuts: the seams at which a walk joins what
/// it found before (a piece's findings of the grade rule can be ten times its
/// bytes, so a piece is small; a thread takes many of them at once).
inline constexpr std::size_t CheckPieceBytes = 16 * 1024;

/// Checks the text as checkText does, a text without headings, whose
/// Options ask no IsListComma, cut into pieces of whole lines of about
/// Bytes bytes, walked on up to Threads threads. Make gives the objects that
/// take the pieces' findings; the findings and their order are those of
/// checkText for any number of threads and any size of piece.
void checkTextInPieces(host::InputFile& Text, const CheckOptions& Options, const kanji::GradeTable& Table,
                       const std::function<std::unique_ptr<PieceFindings>()>& Make, int Threads,
                       std::size_t Bytes = CheckPieceBytes);
/// The same findings, gathered.
std::vector<Finding> checkText(host::InputFile& Text, const CheckOptions& Options,
                               const kanji::GradeTable& Table, std::span<const long long> Headings = {});

/// Appends the finding as the checker words it, in UTF-8, to Out:
/// 文が長すぎます（134文字、上限100文字）, 読点が4つあります（上限3つ）. A
/// character without a Shift-JIS form is shown as itself through the table
/// of the run that read it.
void appendFindingMessage(std::string& Out, const Finding& Found,
                          const text::ForeignCharacters* Foreign = nullptr);
std::string findingMessage(const Finding& Found, const text::ForeignCharacters* Foreign = nullptr);
/// A text of a finding (Text, Other, a fix's replacement) in UTF-8.
std::string findingText(std::string_view Sjis, const text::ForeignCharacters* Foreign = nullptr);

/// The plain and polite sentences of a text as the checker reads them, and
/// the style of the first of them; the summary's and the page's style
/// figures. Errors as for checkText. Threads above 1 walks pieces of the
/// text on so many threads, with the same counts.
struct StyleCounts {
  std::uint64_t Plain = 0, Polite = 0;
  analysis::Style First = analysis::Style::Other;
};
StyleCounts countReaderStyles(host::InputFile& Text, int Threads = 1);

struct Walker;
/// The same counts, of a text whose lines are given one by one as
/// readTextLine gives them, EndsText for a line after which the reader met
/// the text's end; finish raises the errors as countReaderStyles does.
class StyleTally {
public:
  StyleTally();
  ~StyleTally();
  void line(std::string_view Line, bool EndsText);
  StyleCounts finish();

private:
  std::unique_ptr<Walker> W;
  long long Number = 0;
};

} // namespace figures
