/*
 * Checks the fast scan for keyword examples against a slow, plain model, and a listing made in one
 * pass against one made with a pass per keyword. scannedExamples and referenceExamples turn their
 * hits into the same strings through describe, grouped by keyword, so a test can compare whole
 * results. The texts put hits, line ends, lone lead bytes and NULs where a scan by chunks could go
 * wrong, and are run under different instruction sets. listKeywordFile goes through real files and
 * compares the finished bytes.
 */
#include "keyword/exampleScan.h"

#include "analysis/reading.h"
#include "console/console.h"
#include "output/echo.h"
#include "host/files.h"
#include "keyword/examples.h"
#include "testutil.h"
#include "text/blockScan.h"
#include "text/sjis.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using testutil::EveryInstructionSet;
using testutil::sjis;
using text::InstructionSet;
using Found = std::vector<std::vector<std::string>>;  // per keyword: record, sentence, contexts

std::string describe(long long Record, long long Sentence, std::string_view Before,
                     std::string_view After) {
  return std::to_string(Record) + "R" + std::to_string(Sentence) + "B[" + std::string(Before) +
         "][" + std::string(After) + "]";
}

// The listing as it was first built, a whole line at a time: the line read
// whole, widened by the margin, and walked character by character.
Found referenceExamples(const std::string& Text, const std::vector<std::string>& Keywords,
                        bool HalfWidth) {
  // Fifteen full-width blanks, 30 bytes, on each side of the line. A hit near an end of the line
  // then finds its fifteen characters of context without a special case.
  const std::string Margin = sjis("　　　　　　　　　　　　　　　");
  Found Result(Keywords.size());
  for (std::size_t K = 0; K < Keywords.size(); ++K) {
    const std::string& Key = Keywords[K];
    // Whole walks the keyword by characters. If the keyword ends in a lone lead byte the last step
    // of 2 passes its end, Whole no longer equals Key.size(), and the test further down refuses
    // every match.
    std::size_t Whole = 0;
    while (Whole < Key.size())
      Whole += text::isLeadByte(static_cast<unsigned char>(Key[Whole])) ? 2 : 1;
    host::InputFile File = testutil::reader(Text);
    // Both counters start again for each keyword, but Sentence runs on from line to line: a line
    // end raises Record alone.
    long long Record = 0, Sentence = 1;
    while (!host::atEnd(File)) {
      // The largest size_t as the limit keeps a long line from being cut into several records.
      const std::string Widened =
          Margin + host::readTextLine(File, std::numeric_limits<std::size_t>::max()) + Margin;
      ++Record;
      std::vector<std::size_t> Starts;
      // Starts holds where each character begins, first the fifteen of the left margin at 0, 2, up
      // to 28. The entry fifteen from the back is thus there even for the first character of a
      // line.
      for (std::size_t I = 0; I < 15; ++I)
        Starts.push_back(2 * I);
      for (std::size_t Pos = Margin.size(); Pos < Widened.size() - Margin.size();) {
        const std::size_t Length = text::charLength(Widened, Pos);
        const std::string_view Character = std::string_view(Widened).substr(Pos, Length);
        const unsigned char Byte = static_cast<unsigned char>(Widened[Pos]);
        // The sentence number rises before the keyword is compared, so a hit that begins with a
        // terminator belongs to the next sentence. An empty keyword leaves the number at 1.
        if (!Key.empty() && (Length == 2 ? analysis::isSentenceTerminator(Character)
                                         : HalfWidth && (Byte == 0xA1 || Byte == '.' ||
                                                         Byte == '?' || Byte == '!')))
          ++Sentence;
        if (Whole == Key.size() && Widened.compare(Pos, Key.size(), Key) == 0) {
          std::size_t After = Pos + Key.size();
          for (int I = 0; I < 15 && After < Widened.size(); ++I)
            After += text::charLength(Widened, After);
          const std::size_t Before = Starts[Starts.size() - 15];
          Result[K].push_back(describe(Record, Sentence, Widened.substr(Before, Pos - Before),
                                       Widened.substr(Pos + Key.size(), After - Pos - Key.size())));
        }
        // Added only after the comparison, so that at a hit the last entry is the character before
        // it and the context does not include the hit.
        Starts.push_back(Pos);
        Pos += Length;
      }
    }
  }
  return Result;
}

struct Collect final : keyword::ExampleSink {
  Found Got;
  explicit Collect(std::size_t Keywords) : Got(Keywords) {}
  void take(const keyword::Example& E) override {
    // E.Keyword is the index in the list passed to the scan, which keeps repeated keywords apart.
    // The contexts are copied into a string at once, so nothing here relies on the views after
    // take returns.
    Got[E.Keyword].push_back(describe(E.Record, E.Sentence, E.Before, E.After));
  }
};

