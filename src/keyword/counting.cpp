// keyword/counting.cpp: the occurrence counts of menu items 1 and 2. A pass
// reads the target character by character through the match window; the
// tallies hold only the sentences that have occurrences, so memory grows with
// those, not with the text.
#include "keyword/counting.h"

#include "analysis/reading.h"
#include "console/echo.h"
#include "console/encoding.h"
#include "console/files.h"
#include "console/runTimeError.h"
#include "keyword/texts.h"
#include "output/report.h"
#include "text/sjis.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace keyword {

using console::sjisText;

namespace {

// The occurrences in one sentence; a tally lists only sentences that hold
// some, in ascending order.
struct SentenceCount {
  long long Sentence;
  long long Count;
};
using SentenceTally = std::vector<SentenceCount>;

// The last characters read, compared with the keyword after every one. It
// matches when the last K characters (K the keyword's character count),
// oldest first, equal the keyword byte for byte, that is when the last bytes
// equal the keyword and the first of them starts a character. (A keyword that
// ends in a lone lead byte therefore never matches: the text's character that
// begins with that byte would end past the window.) The bytes are kept in a
// ring, so a step stores a byte or two and compares only when the last byte
// is the keyword's.
struct MatchWindow {
  std::string Keyword;
  std::vector<unsigned char> Bytes;    // the last bytes read, a ring of 2^n >= Keyword.size()
  std::vector<unsigned char> Starts;   // 1 where a character starts, in step with Bytes
  std::size_t Mask = 0;                // ring size - 1
  unsigned long long Read = 0;         // bytes read so far
};

} // namespace

// An empty window for the keyword.
static void resetWindow(MatchWindow& Window, std::string_view Keyword) {
  Window.Keyword.assign(Keyword);
  std::size_t Size = 1;
  while (Size < Keyword.size())
    Size *= 2;
  Window.Bytes.assign(Size, 0);
  Window.Starts.assign(Size, 0);
  Window.Mask = Size - 1;
  Window.Read = 0;
}

// Appends one character of one or two bytes; true when the window then
// equals the keyword. Inline in the counting loop, which it dominates.
static inline bool pushCharacter(MatchWindow& Window, const unsigned char* Character,
                                 std::size_t Length) {
  // Locals, since a byte store could alias any member as far as the compiler knows.
  unsigned char* const Bytes = Window.Bytes.data();
  unsigned char* const Starts = Window.Starts.data();
  const std::size_t Mask = Window.Mask;
  unsigned long long Read = Window.Read;
  Bytes[Read & Mask] = Character[0];
  Starts[Read & Mask] = 1;
  ++Read;
  if (Length == 2) {
    Bytes[Read & Mask] = Character[1];
    Starts[Read & Mask] = 0;
    ++Read;
  }
  Window.Read = Read;
  const std::string_view Keyword = Window.Keyword;
  if (Keyword.empty() || Character[Length - 1] != static_cast<unsigned char>(Keyword.back()) ||
      Read < Keyword.size())
    return false;
  const std::size_t From = (Read - Keyword.size()) & Mask;
  if (!Starts[From])
    return false; // the bytes would begin inside a character
  const std::size_t First = std::min(Keyword.size(), Mask + 1 - From);
  return std::memcmp(Bytes + From, Keyword.data(), First) == 0 &&
         std::memcmp(Bytes, Keyword.data() + First, Keyword.size() - First) == 0;
}

// Reads the open target to its end, tallying the keyword sentence by
// sentence. Shows a line for every occurrence and, when ShowSentences, every
// new sentence number. Error 62 for a lead byte that ends the text.
static void countOccurrences(console::Echo& Echo, console::InputFile& Target,
                             std::string_view Keyword, bool ShowSentences, SentenceTally& Tally) {
  const std::string SentencePrefix = sjisText("第"), SentenceMiddle = sjisText("文に「"),
                    FoundSuffix = sjisText("」がありました．");
  MatchWindow Window;
  resetWindow(Window, Keyword);
  long long Sentence = 1;
  unsigned UntilPoll = analysis::BreakPollInterval;
  for (int Code; (Code = analysis::readCharacter(Target)) >= 0;) {
    unsigned char Character[2] = {static_cast<unsigned char>(Code), 0};
    std::size_t Length = 1;
    if (Code >= 0x100) {
      Character[0] = static_cast<unsigned char>(Code >> 8);
      Character[1] = static_cast<unsigned char>(Code);
      Length = 2;
      // Counted before the comparison: a keyword ending in a terminator
      // belongs to the sentence that follows.
      if (analysis::isTerminatorPair(Character[0], Character[1])) {
        ++Sentence;
        if (ShowSentences) {
          Echo.number(static_cast<double>(Sentence));
          Echo.line("");
        }
      }
    }
    if (pushCharacter(Window, Character, Length)) {
      Echo.text(SentencePrefix);
      Echo.number(static_cast<double>(Sentence));
      Echo.text(SentenceMiddle);
      Echo.text(Keyword);
      Echo.line(FoundSuffix);
      if (!Tally.empty() && Tally.back().Sentence == Sentence)
        ++Tally.back().Count;
      else
        Tally.push_back({Sentence, 1});
    }
    if (--UntilPoll == 0) {
      UntilPoll = analysis::BreakPollInterval;
      Echo.pollBreak();
    }
  }
}


