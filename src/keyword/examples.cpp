// keyword/examples.cpp: the usage-example file: its header, its sections and
// their summaries, around the occurrences that the example scan gives.
#include "keyword/examples.h"

#include "host/clock.h"
#include "output/echo.h"
#include "text/encoding.h"
#include "host/files.h"
#include "host/scratchFile.h"
#include "keyword/exampleScan.h"
#include "keyword/texts.h"
#include "text/sjis.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace keyword {

using text::sjisText;

// Separators of the header and of the summary, for items 3 and 4.
static constexpr int TypedHeaderRule = 79, FileHeaderRule = 78;
static constexpr int TypedSummaryRule = 44, FileSummaryRule = 42;
// The characters of context on either side of an occurrence.
static constexpr std::size_t ContextChars = 15;

// Writes the last four digits of the number, right-aligned in four columns.
static void putFourColumns(char* To, long long Number) {
  // The digits themselves: numberText would give a number of eight digits or
  // more in exponent form, whose last four bytes ("E+07") are no digits of it.
  std::memset(To, ' ', 4);
  auto Rest = static_cast<unsigned long long>(Number);
  for (int I = 3; I >= 0; --I) {
    To[I] = static_cast<char>('0' + Rest % 10);
    Rest /= 10;
    if (Rest == 0)
      break;
  }
}

std::string fourColumnNumber(long long Number) {
  std::string Text(4, ' ');
  putFourColumns(Text.data(), Number);
  return Text;
}

static std::string rule(int Count) {
  return std::string(FullWidthBlank) + std::string(static_cast<std::size_t>(Count), '=') + " ";
}

static void writeHeader(host::OutputFile& Out, const std::string& TargetFile, int RuleLength) {
  std::string Title = "  " + TargetFile;
  Title += sjisText(" の検索  / ");
  Title += host::dateText() + " / " + host::timeText();
  Title += sjisText("（Rはﾚｺｰﾄﾞ、Bは文の数）");
  writeLine(Out, rule(RuleLength));
  writeLine(Out, Title);
  writeLine(Out, rule(RuleLength));
}

static std::string summaryLine(std::string_view Keyword, long long Occurrences) {
  std::string Line = sjisText("　「");
  Line += Keyword;
  Line += sjisText("」は全部で");
  Line += text::numberText(static_cast<double>(Occurrences));
  Line += ' '; // the count as printNumber writes it
  Line += countSuffix();
  return Line;
}

namespace {

// Appends the example line of an occurrence.
void appendExampleLine(std::string& Line, std::string_view Keyword, const Example& Found) {
  const std::size_t At = Line.size();
  Line.resize(At + 15 + Found.Before.size() + Keyword.size() + Found.After.size());
  char* To = Line.data() + At;
  const auto put = [&](std::string_view Bytes) {
    std::memcpy(To, Bytes.data(), Bytes.size());
    To += Bytes.size();
  };
  putFourColumns(To, Found.Record);
  To[4] = 'R';
  putFourColumns(To + 5, Found.Sentence);
  To += 9;
  put("B ");
  put(Found.Before);
  put("  ");
  put(Keyword);
  put("  ");
  put(Found.After);
}

// The key that orders a line: the context before the keyword read from its
// nearest character back, or the keyword and the context after it.
void appendSortKey(std::string& Key, ExampleOrder Order, std::string_view Keyword, const Example& Found) {
  if (Order == ExampleOrder::Right) {
    Key.append(Keyword);
    Key.append(Found.After);
    return;
  }
  const std::string_view Before = Found.Before;
  std::size_t Starts[32];  // fifteen characters, or one more byte each of a split pair
  std::size_t Count = 0;
  for (std::size_t At = 0; At < Before.size() && Count < std::size(Starts);
       At += text::isLeadByte(static_cast<unsigned char>(Before[At])) && At + 1 < Before.size() ? 2 : 1)
    Starts[Count++] = At;
  for (std::size_t I = Count; I-- > 0;)
    Key.append(Before.substr(Starts[I], (I + 1 < Count ? Starts[I + 1] : Before.size()) - Starts[I]));
}

// One keyword's example lines into the file and on the screen: straight
// away in the text's order, else held and sorted at the section's end.
class WrittenSection final : public ExampleSink {
public:
  WrittenSection(output::Echo& Echo, host::OutputFile& Out, std::string_view Keyword,
                 ExampleOrder Order = ExampleOrder::Position)
      : Echo(Echo), Out(Out), Keyword(Keyword), Order(Order) {}
  void take(const Example& Found) override { take(Found, Keyword); }
  // An occurrence whose characters are Found, not the keyword's.
  void take(const Example& Found, std::string_view Text) {
    ++Occurrences;
    if (Order == ExampleOrder::Position) {
      Line.clear();
      appendExampleLine(Line, Text, Found);
      write(Line);
      return;
    }
    Held.emplace_back();
    appendSortKey(Held.back().first, Order, Text, Found);
    appendExampleLine(Held.back().second, Text, Found);
  }
  // Writes the lines held, in their order.
  void finish() {
    std::stable_sort(Held.begin(), Held.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    for (const auto& Each : Held) write(Each.second);
    Held = {};
  }
  long long Occurrences = 0;

private:
  output::Echo& Echo;
  host::OutputFile& Out;
  std::string_view Keyword;
  ExampleOrder Order;
  std::string Line;
  std::vector<std::pair<std::string, std::string>> Held;  // sort key, line

  void write(std::string_view Text) {
    writeLine(Out, Text);
    if (Echo.shows()) {
      Echo.text(" ");
      Echo.line(Text);
    }
  }
};

// Every keyword of a one-pass listing: the first one's lines go straight
// into the file; the others' wait, each in memory up to its share of
// HeldBytes and then in pieces in one scratch file, until their section's turn.
class HeldSections final : public ExampleSink {
public:
  static constexpr std::size_t HeldBytes = 4 * 1024 * 1024;
  static constexpr std::size_t LeastShare = 4 * 1024;

