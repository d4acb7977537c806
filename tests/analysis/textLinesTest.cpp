#include "analysis/textLines.h"

#include "host/files.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// Each line and whether the text ended right after it, as "line|ended".
std::vector<std::string> byReadTextLine(const std::string& Bytes, std::size_t MaxBytes) {
  host::InputFile File = testutil::reader(Bytes);
  std::vector<std::string> Lines;
  std::string Spill;
  while (!host::atEnd(File)) {
    const std::string Line(host::readTextLine(File, Spill, MaxBytes));
    Lines.push_back(Line + (File.Ended ? "|ended" : "|"));
  }
  return Lines;
}

std::vector<std::string> byTextLines(const std::string& Bytes, std::size_t MaxBytes, std::size_t LookAhead) {
  struct Gather final : analysis::LineTaker {
    std::vector<std::string> Lines;
    void line(std::string_view Line, bool EndsText) override {
      Lines.push_back(std::string(Line) + (EndsText ? "|ended" : "|"));
    }
  } Out;
  host::InputFile File = testutil::reader(Bytes);
  analysis::TextBlocks Blocks = analysis::openBlocks(File, analysis::TextLines::Wants, 64, LookAhead);
  analysis::TextLines Lines(MaxBytes);
  while (analysis::nextChunk(Blocks)) Lines.take(Blocks, Out);
  Lines.finish(Blocks, Out);
  return Out.Lines;
}

// The lines gathered from a reading's chunks are readTextLine's, with what
// it leaves of the text's end: CR LF, bare LF and CR after it, NUL bytes
// dropped (inside a character too), lines cut at the limit before a lead
// byte, full lines followed by the bytes that end or are dropped, Ctrl-Z,
// a CR at the physical end and one before a Ctrl-Z, all across chunks.
TEST(TextLines, AreThoseOfReadTextLine) {
  std::vector<std::string> Texts = {"", "a", "\r", "\r\n", "a\r\nb", "a\nb\r\rc\n\r\n", "\x88\r", "\x88\r\n",
                                    "\x88\r\x1A", "\x88\x1A" "b", "a\0\0b\r\0\n"s, "\x88\0\x9F\r\n"s,
                                    "abc\r\r\r", "\n\r\0"s, "\x1A"};
  std::mt19937 Random(27);
  const std::string Pieces[] = {"a", "\x88", "\x9F", "\x40", "\r", "\n", "\r\n", std::string(1, '\0'),
                                std::string(300, 'b'), std::string(3, '\x88')};
  for (int I = 0; I < 12; ++I) {
    std::string Text;
    const std::size_t Size = I < 6 ? 3000 : 3 * analysis::ChunkBytes + 77;
    while (Text.size() < Size) Text += Pieces[Random() % std::size(Pieces)];
    if (I % 4 == 3) Text[Text.size() / 2] = '\x1A';
    Texts.push_back(Text);
  }
  // One line longer than the chunks.
  Texts.push_back(std::string(200 * 1024, 'c') + "\x88\r\nd");
  for (const std::string& Text : Texts)
    for (std::size_t Max : {std::size_t{2}, std::size_t{3}, std::size_t{5}, std::size_t{301}, std::size_t{100000},
                            host::MaxLineBytes})
      for (std::size_t Ahead : {std::size_t{0}, std::size_t{64}})
        ASSERT_EQ(byTextLines(Text, Max, Ahead), byReadTextLine(Text, Max))
            << "text of " << Text.size() << " bytes, lines of at most " << Max;
}

} // namespace