static bool isBlankAt(std::string_view Line, std::size_t Pos, std::size_t Length) {
  return Length == 1 ? Line[Pos] == ' ' : Line.substr(Pos, 2) == FullWidthBlank;
}

std::vector<std::string> keywordItems(std::string_view Line) {
  std::vector<std::string> Items;
  std::size_t Pos = 0;
  for (;;) {
    while (Pos < Line.size()) {
      std::size_t Length = text::charLength(Line, Pos);
      if (!isBlankAt(Line, Pos, Length) && Line[Pos] != '\t')
        break;
      Pos += Length;
    }
    if (Pos < Line.size() && Line[Pos] == '"') {
      std::size_t Start = ++Pos;
      while (Pos < Line.size() && Line[Pos] != '"')
        Pos += text::charLength(Line, Pos);
      Items.emplace_back(Line.substr(Start, Pos - Start));
      // Whatever stands between the closing quote and the next comma is dropped.
      while (Pos < Line.size() && Line[Pos] != ',')
        Pos += text::charLength(Line, Pos);
    } else {
      std::size_t Start = Pos, End = Pos;
      while (Pos < Line.size() && Line[Pos] != ',') {
        std::size_t Length = text::charLength(Line, Pos);
        Pos += Length;
        if (!isBlankAt(Line, Pos - Length, Length))
          End = Pos;
      }
      Items.emplace_back(Line.substr(Start, End - Start));
    }
    if (Pos == Line.size())
      return Items;
    ++Pos; // past the comma: another item follows, an empty one at the line end
  }
}

static std::string titleLine(std::string_view Keyword) {
  static const std::string Open = sjisText("「"), Close = sjisText("」は，");
  std::string Line = Open;
  Line += Keyword;
  Line += Close;
  return Line;
}

static std::string sentenceLine(const SentenceCount& Entry) {
  static const std::string Middle = sjisText("番目の文に");
  std::string Line = "    " + text::numberText(static_cast<double>(Entry.Sentence));
  Line += Middle;
  Line += text::numberText(static_cast<double>(Entry.Count));
  Line += countSuffix();
  return Line;
}

static std::string totalLine(long long Total) {
  std::string Line = sjisText("全部で");
  Line += text::numberText(static_cast<double>(Total));
  Line += countSuffix();
  return Line;
}

void reportTypedKeyword(console::Echo& Echo, output::ReportBuffer& Report,
                        console::InputFile& Target, std::string_view Keyword) {
  Echo.text(Keyword);
  Echo.line(searchingSuffix());
  SentenceTally Tally;
  countOccurrences(Echo, Target, Keyword, false, Tally);

  int Index = 0;
  output::setLine(Report, Index++, titleLine(Keyword));
  long long Total = 0;
  for (const SentenceCount& Entry : Tally) {
    output::setLine(Report, Index++, sentenceLine(Entry));
    Total += Entry.Count;
  }
  output::setLine(Report, Index++, "    " + totalLine(Total));
  Report.ReportLineCount = Index;
}

// Writes a report line and shows it after "チェック　" and its index.
static void setCheckedLine(console::Echo& Echo, output::ReportBuffer& Report, int Index,
                           std::string Line) {
  static const std::string CheckPrefix = sjisText("チェック　");
  Echo.text(CheckPrefix);
  Echo.number(Index);
  Echo.line(Line);
  output::setLine(Report, Index, std::move(Line));
}

void reportKeywordFile(console::Echo& Echo, output::ReportBuffer& Report,
                       console::InputFile& Target, console::InputFile& Keys) {
  struct KeywordCount {
    std::string Keyword;
    SentenceTally Tally;
  };
  std::vector<KeywordCount> Keywords;

  while (!console::atEnd(Keys)) {
    for (std::string& Keyword : keywordItems(console::readTextLine(Keys))) {
      if (!Keywords.empty())
        console::rewind(Target);
      Keywords.push_back({std::move(Keyword), {}});
      KeywordCount& Entry = Keywords.back();
      Echo.number(static_cast<double>(Keywords.size()));
      Echo.text(Entry.Keyword);
      Echo.line(sjisText("を検索中"));
      countOccurrences(Echo, Target, Entry.Keyword, true, Entry.Tally);
    }
  }

  int Index = 0;
  long long Total = 0;
  for (const KeywordCount& Entry : Keywords) {
    if (Entry.Tally.empty()) {
      setCheckedLine(Echo, Report, Index++, titleLine(Entry.Keyword) + sjisText("ありませんでした。"));
      continue;
    }
    output::setLine(Report, Index++, titleLine(Entry.Keyword));
    for (const SentenceCount& Count : Entry.Tally) {
      setCheckedLine(Echo, Report, Index++, sentenceLine(Count));
      Total += Count.Count;
    }
  }
  setCheckedLine(Echo, Report, Index++, totalLine(Total));
  Report.ReportLineCount = Index;
  Echo.number(Index);
  Echo.line("");
}

} // namespace keyword
