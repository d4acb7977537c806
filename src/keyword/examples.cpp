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

// One keyword's example lines, straight into the file and on the screen.
class WrittenSection final : public ExampleSink {
public:
  WrittenSection(output::Echo& Echo, host::OutputFile& Out, std::string_view Keyword)
      : Echo(Echo), Out(Out), Keyword(Keyword) {}
  void take(const Example& Found) override {
    Line.clear();
    appendExampleLine(Line, Keyword, Found);
    writeLine(Out, Line);
    if (Echo.shows()) {
      Echo.text(" ");
      Echo.line(Line);
    }
    ++Occurrences;
  }
  long long Occurrences = 0;

private:
  output::Echo& Echo;
  host::OutputFile& Out;
  std::string_view Keyword;
  std::string Line;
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
static long long scanTarget(output::Echo& Echo, host::InputFile& Target,
                            host::OutputFile& Out, std::string_view Keyword, bool HalfWidth) {
  WrittenSection Section(Echo, Out, Keyword);
  scanExamples(Echo, Target, {Keyword}, HalfWidth, Section);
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

void listTypedKeyword(output::Echo& Echo, host::InputFile& Target, host::OutputFile& Out,
                      const std::string& TargetFile, std::string_view Keyword, bool HalfWidth) {
  writeHeader(Out, TargetFile, TypedHeaderRule);
  long long Occurrences = scanTarget(Echo, Target, Out, Keyword, HalfWidth);
  const std::string Summary[] = {rule(TypedSummaryRule), summaryLine(Keyword, Occurrences),
                                 rule(TypedSummaryRule)};
  for (const std::string& Line : Summary) {
    writeLine(Out, Line);
    Echo.line(Line);
  }
}

void listKeywordFile(output::Echo& Echo, host::InputFile& Target, host::InputFile& Keys,
                     host::OutputFile& Out, const std::string& TargetFile, bool HalfWidth) {
  writeHeader(Out, TargetFile, FileHeaderRule);
  if (Echo.shows()) {
    // On the screen each keyword has a pass of its own, its lines shown as
    // they are found.
    for (bool First = true; !host::atEnd(Keys); First = false) {
      if (!First)
        host::rewind(Target);
      // A keyword line is never cut, however long.
      const std::string Keyword =
          host::readTextLine(Keys, std::numeric_limits<std::size_t>::max());
      writeSectionStart(Echo, Out, Keyword);
      writeSectionSummary(Out, Keyword, scanTarget(Echo, Target, Out, Keyword, HalfWidth));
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
  scanExamples(Echo, Target, Keywords, HalfWidth, Sections);
  for (std::size_t K = 0; K < Keywords.size(); ++K) {
    if (K > 0) {
      writeSectionStart(Echo, Out, Keywords[K]);
      Sections.writeSection(K);
    }
    writeSectionSummary(Out, Keywords[K], Sections.occurrences(K));
  }
}

} // namespace keyword