Found scannedExamples(const std::string& Text, const std::vector<std::string>& Keywords,
                      bool HalfWidth) {
  host::InputFile File = testutil::reader(Text);
  output::NoEcho Echo;
  Collect Sink(Keywords.size());
  // The views point into Keywords, which must outlive the call.
  keyword::scanExamples(Echo, File, std::vector<std::string_view>(Keywords.begin(), Keywords.end()),
                        HalfWidth, Sink);
  return Sink.Got;
}

// Fills up to Size bytes with a sentence, keeping characters whole.
std::string filler(std::size_t Size) {
  const std::string Piece = sjis("吾輩は猫である。");
  std::string Text;
  // Whole sentences of 16 bytes are added while they fit and x fills the rest, so the result is
  // exactly Size bytes: for 100, six sentences and four x.
  while (Text.size() + Piece.size() <= Size)
    Text += Piece;
  Text.append(Size - Text.size(), 'x');
  return Text;
}

const std::vector<std::string> Keywords = {
    sjis("主人"), sjis("人　"), sjis("。"), "", ".", sjis("主"),
    "\x88\x81\x40",  // a lead byte that ends a line, with the margin's first bytes
    sjis("主") + "\x88", sjis("。主"), "\r", "\n"};

TEST(ScanExamples, GivesWhatTheWholeLineListingGaveOnEdgeCases) {
  const std::size_t Chunk = 64 * 1024;
  struct Case {
    const char* Name;
    std::string Text;
  };
  std::vector<Case> Cases = {
      {"hits at the start and the end of lines", sjis("主人は主人\r\n主人\r\n\r\n主人。主人")},
      {"overlapping hits", sjis("主人人人主主人\r\nああああ")},
      {"context that would cross a line end or start",
       sjis("あいうえおかきくけこさしすせそたちつてと主人なにぬ\r\nはひふへほまみむめもやゆよらりるれろ主人")},
      {"a keyword never across a line end", sjis("主\r\n人。主\n人")},
      {"half-width stops", sjis("a.b?c!d｡主人。．？！主人") + "\xA1" + sjis("主人")},
      {"a lead byte that ends a line and the text", sjis("主人") + "\x88\r\n" + sjis("主人") + "\x88"},
      {"bare LF and CR after it stay in the line",
       sjis("主人\n\r主人\n\n\r\r主人\r\n\n主人\r\r\n主人")},
      {"NUL bytes are dropped",
       sjis("主") + std::string(1, '\0') + sjis("人。") + "\x8E" + std::string(1, '\0') + "\xE5" +
           sjis("人") + "\r" + std::string(1, '\0') + "\n" + sjis("主人") + "\r\0\0\n\r\n" +
           std::string(1, '\0')},
      {"a Ctrl-Z ends the text", sjis("主人。主人") + "\x1A" + sjis("主人")},
      {"blanks that run into the margin", sjis("主人　\r\n主人") + "\x81\x40"},
      {"a line longer than a chunk", filler(3 * Chunk + 17) + sjis("主人") + filler(Chunk)},
  };
  // Hits and sentence ends across the edges of chunks and blocks, in one line
  // and among short lines.
  for (std::size_t Edge : {Chunk - 3, Chunk - 2, Chunk - 1, Chunk, Chunk + 1, 2 * Chunk - 31,
                           2 * Chunk - 30, 2 * Chunk + 63}) {
    // The hit starts at offset Edge. With Edge at Chunk - 1 the two bytes of 主 fall on different
    // sides of the boundary, and with Chunk - 3 those of 人 do.
    Cases.push_back({"a hit across a chunk edge", filler(Edge) + sjis("主人。主人") + filler(100)});
    std::string Lines;
    // A line here is 8 bytes long, so the loop stops before passing Edge and the subtraction below
    // cannot wrap. The y padding then puts the CR of the next line end exactly at offset Edge.
    while (Lines.size() + 7 < Edge)
      Lines += sjis("主人") + "ab\r\n";
    Lines.append(Edge - Lines.size(), 'y');
    Cases.push_back({"a line end across a chunk edge", Lines + "\r\n" + sjis("主人") + filler(50)});
    // Cut one byte shorter, the text has its CR at Edge - 1 and the LF at Edge.
    Cases.push_back({"a CR LF split by a chunk edge", Lines.substr(0, Edge - 1) + "\r\n\r\n" + sjis("主人")});
  }
  EveryInstructionSet Forms;
  for (InstructionSet Kind : Forms.Kinds) {
    // This is a setting shared by the whole process, so it must be made before the scans it is
    // meant for.
    text::useInstructionSet(Kind);
    for (const Case& Row : Cases) {
      for (bool HalfWidth : {false, true}) {
        SCOPED_TRACE(std::string(Row.Name) + (HalfWidth ? ", half-width" : "") + ", form " +
                     std::to_string(static_cast<int>(Kind)));
        EXPECT_EQ(scannedExamples(Row.Text, Keywords, HalfWidth),
                  referenceExamples(Row.Text, Keywords, HalfWidth));
      }
    }
  }
}