  HeldSections(output::Echo& Echo, host::OutputFile& Out,
               const std::vector<std::string_view>& Keywords)
      : First(Echo, Out, Keywords.front()), Out(Out), Keywords(Keywords),
        Sections(Keywords.size()),
        Share(std::max(LeastShare, HeldBytes / Keywords.size())) {}

  void take(const Example& Found) override {
    if (Found.Keyword == 0) {
      First.take(Found);
      return;
    }
    Section& S = Sections[Found.Keyword];
    appendExampleLine(S.Held, Keywords[Found.Keyword], Found);
    S.Held += "\r\n";
    ++S.Occurrences;
    if (S.Held.size() >= Share) {
      if (Scratch.Fd < 0)
        Scratch = host::openScratch(Out);
      S.Spilled.push_back({host::appendScratch(Scratch, Out, S.Held), S.Held.size()});
      S.Held.clear();
    }
  }

  long long occurrences(std::size_t K) const {
    return K == 0 ? First.Occurrences : Sections[K].Occurrences;
  }

  // Writes the example lines of keyword K (not the first) into the file.
  void writeSection(std::size_t K) {
    Section& S = Sections[K];
    std::string Piece;
    for (const auto& [Offset, Size] : S.Spilled) {
      Piece.resize(Size);
      host::readScratch(Scratch, Out, Offset, Piece.data(), Size);
      writeText(Out, Piece);
    }
    writeText(Out, S.Held);
    S.Held = std::string();
    S.Spilled = {};
  }

private:
  struct Section {
    std::string Held;  // the lines, each with its CR LF, as writeLine takes them
    std::vector<std::pair<std::uint64_t, std::size_t>> Spilled;  // pieces in the scratch file
    long long Occurrences = 0;
  };
  WrittenSection First;
  host::OutputFile& Out;
  const std::vector<std::string_view>& Keywords;
  std::vector<Section> Sections;
  std::size_t Share;
  host::ScratchFile Scratch;
};

} // namespace

// Runs the line scan for one keyword over the open target from its start.
static long long scanTarget(output::Echo& Echo, host::InputFile& Target, host::OutputFile& Out,
                            std::string_view Keyword, bool HalfWidth, ExampleOrder Order) {
  WrittenSection Section(Echo, Out, Keyword, Order);
  scanExamples(Echo, Target, {Keyword}, HalfWidth, Section);
  Section.finish();
  return Section.Occurrences;
}

static void writeSectionStart(output::Echo& Echo, host::OutputFile& Out,
                              std::string_view Keyword) {
  writeText(Out, "/");
  writeText(Out, Keyword);
  writeText(Out, "/");
  writeLine(Out, searchingSuffix());
  Echo.text(Keyword);
  Echo.line(searchingSuffix());
}

static void writeSectionSummary(host::OutputFile& Out, std::string_view Keyword,
                                long long Occurrences) {
  writeLine(Out, rule(FileSummaryRule));
  writeLine(Out, summaryLine(Keyword, Occurrences));
  writeLine(Out, rule(FileSummaryRule));
}

static void writeTypedSummary(output::Echo& Echo, host::OutputFile& Out, std::string_view Keyword,
                              long long Occurrences) {
  const std::string Summary[] = {rule(TypedSummaryRule), summaryLine(Keyword, Occurrences),
                                 rule(TypedSummaryRule)};
  for (const std::string& Line : Summary) {
    writeLine(Out, Line);
    Echo.line(Line);
  }
}

void listTypedKeyword(output::Echo& Echo, host::InputFile& Target, host::OutputFile& Out,
                      const std::string& TargetFile, std::string_view Keyword, bool HalfWidth,
                      ExampleOrder Order) {
  writeHeader(Out, TargetFile, TypedHeaderRule);
  writeTypedSummary(Echo, Out, Keyword, scanTarget(Echo, Target, Out, Keyword, HalfWidth, Order));
}

// True for a line of blanks (half-width or full-width) and tabs only, or none.
static bool isBlankLine(std::string_view Line) {
  for (std::size_t Pos = 0; Pos < Line.size();) {
    if (Line[Pos] == ' ' || Line[Pos] == '\t')
      ++Pos;
    else if (Line.substr(Pos, FullWidthBlank.size()) == FullWidthBlank)
      Pos += FullWidthBlank.size();
    else
      return false;
  }
  return true;
}

// Gives a scan's occurrences on to Sink under the keyword's place among all
// the keywords, for a scan of some of them.
class PlacedSink final : public ExampleSink {
public:
  PlacedSink(ExampleSink& Sink, const std::vector<std::size_t>& Places) : Sink(Sink), Places(Places) {}
  void take(const Example& Found) override {
    Example Placed = Found;
    Placed.Keyword = Places[Found.Keyword];
    Sink.take(Placed);
  }

private:
  ExampleSink& Sink;
  const std::vector<std::size_t>& Places;
};

void listKeywordFile(output::Echo& Echo, host::InputFile& Target, host::InputFile& Keys,
                     host::OutputFile& Out, const std::string& TargetFile, bool HalfWidth,
                     ExampleOrder Order, bool BlankFindsNothing) {
  writeHeader(Out, TargetFile, FileHeaderRule);
  if (Echo.shows() || Order != ExampleOrder::Position) {
    // On the screen each keyword has a pass of its own, its lines shown as
    // they are found; sorted, each section's lines are held for its end.
    for (bool First = true; !host::atEnd(Keys); First = false) {
      if (!First)
        host::rewind(Target);
      // A keyword line is never cut, however long.
      const std::string Keyword =
          host::readTextLine(Keys, std::numeric_limits<std::size_t>::max());
      writeSectionStart(Echo, Out, Keyword);
      const bool Searched = !BlankFindsNothing || !isBlankLine(Keyword);
      writeSectionSummary(Out, Keyword, Searched ? scanTarget(Echo, Target, Out, Keyword, HalfWidth, Order) : 0);
    }
    return;
  }
  // Nothing is shown: one pass finds every keyword.
  std::vector<std::string> Lines;
  while (!host::atEnd(Keys))
    Lines.push_back(host::readTextLine(Keys, std::numeric_limits<std::size_t>::max()));
  if (Lines.empty())
    return;
  const std::vector<std::string_view> Keywords(Lines.begin(), Lines.end());
  HeldSections Sections(Echo, Out, Keywords);
  writeSectionStart(Echo, Out, Keywords.front());
  std::vector<std::string_view> Searched;
  std::vector<std::size_t> Places;  // of the keywords searched, among all
  for (std::size_t K = 0; K < Keywords.size(); ++K)
    if (!BlankFindsNothing || !isBlankLine(Keywords[K])) {
      Searched.push_back(Keywords[K]);
      Places.push_back(K);
    }
  PlacedSink Placed(Sections, Places);
  scanExamples(Echo, Target, Searched, HalfWidth, Placed);
  for (std::size_t K = 0; K < Keywords.size(); ++K) {
    if (K > 0) {
      writeSectionStart(Echo, Out, Keywords[K]);
      Sections.writeSection(K);
    }
    writeSectionSummary(Out, Keywords[K], Sections.occurrences(K));
  }
}

// The target read line by line up to each place, its sentence ends counted
// up to the place's first character.
struct PlacedListing::Impl {
  output::Echo& Echo;
  host::OutputFile& Out;
  host::InputFile& Target;
  bool HalfWidth;
  std::string Label;
  WrittenSection Section;
  std::string Line;                 // the line read last
  std::vector<std::size_t> Starts;  // its characters' first bytes, and its end
  long long Record = 0;             // its number
  std::size_t Counted = 0;          // its characters whose sentence ends are counted
  long long SentenceEnds = 0;
  std::string Before, After;

