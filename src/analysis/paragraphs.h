// analysis/paragraphs.h: the line-by-line reading of the target text, and the
// paragraph and sentence-length reports built on it. Every line is a
// paragraph; its sentences are the terminators it holds, its characters are
// all its characters but the uncounted ones, and it is indented when it
// starts with a full-width or a half-width space. A scan reads at most
// MaxParagraphs lines.
#pragma once
#include "analysis/reading.h"
#include "analysis/textBlocks.h"
#include "host/files.h"
#include "text/sjis.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace console {
struct Console;
}
namespace output {
class Echo;
}
namespace host {
struct InputFile;
}
namespace output {
struct ReportBuffer;
}

namespace analysis {

/// The most paragraphs a scan reads.
inline constexpr int MaxParagraphs = 300;

/// Characters that a paragraph's character count leaves out.
inline constexpr std::array<std::string_view, 4> UncountedCharacters = {
    " ", "\xDE", "\xDF", "\x81\x40"}; // space, ﾞ, ﾟ, full-width space
/// Characters that indent a paragraph when they open it.
inline constexpr std::array<std::string_view, 2> IndentCharacters = {"\x81\x40", " "};

struct ParagraphCount {
  long long Sentences = 0;  // terminators in the line
  long long Characters = 0; // characters but the uncounted ones
  bool Indented = false;    // the first character is an indent character
};

/// Where a sentence stands and how long it is: its line, the column of its
/// first counted character (1-based, every character of the line counting
/// one) and its counted characters, its terminator included.
struct SentenceSpan {
  long long Line = 0;
  long long Column = 0;
  long long Characters = 0;
};

/// Takes the sentences of a line as they end, in order.
struct SentenceTaker {
  virtual void sentence(const SentenceSpan& Span) = 0;

protected:
  ~SentenceTaker() = default;
};

/// The counts of a line, taken byte by byte as the line arrives, so that a
/// line of any length needs no room of its own. A sentence runs from the
/// first counted character after the line's start or the last terminator up
/// to and including the next terminator; what follows the last terminator
/// is no sentence. Pending holds a lead byte whose trail byte is still to
/// come; a lead byte still pending when the line ends is no character.
struct LineCounter {
  ParagraphCount Count;
  unsigned char Pending = 0;  // 0 never is a lead byte
  bool Started = false;       // the first character has been seen
  long long Column = 0;       // characters of the line so far
  SentenceSpan Current;       // the sentence under way (Column 0 before its first character)
  SentenceSpan Longest;       // the longest sentence ended in the line, the first of equals
  long long LongLimit = -1;   // sentences longer than this are counted when it is 0 or more
  long long LongSentences = 0;
  std::vector<SentenceSpan>* Long = nullptr;  // when set, takes every such sentence
  SentenceTaker* Each = nullptr;              // when set, is given every such sentence as it ends

  // The bytes of UncountedCharacters, IndentCharacters and the terminators
  // are tested here directly: a search of those sets for every character
  // halves the speed of a long line.
  void feed(unsigned char Byte) {
    if (Pending) {
      bool FullWidthSpace = Pending == 0x81 && Byte == 0x40;
      character(!FullWidthSpace, FullWidthSpace);
      if (isTerminatorPair(Pending, Byte)) {
        ++Count.Sentences;
        endSentence();
      }
      Pending = 0;
    } else if (text::isLeadByte(Byte)) {
      Pending = Byte;
    } else {
      character(Byte != 0x20 && Byte != 0xDE && Byte != 0xDF, Byte == 0x20);
    }
  }
  void character(bool Counted, bool Indent) {
    ++Column;
    if (!Started) {
      Started = true;
      Count.Indented = Indent;
    }
    if (!Counted) return;
    ++Count.Characters;
    if (Current.Column == 0) Current.Column = Column;
    ++Current.Characters;
  }
  void endSentence() {
    if (Current.Characters > Longest.Characters) Longest = Current;
    if (LongLimit >= 0 && Current.Characters > LongLimit) {
      ++LongSentences;
      if (Long) Long->push_back(Current);
      if (Each) Each->sentence(Current);
    }
    Current = {Current.Line, 0, 0};
  }
};

struct ParagraphScan {
  std::vector<ParagraphCount> Paragraphs; // paragraph k at index k - 1
  long long Unindented = 0;               // paragraphs without an indent
};

/// The counts of one line (without its line end). A lead byte that ends the
/// line is no character and is not examined.
ParagraphCount countParagraph(std::string_view Line);

/// Counts a whole line (its bytes without the line end, and no NUL among
/// them) into a counter that has been given none of it yet, as feeding it
/// byte by byte would, a block at a time.
void countLine(std::string_view Text, LineCounter& Line);

/// A text as it is read paragraph by paragraph, a chunk at a time through the
/// block scanner, with its echo.
struct ParagraphReader {
  ParagraphReader(host::InputFile& Text, output::Echo& Echo);
  /// The same for a reading that scans ride (TextBlocks::Rider): the blocks
  /// carry their masks of MoreWants too, and keep the look-back and
  /// look-ahead that the riders need.
  ParagraphReader(host::InputFile& Text, output::Echo& Echo, unsigned MoreWants,
                  std::size_t LookBack, std::size_t LookAhead);
  output::Echo& Echo;
  TextBlocks Blocks;
  std::size_t Pos = 0;                        // the next byte of Blocks.Bytes to read
  bool AfterReturn = false;                   // the last line ended at a CR: an LF next goes with it
  std::size_t UntilPoll = BreakPollInterval;  // bytes to read before the break key is looked for
  std::string Unshown;                        // the part of the line not yet shown
};

/// Reads the next line into a counter, echoing it; false, with nothing read,
/// at the end of the text. A line is never cut, however long: it is counted
/// and shown as it arrives, and counts as LineCounter counts it byte by byte.
/// Errors of reading are thrown on.
bool readParagraph(ParagraphReader& Reader, LineCounter& Line);

/// Reads the text line by line, at most MaxParagraphs lines, echoing each
/// line while it is read. Any length of line is read in flat memory. Shows
/// no notice; errors of reading are thrown on.
ParagraphScan readParagraphs(host::InputFile& Text, output::Echo& Echo);

/// The five lines of the too-many-paragraphs notice.
std::array<std::string, 5> tooManyParagraphsText(int Limit);
/// Average characters per sentence as report text: floor(100 x Characters /
/// Sentences) / 100 in whole numbers, so the cut never drifts; the text of
/// noAverageText when there is no sentence.
std::string averageText(long long Characters, long long Sentences);
/// What stands in place of an average when there is no sentence to divide by.
const std::string& noAverageText();

/// Fills the paragraph report: the count, one line per paragraph with its
/// sentences and characters, and the paragraphs without an indent.
void paragraphReport(const ParagraphScan& Scan, output::ReportBuffer& Report);
/// Fills the sentence-length report: the count, one average per paragraph
/// and the average of the whole text, taken from its totals.
void sentenceLengthReport(const ParagraphScan& Scan, output::ReportBuffer& Report);

} // namespace analysis