TEST(ScanExamples, GivesWhatTheWholeLineListingGaveOnRandomTexts) {
  const std::vector<std::string> Pieces = {
      sjis("主"), sjis("人"), sjis("。"), sjis("．"), sjis("　"), ".", "?", "\xA1", "\r\n",
      "\r", "\n", std::string(1, '\0'), "\x88", "\x81", "\x40", "a", sjis("主人"), sjis("　")};
  // The fixed seed makes a failing round repeatable. Adding, removing or reordering a draw changes
  // all the texts and keywords after it.
  std::mt19937 Random(13);
  EveryInstructionSet Forms;
  for (int Round = 0; Round < 60; ++Round) {
    std::string Text;
    // Every tenth round takes 140 KiB, past two boundaries of 64 KiB; the others stay below 400
    // bytes and give many short edge cases.
    const std::size_t Size = Round % 10 == 0 ? 140 * 1024 : Random() % 400;
    while (Text.size() < Size)
      Text += Pieces[Random() % Pieces.size()];
    text::useInstructionSet(Forms.Kinds[Round % Forms.Kinds.size()]);
    const bool HalfWidth = Round % 2;
    // Keywords of a few pieces besides the fixed ones: more than one pass
    // of candidates.
    std::vector<std::string> Words = Keywords;
    for (int I = 0; I < 10; ++I) {
      std::string Word;
      for (int J = 0, Count = 1 + Random() % 3; J < Count; ++J)
        Word += Pieces[Random() % Pieces.size()];
      Words.push_back(Word);
    }
    if (Round % 7 == 0)
      Text += "\x1A" + Text;
    SCOPED_TRACE("round " + std::to_string(Round));
    ASSERT_EQ(scannedExamples(Text, Words, HalfWidth), referenceExamples(Text, Words, HalfWidth));
  }
}

// An echo that shows: the listing then gives each keyword a pass of its own.
struct ShownEcho final : output::Echo {
  bool shows() const override { return true; }
  void clear() override {}
  void colour(int) override {}
  void text(std::string_view) override {}
  void line(std::string_view) override {}
  void number(double) override {}
  void pollBreak() override {}
};

std::string listKeywordFile(const std::string& TextBytes, const std::string& KeyBytes,
                            bool OnePass) {
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "text.txt", TextBytes);
  testutil::writeFile(Dir.Path / "keys.txt", KeyBytes);
  // The two listings to be compared are made one after the other; with the real clock their dates
  // could differ.
  const testutil::ScopedEnv Epoch("SOURCE_DATE_EPOCH", "797225130");
  auto C = testutil::makeConsole();
  host::InputFile Keys = host::openInput(C->Disk, (Dir.Path / "keys.txt").string());
  output::NoEcho Hidden;
  ShownEcho Shown;
  host::copyText(C->Disk, (Dir.Path / "text.txt").string(), (Dir.Path / "out.txt").string(),
                    [&](auto& Target, auto& Out) {
                      // NoEcho and ShownEcho are separate types, so one side is cast to the base
                      // for the conditional to have a common type. The constant TEXT is passed
                      // because the path differs from call to call.
                      keyword::listKeywordFile(OnePass ? static_cast<output::Echo&>(Hidden) : Shown,
                                               Target, Keys, Out, "TEXT", true);
                    });
  return testutil::readFile(Dir.Path / "out.txt");
}

TEST(ListKeywordFile, OnePassGivesTheFileOfOnePassPerKeyword) {
  // The empty keyword's section (every character) and the next ones are
  // large enough to wait in the scratch file.
  std::string Text;
  // Dropping 0, 1 or 2 bytes makes every third line begin in the middle of a character, so its
  // byte pairs are shifted.
  for (int I = 0; I < 2000; ++I)
    Text += sjis("主人は吾輩を見た。主人、吾輩").substr(I % 3) + "\r\n";
  const std::string Keys = sjis("主人\r\n\r\n吾輩\r\n主人\r\n鼻毛\r\n人は\r\n");
  // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both large files on a failure.
  EXPECT_TRUE(listKeywordFile(Text, Keys, true) == listKeywordFile(Text, Keys, false));
  // In a UTF-8 text with LF lines, written back in its form.
  const std::string Utf8 = testutil::utf8(Text);
  std::string Lf;
  // Bytes of a multibyte UTF-8 character are 80 or above, so this removes line-end CRs and cannot
  // damage a character.
  for (char Byte : Utf8)
    if (Byte != '\r')
      Lf += Byte;
  EXPECT_TRUE(listKeywordFile(Lf, Keys, true) == listKeywordFile(Lf, Keys, false));
  EXPECT_EQ(listKeywordFile(Text, "", true), listKeywordFile(Text, "", false));
}

} // namespace
