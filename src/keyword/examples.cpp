// keyword/examples.cpp: the usage-example listing. Each line of the target is
// widened by the context margin and walked character by character, the
// starts of the last fifteen characters kept for the context before; the
// keyword is compared at every character that starts within the line. The
// buffers are kept from line to line, so a step allocates nothing.
#include "keyword/examples.h"

#include "analysis/reading.h"
#include "console/clock.h"
#include "console/console.h"
#include "console/echo.h"
#include "console/encoding.h"
#include "console/files.h"
#include "keyword/texts.h"
#include "text/sjis.h"

#include <cstring>
#include <limits>
#include <string>

namespace keyword {

using console::sjisText;

// Characters of context on either side of an occurrence, and the blanks that
// stand for them beyond the ends of the line.
static constexpr std::size_t ContextChars = 15;
static constexpr std::string_view ContextMargin =
    "\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40"
    "\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40"; // fifteen 　

// Separators of the header and of the summary, for items 3 and 4.
static constexpr int TypedHeaderRule = 79, FileHeaderRule = 78;
static constexpr int TypedSummaryRule = 44, FileSummaryRule = 42;

std::string fourColumnNumber(long long Number) {
  // The digits themselves: numberText would give a number of eight digits or
  // more in exponent form, whose last four bytes ("E+07") are no digits of it.
  std::string Text = "    " + std::to_string(Number);
  return Text.substr(Text.size() - 4);
}

static std::string rule(int Count) {
  return std::string(FullWidthBlank) + std::string(static_cast<std::size_t>(Count), '=') + " ";
}

static void writeHeader(console::OutputFile& Out, const std::string& TargetFile, int RuleLength) {
  std::string Title = "  " + TargetFile;
  Title += sjisText(" の検索  / ");
  Title += console::dateText() + " / " + console::timeText();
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

// True for the four full-width terminators, and with HalfWidth for "｡", ".",
// "?" and "!" as well.
static bool endsSentence(const ExampleScan& Scan, std::string_view Character) {
  if (Character.size() == 2)
    return analysis::isSentenceTerminator(Character);
  unsigned char Byte = static_cast<unsigned char>(Character[0]);
  return Scan.HalfWidth && (Byte == 0xA1 || Byte == '.' || Byte == '?' || Byte == '!');
}


// True when the K characters from Pos equal the keyword. Pos starts a
// character, so for a keyword of whole characters equal bytes mean equal
// characters; one that ends in a lone lead byte has no K characters of its
// bytes and matches nowhere, and the empty keyword matches everywhere.
static bool matchesAt(const ExampleScan& Scan, std::string_view Widened, std::size_t Pos) {
  const std::string_view Keyword = Scan.Keyword;
  if (Keyword.empty())
    return true;
  return Scan.Whole && Widened.size() - Pos >= Keyword.size() && Widened[Pos] == Keyword[0] &&
         std::memcmp(Widened.data() + Pos, Keyword.data(), Keyword.size()) == 0;
}

// Writes the example line of an occurrence to the file and on the screen.
static void writeExample(console::Echo& Echo, console::OutputFile& Out, ExampleScan& Scan,
                         const Example& Found) {
  std::string& Line = Scan.Example;
  Line.assign(fourColumnNumber(Found.Record));
  Line += 'R';
  Line += fourColumnNumber(Found.Sentence);
  Line += "B ";
  Line += Found.Before;
  Line += "  ";
  Line += Scan.Keyword;
  Line += "  ";
  Line += Found.After;
  writeLine(Out, Line);
  Echo.text(" ");
  Echo.line(Line);
}

// The occurrence at Pos of the widened line, whose context begins at Before.
static Example exampleAt(const ExampleScan& Scan, std::string_view Widened, std::size_t Before,
                         std::size_t Pos) {
  const std::size_t End = Pos + Scan.Keyword.size();
  std::size_t After = End;
  for (std::size_t I = 0; I < ContextChars && After < Widened.size(); ++I)
    After += text::charLength(Widened, After);
  return {Scan.Record, Scan.Sentence, Widened.substr(Before, Pos - Before),
          Widened.substr(End, After - End)};
}

ExampleScan startExampleScan(std::string_view Keyword, bool HalfWidth) {
  ExampleScan Scan;
  Scan.Keyword = Keyword;
  std::size_t Pos = 0;
  while (Pos < Keyword.size())
    Pos += text::isLeadByte(static_cast<unsigned char>(Keyword[Pos])) ? 2 : 1;
  Scan.Whole = Pos == Keyword.size();
  Scan.KeywordChars = text::charCount(Keyword);
  Scan.HalfWidth = HalfWidth;
  return Scan;
}

// True when the keyword could begin in the line and end in the margin of
// blanks after it: it ends in a full-width blank and its bytes before the
// blanks could end the line.
static bool mayRunIntoMargin(std::string_view Keyword, std::string_view Line) {
  std::size_t Own = Keyword.size();
  while (Own >= 2 && Keyword.substr(Own - 2, 2) == FullWidthBlank)
    Own -= 2;
  return Own < Keyword.size() && (Own == 0 || Line.find(Keyword.substr(0, Own)) != std::string_view::npos);
}

// The full-width terminators that begin a character within a line, through
// the block scanner (the line's characters are read from its first byte).
static long long terminatorsIn(ExampleScan& Scan, std::string_view Line) {
  const std::size_t Blocks = (Line.size() + text::ScanBlockBytes - 1) / text::ScanBlockBytes;
  // Whole blocks are read: the line is copied into a padded buffer.
  Scan.Padded.assign(Line);
  Scan.Padded.resize(Blocks * text::ScanBlockBytes, '\0');
  Scan.Masks.resize(Blocks);
  text::ScanCarry Carry;
  text::scanBlocks(text::activeScanKind(), reinterpret_cast<const unsigned char*>(Scan.Padded.data()),
                   Blocks, text::ScanTerminators, Carry, Scan.Masks.data());
  long long Count = 0;
  for (std::size_t B = 0; B < Blocks; ++B) {
    std::uint64_t Ends = Scan.Masks[B].Terminators;
    const std::size_t Left = Line.size() - B * text::ScanBlockBytes;
    if (Left < text::ScanBlockBytes)
      Ends &= (std::uint64_t{1} << Left) - 1;  // a trail byte past the line's end is the margin's
    Count += text::countBits(Ends);
  }
  return Count;
}

void scanExampleLine(console::Echo& Echo, ExampleScan& Scan, std::string_view Line,
                     std::vector<Example>& Found) {
  ++Scan.Record;
  // A line that does not hold the keyword's bytes anywhere holds no
  // occurrence: only its sentence ends are counted, a block at a time.
  const bool MayHold = Scan.Whole && (Line.find(Scan.Keyword) != std::string_view::npos ||
                                      mayRunIntoMargin(Scan.Keyword, Line));
  if (Scan.KeywordChars > 0 && !Scan.HalfWidth && !MayHold) {
    Scan.Sentence += terminatorsIn(Scan, Line);
    if (Scan.UntilPoll <= Line.size()) {
      Scan.UntilPoll = analysis::BreakPollInterval;
      Echo.pollBreak();
    } else {
      Scan.UntilPoll -= static_cast<unsigned>(Line.size());
    }
    return;
  }
  Scan.Widened.assign(ContextMargin);
  Scan.Widened += Line;
  Scan.Widened += ContextMargin;
  const std::string_view Widened = Scan.Widened;
  const std::size_t LineEnd = ContextMargin.size() + Line.size();

  // Where the fifteen characters before Pos start, the oldest at Oldest: at
  // first the margin's.
  std::size_t Before[ContextChars];
  for (std::size_t I = 0; I < ContextChars; ++I)
    Before[I] = I * FullWidthBlank.size();
  std::size_t Oldest = 0;

  for (std::size_t Pos = ContextMargin.size(); Pos < LineEnd;) {
    const std::size_t Length = text::charLength(Widened, Pos);
    // Counted before the comparison: an occurrence that begins with a
    // sentence end belongs to the sentence that follows.
    if (Scan.KeywordChars > 0 && endsSentence(Scan, Widened.substr(Pos, Length)))
      ++Scan.Sentence;
    if (matchesAt(Scan, Widened, Pos)) {
      Found.push_back(exampleAt(Scan, Widened, Before[Oldest], Pos));
      ++Scan.Occurrences;
    }
    Before[Oldest] = Pos;
    Oldest = Oldest + 1 == ContextChars ? 0 : Oldest + 1;
    Pos += Length;
    if (--Scan.UntilPoll == 0) {
      Scan.UntilPoll = analysis::BreakPollInterval;
      Echo.pollBreak();
    }
  }
}

// Runs the line scan over the whole open target.
static long long scanTarget(console::Echo& Echo, console::InputFile& Target,
                            console::OutputFile& Out, std::string_view Keyword, bool HalfWidth) {
  ExampleScan Scan = startExampleScan(Keyword, HalfWidth);
  std::vector<Example> Found;
  // A record is a whole line however long it is (a text with bare LF line
  // ends is one line), so its number and every occurrence in it stay right.
  while (!console::atEnd(Target)) {
    const std::string Line =
        console::readTextLine(Target, std::numeric_limits<std::size_t>::max());
    scanExampleLine(Echo, Scan, Line, Found);
    for (const Example& Each : Found)
      writeExample(Echo, Out, Scan, Each);
    Found.clear();
  }
  return Scan.Occurrences;
}

void writeTypedKeywordExamples(console::Console& C, const std::string& TargetFile,
                               std::string_view Keyword, const std::string& ExampleFile,
                               bool HalfWidth) {
  console::clearScreen(C);
  console::printText(C, Keyword);
  console::printLine(C, searchingSuffix());
  console::ScreenEcho Echo(C);
  console::copyText(C.Disk, TargetFile, ExampleFile, [&](auto& Target, auto& Out) {
    listTypedKeyword(Echo, Target, Out, TargetFile, Keyword, HalfWidth);
  });
}

void listTypedKeyword(console::Echo& Echo, console::InputFile& Target, console::OutputFile& Out,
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

void writeKeywordFileExamples(console::Console& C, const std::string& TargetFile,
                              const std::string& KeywordFile, const std::string& ExampleFile,
                              bool HalfWidth) {
  console::clearScreen(C);
  console::InputFile Keys = console::openInput(C.Disk, KeywordFile);
  console::ScreenEcho Echo(C);
  console::copyText(C.Disk, TargetFile, ExampleFile, [&](auto& Target, auto& Out) {
    listKeywordFile(Echo, Target, Keys, Out, TargetFile, HalfWidth);
  });
  console::closeFile(Keys);
}

void listKeywordFile(console::Echo& Echo, console::InputFile& Target, console::InputFile& Keys,
                     console::OutputFile& Out, const std::string& TargetFile, bool HalfWidth) {
  writeHeader(Out, TargetFile, FileHeaderRule);
  for (bool First = true; !console::atEnd(Keys); First = false) {
    if (!First)
      console::rewind(Target);
    // A keyword line is never cut, however long.
    const std::string Keyword = console::readTextLine(Keys, std::numeric_limits<std::size_t>::max());
    writeText(Out, "/");
    writeText(Out, Keyword);
    writeText(Out, "/");
    writeLine(Out, searchingSuffix());
    Echo.text(Keyword);
    Echo.line(searchingSuffix());
    long long Occurrences = scanTarget(Echo, Target, Out, Keyword, HalfWidth);
    writeLine(Out, rule(FileSummaryRule));
    writeLine(Out, summaryLine(Keyword, Occurrences));
    writeLine(Out, rule(FileSummaryRule));
  }
}

} // namespace keyword
