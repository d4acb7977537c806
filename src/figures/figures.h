// figures/figures.h: the figures of a whole text, computed by the analyses'
// own readers, for the command line's summary, the page and any other front
// end (the checker is figures/check.h). Nothing here
// formats: texts stay Shift-JIS, averages and rates are whole hundredths.
//
// The folder figures/: the figures of whole texts and the checker's rules
// and findings, made from the analyses for every front end (the command
// line's summary and check, the page, the language server).
#pragma once
#include "analysis/endings.h"
#include "analysis/paragraphs.h"
#include "text/textForm.h"
#include "kanji/usageReport.h"

#include <cstdint>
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
  unsigned Threads = 1;  // threads that may read pieces of one long text at once
  std::uint64_t PieceBytes = 4 << 20;  // the least bytes of such a piece
};

/// The figures of one text. Paragraphs, sentences and characters are those
/// of the paragraph and sentence-length reports, over every line (no
/// paragraph limit); the endings those of the sentence-ending report; the
/// kanji those of the usage-rate report.
struct TextFigures {
  text::TextForm Form;  // the encoding and line ends the text was read in
  long long Paragraphs = 0;
  long long Unindented = 0;
  long long Sentences = 0;
  long long Characters = 0;
  analysis::SentenceSpan Longest;  // Characters 0 when the text has no sentence
  long long LongSentences = 0;     // longer than SummaryOptions::LongSentence
  analysis::EndingCounts Endings{};
  std::uint64_t Plain = 0, Polite = 0;
  kanji::UsageCounts Kanji;
  kanji::ScriptRuns Scripts;          // for the readability score
  kanji::KanjiSet GradeKanji;         // the kanji of SummaryOptions::Grade and above met
  std::uint64_t GradeOccurrences = 0;  // their occurrences
  std::vector<long long> KeywordCounts;  // in the order of SummaryOptions::Keywords
};

/// The most pieces of one text read at once, whatever SummaryOptions::Threads
/// says: each reading holds about a third of a megabyte.
inline constexpr unsigned MostPieces = 16;

/// The names of a text's encoding and line ends as the summary gives them:
/// "Shift-JIS", "UTF-8", "UTF-16LE", "UTF-16BE"; "CR LF" or "LF".
const char* encodingName(const text::TextForm& Form);
const char* lineEndsName(const text::TextForm& Form);

/// True when a grade code lies at or above a grade: codes 1 to 6 from that
/// grade on, and 0 (taught in no grade) and 7 (level 2) above every grade.
bool isAtOrAbove(int GradeCode, int Grade);

/// Reads the text from its start and gathers its figures, the kanji by the
/// table given: the paragraphs, endings, kanji, keywords and styles in one
/// reading; a long text read in pieces at once on up to
/// Options.Threads threads, with the same figures. The errors of reading and the
/// malformed text errors of the analyses (62 before 5) are thrown on.
TextFigures textFigures(host::InputFile& Text, const SummaryOptions& Options,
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

/// The readability score RS' of Tateisi, Ono and Yamada (1988), in its
/// simplified form, in hundredths rounded to the nearest: higher is easier,
/// 50 the mean of the authors' texts and 10 their deviation. From the mean
/// sentence length in characters less its 句点 and 読点 (ls), the mean runs of
/// letters, hiragana, kanji and katakana (la, lh, lc, lk; 0 for a script
/// that does not occur) and the 読点 per 句点 (cp):
/// RS' = -0.12 ls - 1.37 la + 7.4 lh - 23.18 lc - 5.4 lk - 4.67 cp + 115.79.
/// The 句点 are the sentences' terminators (。．？！), the 読点 、 and ，.
/// nullopt without a sentence.
std::optional<long long> readabilityHundredths(const TextFigures& Figures);

/// The share of the text's kanji that are taught by the end of grade 1 to
/// 6, in hundredths of a percent, cut; nullopt without kanji.
std::optional<long long> taughtByGradeHundredths(const kanji::UsageCounts& Counts, int Grade);
/// What a text's kanji need: the lowest grade by whose end at least 95 % of
/// its kanji (every occurrence counted) are taught, 1 to 6; BeyondGrades
/// when more than 5 % are taught in no grade (grade codes 0 and 7); nullopt
/// without kanji.
inline constexpr int BeyondGrades = 7;
std::optional<int> kanjiGrade95(const kanji::UsageCounts& Counts);

} // namespace figures