  Impl(output::Echo& Echo, host::InputFile& Target, host::OutputFile& Out, std::string_view Label,
       bool HalfWidth, ExampleOrder Order)
      : Echo(Echo), Out(Out), Target(Target), HalfWidth(HalfWidth), Label(Label),
        Section(Echo, Out, this->Label, Order) {}

  bool endsSentence(std::size_t Char) const {
    const std::string_view C = std::string_view(Line).substr(Starts[Char], Starts[Char + 1] - Starts[Char]);
    if (C.size() == 2)
      return C == "\x81\x42" || C == "\x81\x44" || C == "\x81\x48" || C == "\x81\x49";  // 。．？！
    return HalfWidth && C.size() == 1 && (C == "\xA1" || C == "." || C == "?" || C == "!");
  }
  void countUpTo(std::size_t Chars) {
    for (; Counted < Chars; ++Counted) SentenceEnds += endsSentence(Counted);
  }
  // Reads up to line Wanted; false when the text ends first.
  bool readTo(long long Wanted) {
    while (Record < Wanted) {
      if (Record > 0) countUpTo(Starts.size() - 1);
      if (host::atEnd(Target)) return false;
      Line = host::readTextLine(Target);
      ++Record;
      Starts.clear();
      for (std::size_t At = 0; At < Line.size();
           At += text::isLeadByte(static_cast<unsigned char>(Line[At])) && At + 1 < Line.size() ? 2 : 1)
        Starts.push_back(At);
      Starts.push_back(Line.size());
      Counted = 0;
    }
    return Record == Wanted;
  }
  std::string_view chars(std::size_t From, std::size_t To) const {
    return std::string_view(Line).substr(Starts[From], Starts[To] - Starts[From]);
  }
};

PlacedListing::PlacedListing(output::Echo& Echo, host::InputFile& Target, host::OutputFile& Out,
                             const std::string& TargetFile, std::string_view Label, bool HalfWidth,
                             ExampleOrder Order)
    : Own(std::make_unique<Impl>(Echo, Target, Out, Label, HalfWidth, Order)) {
  writeHeader(Out, TargetFile, TypedHeaderRule);
}

PlacedListing::~PlacedListing() = default;

void PlacedListing::take(const Place& At) {
  Impl& S = *Own;
  if (At.Record < S.Record || !S.readTo(At.Record)) return;
  const std::size_t Length = S.Starts.size() - 1;
  if (At.Column < 1 || static_cast<std::size_t>(At.Column) > Length) return;
  const std::size_t First = static_cast<std::size_t>(At.Column - 1);
  const std::size_t End = std::min(Length, First + static_cast<std::size_t>(std::max(At.Characters, 1LL)));
  // As the line scan counts: the sentence end at the first character is
  // counted before the occurrence.
  S.countUpTo(First + 1);
  Example Found;
  Found.Record = S.Record;
  Found.Sentence = 1 + S.SentenceEnds;
  const std::size_t From = First > ContextChars ? First - ContextChars : 0;
  S.Before.clear();
  for (std::size_t I = First - From; I < ContextChars; ++I) S.Before += FullWidthBlank;
  S.Before += S.chars(From, First);
  const std::size_t To = std::min(Length, End + ContextChars);
  S.After.assign(S.chars(End, To));
  for (std::size_t I = To - End; I < ContextChars; ++I) S.After += FullWidthBlank;
  Found.Before = S.Before;
  Found.After = S.After;
  S.Section.take(Found, S.chars(First, End));
}

void PlacedListing::finish() {
  Impl& S = *Own;
  S.Section.finish();
  writeTypedSummary(S.Echo, S.Out, S.Label, S.Section.Occurrences);
}

} // namespace keyword
