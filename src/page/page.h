// page/page.h: the report page of a text and the index of a class, as
// self-contained HTML (style and charts inline, no script, nothing fetched).
// The figures and findings shown are those of the summary and the checker,
// taken from the same code; the text is shown line by line with its kanji
// coloured by grade, its long sentences and style breaks marked.
//
// The folder page/: the HTML report page, its charts and the class index,
// with the one escape of text into markup.
#pragma once
#include "analysis/paragraphs.h"
#include "figures/check.h"
#include "figures/figures.h"
#include "figures/readerKanji.h"
#include "kanji/gradeTable.h"
#include "page/textLines.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace words {
class Model;
}
namespace text {
struct ForeignCharacters;
}
namespace host {
struct InputFile;
struct OutputFile;
}

namespace page {

struct PageOptions {
  std::optional<int> Grade;            // kanji of this grade and above in bold
  long long LongSentence = 100;        // sentences longer than this are marked
  std::vector<std::string> Keywords;   // each one gets a table in context (Shift-JIS)
  std::string Date;                    // the date and time the header shows
  std::string IndexLink;               // "" or the index of the class, for a link back
  figures::CheckOptions Check;         // the checker's rules in force, whose findings are marked
  std::optional<int> ReaderGrade;      // the kanji above this grade listed with their readings
  const words::Model* Words = nullptr; // the readings' analyser, when there is one
  const text::ForeignCharacters* Foreign = nullptr;  // the run's characters without a Shift-JIS form
};

/// Paragraphs in order, taken together in bands of a like number so that a
/// text of any length gives at most 2 x MaxBands of them: each band holds
/// PerBand paragraphs (the last one as many or fewer).
struct ParagraphBands {
  static constexpr std::size_t MaxBands = 200;
  struct Band {
    long long Sentences = 0;
    long long Characters = 0;
    long long Paragraphs = 0;
  };
  long long PerBand = 1;
  std::vector<Band> Bands;
};

/// Adds the next paragraph; when the bands are too many, each two become one.
void addParagraph(ParagraphBands& Shape, const analysis::ParagraphCount& Paragraph);

/// The checker's findings of a text by rule.
using FindingCounts = std::array<long long, figures::RuleCount>;

/// What the page of a text shows, gathered before anything is written: the
/// summary's figures, how many findings the checker makes, the paragraphs'
/// counts and how many sentences have each length. The findings themselves
/// are read again as the lines are written, by a checker already under way.
struct TextPage {
  figures::TextFigures Figures;
  FindingCounts Findings{};
  std::unique_ptr<FindingFeed> Marks;
  ParagraphBands Paragraphs;
  std::vector<long long> Lengths;  // sentences by their characters
  std::vector<figures::ReaderKanji> Reader;  // with a reader's grade: the kanji above it
};

/// A new reader of the text a page is made of, from its start: the page
/// reads the text in several threads at once, each with a reader of its own.
using Reopen = std::function<host::InputFile()>;

/// Reads the text for its page, from its start each time, the kanji by the
/// table given; the checker and the paragraphs' shape read it beside the
/// figures through readers from Again. The errors of reading it and those
/// of malformed text are thrown on.
TextPage readTextPage(host::InputFile& Text, const Reopen& Again, const PageOptions& Options,
                      const kanji::GradeTable& Table, std::span<const long long> Headings = {});

/// Writes the page of one text to Out: the header (Name, UTF-8, as the user
/// gave it), its figures, the charts, the text read once more line by line
/// with the checker's findings beside it, a table per keyword. Errors of
/// reading and writing are thrown on.
void writeTextPage(host::OutputFile& Out, host::InputFile& Text, const std::string& Name,
                   TextPage& Page, const PageOptions& Options, const kanji::GradeTable& Table);

/// One text of a class as the index lists it.
struct ClassEntry {
  std::string Name;                          // as given (UTF-8)
  std::string Page;                          // its page, relative to the index; "" when it failed
  std::optional<figures::TextFigures> Figures;
  std::string Error;                         // why it failed (UTF-8)
};

/// The index of a class: one row per text in the order given, with small
/// bars for the kanji rate, the average sentence length and the share of
/// polite sentences, each name linking to its page.
std::string classIndex(const std::vector<ClassEntry>& Entries, const PageOptions& Options);

/// The style sheet every page shares, print form included.
extern const char* const PageStyle;

} // namespace page
