#include "analysis/textBlocks.h"

#include "analysis/endings.h"
#include "analysis/reading.h"
#include "console/echo.h"
#include "console/runTimeError.h"
#include "keyword/counting.h"
#include "output/report.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using text::ScanKind;

// Runs a test body once with each scan form the machine has, and gives the
// form back afterwards.
struct EveryScanKind {
  std::vector<ScanKind> Kinds;
  ScanKind Before = text::activeScanKind();
  EveryScanKind() {
    for (ScanKind Kind : {ScanKind::Scalar, ScanKind::Sse2, ScanKind::Avx2})
      if (text::isAvailable(Kind)) Kinds.push_back(Kind);
  }
  ~EveryScanKind() { text::useScanKind(Before); }
};

// Texts that put characters, terminators and Ctrl-Z across the edges of
// blocks and chunks, and random texts rich in lead bytes.
std::vector<std::string> edgeTexts() {
  const std::size_t Chunk = analysis::ChunkBytes;
  std::vector<std::string> Texts;
  for (std::size_t Edge : {Chunk - 1, Chunk, Chunk + 1, 2 * Chunk - 65, 2 * Chunk - 64}) {
    std::string Filler;
    while (Filler.size() < Edge) Filler += testutil::sjis("主人は。");
    Filler.resize(Edge);
    Texts.push_back(Filler + testutil::sjis("主人です。主人") + std::string(200, 'a'));
    Texts.push_back(Filler + "\x1A" + testutil::sjis("主人。"));           // Ctrl-Z at the edge
    Texts.push_back(Filler + "\x81\x42" + testutil::sjis("る。"));          // a terminator across it
    Texts.push_back(std::string(Edge, '\x81') + "\x42" + testutil::sjis("だ。")); // a long run of leads
  }
  std::mt19937 Random(13);
  const std::string Pieces[] = {testutil::sjis("主人"), testutil::sjis("。"), testutil::sjis("です"),
                                "\r\n", "\x81", "a", testutil::sjis("人"), "\x82"};
  for (int I = 0; I < 6; ++I) {
    std::string Text;
    while (Text.size() < 3 * Chunk) Text += Pieces[Random() % std::size(Pieces)];
    Texts.push_back(Text);
  }
  return Texts;
}

// The text up to its first Ctrl-Z, and whether a lead byte ends it.
std::string textPart(const std::string& Bytes) { return Bytes.substr(0, Bytes.find('\x1A')); }

TEST(TextBlocks, GivesEveryByteOfTheTextOnceAndLooksBackAndAhead) {
  for (const std::string& Bytes : edgeTexts())
    for (std::size_t Ahead : {std::size_t{0}, text::ScanBlockBytes}) {
      console::InputFile File = testutil::reader(Bytes);
      analysis::TextBlocks Blocks = analysis::openBlocks(File, 0, 100, Ahead);
      std::string Given;
      while (analysis::nextChunk(Blocks)) {
        ASSERT_GE(Blocks.From, 100u);  // the look-back is in the buffer
        if (!Blocks.Ended) {
          ASSERT_GE(Blocks.End - Blocks.To, Ahead);
        }
        Given.append(reinterpret_cast<const char*>(Blocks.Bytes.get() + Blocks.From),
                     Blocks.To - Blocks.From);
      }
      EXPECT_EQ(Given, textPart(Bytes));
    }
}

// The sentence endings as a character-at-a-time reading finds them.
analysis::EndingCounts endingsByCharacter(const std::string& Bytes) {
  console::InputFile File = testutil::reader(Bytes);
  analysis::EndingCounts Counts{};
  std::vector<std::string> Window;
  for (int Code; (Code = analysis::readCharacter(File)) >= 0;) {
    std::string Character = Code < 256 ? std::string(1, static_cast<char>(Code))
                                       : std::string{static_cast<char>(Code >> 8), static_cast<char>(Code)};
    if (analysis::isSentenceTerminator(Character)) {
      std::string Joined;
      for (const std::string& Held : Window) Joined += Held;
      ++Counts[static_cast<std::size_t>(analysis::classifyEnding(Joined))];
    }
    Window.push_back(Character);
    if (Window.size() > 4) Window.erase(Window.begin());
  }
  return Counts;
}

TEST(TextBlocks, EndingsAndCountsAreTheSameOnEveryScanForm) {
  EveryScanKind Forms;
  const std::vector<std::string> Texts = edgeTexts();
  for (ScanKind Kind : Forms.Kinds) {
    text::useScanKind(Kind);
    for (std::size_t T = 0; T < Texts.size(); ++T) {
      SCOPED_TRACE("text " + std::to_string(T) + ", form " + std::to_string(static_cast<int>(Kind)));
      console::NoEcho Echo;
      auto Want = [&] { return endingsByCharacter(Texts[T]); };
      console::InputFile File = testutil::reader(Texts[T]);
      int WantError = 0, GotError = 0;
      analysis::EndingCounts Expected{}, Got{};
      try { Expected = Want(); } catch (const console::RunTimeError& E) { WantError = E.Number; }
      try { Got = analysis::countEndings(File, Echo); } catch (const console::RunTimeError& E) { GotError = E.Number; }
      EXPECT_EQ(GotError, WantError);
      if (!WantError) {
        EXPECT_EQ(Got, Expected);
      }

      // Each keyword alone and all of them in one pass give the same tallies.
      const std::vector<std::string> Keywords = {testutil::sjis("主人"), testutil::sjis("。"),
                                                 testutil::sjis("人は"), "a\x81", ""};
      std::string KeyFile;
      for (const std::string& Keyword : Keywords) KeyFile += "\"" + Keyword + "\"\r\n";
      output::ReportBuffer OnePass;
      console::InputFile Target = testutil::reader(Texts[T]);
      console::InputFile Keys = testutil::reader(KeyFile);
      try {
        keyword::reportKeywordFile(Echo, OnePass, Target, Keys);
      } catch (const console::RunTimeError& E) {
        EXPECT_EQ(E.Number, WantError);
        continue;
      }
      std::vector<std::string> Separately;
      for (const std::string& Keyword : Keywords) {
        output::ReportBuffer One;
        console::InputFile Text = testutil::reader(Texts[T]);
        keyword::reportTypedKeyword(Echo, One, Text, Keyword);
        for (int L = 1; L + 1 < One.ReportLineCount; ++L)
          Separately.push_back(One.ReportLines[static_cast<std::size_t>(L)]);
      }
      std::vector<std::string> Together;
      for (int L = 0; L + 1 < OnePass.ReportLineCount; ++L) {
        const std::string& Line = OnePass.ReportLines[static_cast<std::size_t>(L)];
        if (Line.rfind("    ", 0) == 0) Together.push_back(Line);  // the sentence lines
      }
      EXPECT_EQ(Together, Separately);
    }
  }
}

} // namespace
