// figures/figures.h: the figures of a whole text and the findings of the
// checker, computed by the analyses' own readers and rules, for the
// command line's summary and check and for any other front end. Nothing here
// formats: texts stay Shift-JIS, averages and rates are whole hundredths.
#pragma once
#include "analysis/endings.h"
#include "analysis/paragraphs.h"
#include "console/textForm.h"
#include "kanji/usageReport.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace console {
struct InputFile;
}

namespace figures {

/// What the summary counts beyond the fixed figures.
struct SummaryOptions {
  long long LongSentence = 100;  // sentences longer than this many characters are counted
  std::optional<int> Grade;      // the kanji of this grade code and above are counted
  std::vector<std::string> Keywords;  // each one's occurrences are counted (Shift-JIS)
};

/// The figures of one text. Paragraphs, sentences and characters are those
/// of the paragraph and sentence-length reports, over every line (no
/// paragraph limit); the endings those of the sentence-ending report; the
/// kanji those of the usage-rate report.
struct TextFigures {
  console::TextForm Form;  // the encoding and line ends the text was read in
  long long Paragraphs = 0;
  long long Unindented = 0;
  long long Sentences = 0;
  long long Characters = 0;
  analysis::SentenceSpan Longest;  // Characters 0 when the text has no sentence
  long long LongSentences = 0;     // longer than SummaryOptions::LongSentence
  analysis::EndingCounts Endings{};
  std::uint64_t Plain = 0, Polite = 0;
  kanji::UsageCounts Kanji;
  kanji::KanjiSet GradeKanji;         // the kanji of SummaryOptions::Grade and above met
  std::uint64_t GradeOccurrences = 0;  // their occurrences
  std::vector<long long> KeywordCounts;  // in the order of SummaryOptions::Keywords
};

/// The names of a text's encoding and line ends as the summary gives them:
/// "Shift-JIS", "UTF-8", "UTF-16LE", "UTF-16BE"; "CR LF" or "LF".
const char* encodingName(const console::TextForm& Form);
const char* lineEndsName(const console::TextForm& Form);

/// True when a grade code lies at or above a grade: codes 1 to 6 from that
/// grade on, and 0 (taught in no grade) and 7 (level 2) above every grade.
bool isAtOrAbove(int GradeCode, int Grade);

/// Reads the text once per analysis, from its start each time, and gathers
/// its figures, the kanji by the table given. The errors of reading and the
/// malformed text errors of the analyses (5, 62) are thrown on.
TextFigures textFigures(console::InputFile& Text, const SummaryOptions& Options,
                        const kanji::GradeTable& Table);

/// The figures of several texts added up; the longest sentence is the
/// longest of all (its line is that of its own text), the grade kanji are
/// those met in any text.
void addFigures(TextFigures& Total, const TextFigures& One);

/// Average characters per sentence, in hundredths, cut as the sentence-length
/// report cuts it; nullopt without a sentence.
std::optional<long long> averageHundredths(long long Characters, long long Sentences);
/// The kanji rate of the usage-rate report in hundredths of a percent;
/// nullopt without a counted character.
std::optional<long long> kanjiRateHundredths(const kanji::UsageCounts& Counts);
/// The sum of the kanji of every grade code.
std::uint64_t kanjiTotal(const kanji::UsageCounts& Counts);
/// The verdict on the style of a text (a tie settles on plain).
analysis::StyleVerdict verdictOf(const TextFigures& Figures);

/// What the checker looks for.
enum class StyleChoice { Auto, Plain, Polite };
struct CheckOptions {
  std::optional<long long> MaxLength = 100;  // sentences longer than this; nullopt: none
  std::optional<StyleChoice> Style = StyleChoice::Auto;  // nullopt: no style check
  std::optional<int> MaxGrade;  // kanji above this grade; nullopt: none
};

enum class RuleKind { Length, Style, Grade };

/// One thing the checker found, at a 1-based line and column (every
/// character one column, a full-width one too).
struct Finding {
  long long Line = 0;
  long long Column = 0;
  RuleKind Rule = RuleKind::Length;
  long long Characters = 0;  // Length: the sentence's characters
  long long Limit = 0;       // Length: the limit; Grade: the highest grade allowed
  int Ending = 0;            // Style: the category of the ending
  analysis::Style Expected = analysis::Style::Other;  // Style: the style the text keeps
  bool StyleGiven = false;   // Style: the style was chosen, not found
  std::string Kanji;         // Grade: the kanji (Shift-JIS)
  int GradeCode = 0;         // Grade: its grade code
};

/// Checks the target text and gives its findings in order of line and
/// column (at one place, in the order long sentence, style, kanji), the
/// kanji judged by the table given. Lines are those of the paragraph report
/// (a line longer than MaxLineBytes is checked in pieces); a sentence stands
/// where its first counted character does, a style break where its ending
/// begins. Errors as for textFigures: 62 for a lead byte that ends the text,
/// 5 for a lead byte whose next byte cannot be its trail, whatever is checked.
std::vector<Finding> checkText(console::InputFile& Text, const CheckOptions& Options,
                               const kanji::GradeTable& Table);
/// The same findings in the same order, each given to Take as it is found,
/// so that memory does not grow with the findings of a long text. The text
/// is read twice: the style it keeps and its errors are known only at its
/// end, and nothing is given for a text that has one of those errors.
void checkText(console::InputFile& Text, const CheckOptions& Options, const kanji::GradeTable& Table,
               const std::function<void(const Finding&)>& Take);

/// The finding as the checker words it, in UTF-8:
/// 文が長すぎます（134文字、上限100文字）. A kanji without a Shift-JIS form
/// is shown as itself through the table of the run that read it.
std::string findingMessage(const Finding& Found, const console::ForeignCharacters* Foreign = nullptr);
/// The kanji of a Grade finding in UTF-8, as findingMessage shows it.
std::string findingKanji(const Finding& Found, const console::ForeignCharacters* Foreign = nullptr);
/// The name of a finding's rule: "length", "style" or "grade".
const char* ruleName(RuleKind Rule);

} // namespace figures
