/*
 * Compares the analysis code that scans text in blocks with plain references that go one byte or
 * one character at a time. Builders make texts whose characters, terminators and line ends
 * straddle the chunk edges; a test then selects an instruction set, runs reference and scanner on
 * the same bytes, and expects equal figures or the same run-time error. Error 62 stands for a text
 * that ends inside a character. A change to how lines, sentences or keywords are counted has to be
 * made in the matching reference too, or these tests fail.
 */
#include "analysis/textBlocks.h"

#include "analysis/endings.h"
#include "analysis/paragraphs.h"
#include "analysis/reading.h"
#include "output/echo.h"
#include "host/runTimeError.h"
#include "keyword/counting.h"
#include "output/report.h"
#include "testutil.h"
#include "text/sjis.h"

#include <gtest/gtest.h>

#include <random>
#include <string_view>
#include <tuple>
#include <string>
#include <vector>

namespace {

using testutil::EveryInstructionSet;
using text::InstructionSet;

// Texts that put characters, terminators and Ctrl-Z across the edges of
// blocks and chunks, and random texts rich in lead bytes.
std::vector<std::string> edgeTexts() {
  const std::size_t Chunk = analysis::ChunkBytes;
  std::vector<std::string> Texts;
  for (std::size_t Edge : {Chunk - 1, Chunk, Chunk + 1, 2 * Chunk - 65, 2 * Chunk - 64}) {
    std::string Filler;
    while (Filler.size() < Edge) Filler += testutil::sjis("主人は。");
    // The filler is made of two-byte characters, so an odd Edge leaves a lone lead byte at its
    // end. That byte takes the first byte appended below as its trail and shifts the pairing of
    // what follows; before a Ctrl-Z it makes the text end inside a character.
    Filler.resize(Edge);
    Texts.push_back(Filler + testutil::sjis("主人です。主人") + std::string(200, 'a'));
    Texts.push_back(Filler + "\x1A" + testutil::sjis("主人。"));           // Ctrl-Z at the edge
    Texts.push_back(Filler + "\x81\x42" + testutil::sjis("る。"));          // a terminator across it
    // Whether 0x42 ends a sentence depends on the length of the run: three leads pair as 81 81 and
    // 81 42, a terminator, while four pair among themselves and leave 0x42 as a plain B. A scanner
    // can't tell from the neighbouring byte alone.
    Texts.push_back(std::string(Edge, '\x81') + "\x42" + testutil::sjis("だ。")); // a long run of leads
  }
  // A terminator whose trail byte opens the second chunk: its window ends in
  // the first.
  Texts.push_back(std::string(Chunk - 1, 'a') + "\x81\x42\r\n");
  // The fixed seed and the standard's exact definition of mt19937 give the same texts on every
  // run, so the text number in a failure message can be looked up again.
  std::mt19937 Random(13);
  // The lone 0x81 and 0x82 pair with the first byte of whatever piece follows, so later pieces may
  // be read out of step, and a text that ends on one raises error 62.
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
      host::InputFile File = testutil::reader(Bytes);
      analysis::TextBlocks Blocks = analysis::openBlocks(File, 0, 100, Ahead);
      std::string Given;
      while (analysis::nextChunk(Blocks)) {
        ASSERT_GE(Blocks.From, 100u);  // the look-back is in the buffer
        // Before the end, the bytes past To must already be in the buffer, so that a scan can read
        // Ahead bytes further without a refill. In the last chunk there may be fewer.
        if (!Blocks.Ended) {
          ASSERT_GE(Blocks.End - Blocks.To, Ahead);
        }
        // Only From to To is new text. The look-back before it and the look-ahead after it also
        // appear in neighbouring chunks, so appending them would repeat bytes and break the
        // comparison below.
        Given.append(reinterpret_cast<const char*>(Blocks.Bytes.get() + Blocks.From),
                     Blocks.To - Blocks.From);
      }
      EXPECT_EQ(Given, textPart(Bytes));
    }
}

// The sentence endings as a character-at-a-time reading finds them.
analysis::EndingCounts endingsByCharacter(const std::string& Bytes) {
  host::InputFile File = testutil::reader(Bytes);
  analysis::EndingCounts Counts{};
  std::vector<std::string> Window;
  for (int Code; (Code = analysis::readCharacter(File)) >= 0;) {
    // A two-byte character comes as one number with the lead byte on top: 0x8142 is split into
    // 0x81 and 0x42 again.
    std::string Character = Code < 256 ? std::string(1, static_cast<char>(Code))
                                       : std::string{static_cast<char>(Code >> 8), static_cast<char>(Code)};
    // The terminator is classified before it joins the window, so Joined holds the characters in
    // front of it, at most four: for 主人です。 these are 主人です. The window is not emptied at a
    // terminator, so after a short sentence it still reaches back into the one before.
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
  EveryInstructionSet Forms;
  const std::vector<std::string> Texts = edgeTexts();
  for (InstructionSet Kind : Forms.Kinds) {
    text::useInstructionSet(Kind);
    for (std::size_t T = 0; T < Texts.size(); ++T) {
      SCOPED_TRACE("text " + std::to_string(T) + ", form " + std::to_string(static_cast<int>(Kind)));
      output::NoEcho Echo;
      // A lambda, so that the reference reading runs inside the try below and its error number is
      // caught instead of ending the test.
      auto Want = [&] { return endingsByCharacter(Texts[T]); };
      host::InputFile File = testutil::reader(Texts[T]);
      int WantError = 0, GotError = 0;
      analysis::EndingCounts Expected{}, Got{};
      try { Expected = Want(); } catch (const text::RunTimeError& E) { WantError = E.Number; }
      try { Got = analysis::countEndings(File, Echo); } catch (const text::RunTimeError& E) { GotError = E.Number; }
      EXPECT_EQ(GotError, WantError);
      // When the text raises an error neither side has complete counts, so only the error numbers
      // are compared.
      if (!WantError) {
        EXPECT_EQ(Got, Expected);
      }

      // Each keyword alone and all of them in one pass give the same tallies.
      const std::vector<std::string> Keywords = {testutil::sjis("主人"), testutil::sjis("。"),
                                                 testutil::sjis("人は"), "a\x81", ""};
      std::string KeyFile;
      for (const std::string& Keyword : Keywords) KeyFile += "\"" + Keyword + "\"\r\n";
      output::ReportBuffer OnePass;
      host::InputFile Target = testutil::reader(Texts[T]);
      host::InputFile Keys = testutil::reader(KeyFile);
      try {
        keyword::reportKeywordFile(Echo, OnePass, Target, Keys);
      } catch (const text::RunTimeError& E) {
        EXPECT_EQ(E.Number, WantError);
        // The error cut the report short, so there are no sentence lines to compare.
        continue;
      }
      std::vector<std::string> Separately;
      for (const std::string& Keyword : Keywords) {
        output::ReportBuffer One;
        host::InputFile Text = testutil::reader(Texts[T]);
        keyword::reportTypedKeyword(Echo, One, Text, Keyword);
        const std::vector<std::string> Lines = testutil::reportLines(One);
        // The first and last lines of a report on one keyword are left out, which needs a report
        // of at least two lines. What remains is set against the indented lines of the joint
        // report, in the order of Keywords.
        Separately.insert(Separately.end(), Lines.begin() + 1, Lines.end() - 1);
      }
      std::vector<std::string> Together;
      for (const std::string& Line : testutil::reportLines(OnePass))
        if (Line.rfind("    ", 0) == 0) Together.push_back(Line);  // the sentence lines
      EXPECT_EQ(Together, Separately);
    }
  }
}

// What the line reader gives for one line, counts and sentences.
struct LineFigures {
  analysis::LineCounter Counter;
  std::vector<analysis::SentenceSpan> Long;
  std::string Shown;  // the bytes the echo was given for it
};

using Span = std::tuple<long long, long long, long long>;  // line, column, characters
// A tuple gives the sentence figures an equality test and lets a failed check print them.
Span span(const analysis::SentenceSpan& S) { return {S.Line, S.Column, S.Characters}; }
std::vector<Span> spans(const std::vector<analysis::SentenceSpan>& Sentences) {
  std::vector<Span> Spans;
  for (const analysis::SentenceSpan& S : Sentences) Spans.push_back(span(S));
  return Spans;
}

// A line counter as the summary and the page set it up: every sentence
// longer than two characters goes to Long.
analysis::LineCounter lineCounter(long long LineNumber, std::vector<analysis::SentenceSpan>* Long) {
  // The counter only borrows Long, so the vector has to outlive the feeding. The low limit sends
  // nearly every sentence there, and so its line, column and length get compared too.
  analysis::LineCounter Counter;
  Counter.Current.Line = LineNumber;
  Counter.LongLimit = 2;
  Counter.Long = Long;
  return Counter;
}

// The lines as the reader took them a byte at a time, through readByte and
// LineCounter::feed.
std::vector<LineFigures> linesByByte(const std::string& Bytes) {
  host::InputFile File = testutil::reader(Bytes);
  std::vector<LineFigures> Lines;
  while (!host::atEnd(File)) {
    LineFigures& Line = Lines.emplace_back();
    // The new element is already in Lines, so its size is the line number counted from 1. The
    // address of Long holds only until the next emplace_back may move the elements; by then this
    // line has been fed in full, and the comparisons read Long itself.
    Line.Counter = lineCounter(static_cast<long long>(Lines.size()), &Line.Long);
    bool AfterBareLf = false;
    for (int Byte; (Byte = host::readByte(File)) >= 0;) {
      // NUL is dropped before the line-end rules see it and leaves AfterBareLf alone, so in LF NUL
      // CR the CR still counts as following the LF.
      if (Byte == 0) continue;
      // A CR ends the line unless the byte kept before it was a bare LF; then it is fed as part of
      // the line. LF CR LF CR therefore ends no line at all.
      if (Byte == '\r' && !AfterBareLf) {
        // Only an LF directly behind the CR belongs to the line end. In CR NUL LF the byte at Pos
        // is NUL, so the line ends at the CR and the LF becomes the first byte of the next line.
        // atEnd has to be asked first, since Buffer may be read at Pos only when a byte is left.
        if (!host::atEnd(File) && File.Buffer[File.Pos] == '\n') ++File.Pos;
        break;
      }
      AfterBareLf = Byte == '\n';
      Line.Shown.push_back(static_cast<char>(Byte));
      Line.Counter.feed(static_cast<unsigned char>(Byte));
    }
  }
  return Lines;
}

// An echo that keeps what it is given, and checks that every piece of a line
// ends where a character does.
class KeptEcho final : public output::Echo {
public:
  std::vector<std::string> Lines;
  std::string Open;
  bool shows() const override { return Show; }
  void clear() override {}
  void colour(int) override {}
  void text(std::string_view Bytes) override {
    Open += Bytes;
    // The whole open line is fed again from its start, because whether the last byte is a lead or
    // a trail depends on all the bytes before it. Pending is not zero while a lead byte waits for
    // its trail.
    analysis::LineCounter Counter;
    for (char Byte : Open) Counter.feed(static_cast<unsigned char>(Byte));
    EXPECT_EQ(Counter.Pending, 0) << "a piece ends inside a character";
  }
  // No such check is made here, as a line may itself end on a lone lead byte, for example 0x82
  // before CR LF.
  void line(std::string_view Bytes) override {
    Lines.push_back(Open + std::string(Bytes));
    Open.clear();
  }
  void number(double) override {}
  void pollBreak() override {}
  bool Show = true;
};

std::vector<LineFigures> linesByBlock(const std::string& Bytes, KeptEcho& Echo) {
  host::InputFile File = testutil::reader(Bytes);
  // One reader serves all the lines, as it carries the place in the text from one readParagraph
  // call to the next.
  analysis::ParagraphReader Reader(File, Echo);
  std::vector<LineFigures> Lines;
  // The sentences given one by one as they end are those held.
  struct Given final : analysis::SentenceTaker {
    std::vector<analysis::SentenceSpan> Spans;
    void sentence(const analysis::SentenceSpan& Span) override { Spans.push_back(Span); }
  } Each;
  for (;;) {
    LineFigures Line;
    Line.Counter = lineCounter(static_cast<long long>(Lines.size() + 1), &Line.Long);
    Line.Counter.Each = &Each;
    Each.Spans.clear();
    if (!analysis::readParagraph(Reader, Line.Counter)) break;
    EXPECT_EQ(spans(Each.Spans), spans(Line.Long));
    // Both pointers lead to locals of this function, and Line is about to be moved away, so they
    // are cleared before the counter is kept.
    Line.Counter.Long = nullptr;
    Line.Counter.Each = nullptr;
    Lines.push_back(std::move(Line));
  }
  return Lines;
}

// Texts that put line ends, NUL, Ctrl-Z, lead bytes and uncounted
// characters on the edges of blocks and chunks.
std::vector<std::pair<std::string, std::string>> lineEdgeTexts() {
  using namespace std::string_literals;
  const std::size_t Chunk = analysis::ChunkBytes;
  const std::string Sentence = testutil::sjis("吾輩は猫である。"), Space = testutil::sjis("　");
  std::vector<std::pair<std::string, std::string>> Texts;
  for (std::size_t Edge : {std::size_t{63}, std::size_t{64}, std::size_t{127}, Chunk - 1, Chunk,
                           2 * Chunk - 1}) {
    // Filler of Edge bytes, cut back to a character's end.
    std::string Filler;
    while (Filler.size() < Edge) Filler += Sentence;
    // The sentence is 16 bytes long, so 63 bytes are three copies and 15 bytes more: seven
    // characters and the lead byte of the eighth.
    Filler.resize(Edge);
    if (analysis::countParagraph(Filler).Characters !=
        analysis::countParagraph(Filler + "a").Characters - 1)
      Filler.back() = 'a';
    const std::string At = " at " + std::to_string(Edge);
    Texts.emplace_back("CR LF across the edge" + At, Filler + "\r\n" + Sentence);
    // The second CR follows a complete line end, so it ends an empty line of its own.
    Texts.emplace_back("CR LF CR" + At, Filler + "\r\n\r" + Sentence);
    Texts.emplace_back("bare LF then CR" + At, Filler + "\n\r" + Sentence + "\r\n");
    Texts.emplace_back("LF CR LF CR" + At, Filler + "\n\r\n\r" + Sentence);
    Texts.emplace_back("NUL between CR and LF" + At, Filler + "\r\0\n"s + Sentence);
    Texts.emplace_back("NUL inside a terminator" + At, Filler + "\x81\0\x42"s + Sentence);
    // With the NUL dropped, 151 leads stand in a row after a whole character: 75 pairs, and the
    // last lead forms a terminator with 0x42. Starting the pairing afresh behind the NUL would
    // miss it.
    Texts.emplace_back("NUL then a run of leads" + At,
                       Filler + "\x81\0"s + std::string(150, '\x81') + "\x42\r\n" + Sentence);
    Texts.emplace_back("NUL at the end" + At, Filler + "\r\n\0"s);
    Texts.emplace_back("Ctrl-Z" + At, Filler + "\x1A" + Sentence);
    Texts.emplace_back("Ctrl-Z after CR" + At, Filler + "\r\x1A\n" + Sentence);
    // The byte reader tests for CR before it feeds the counter, so the CR ends the line and never
    // becomes the trail of 0x82. In the next case the bare LF is fed, and still keeps the CR
    // behind it from ending the line.
    Texts.emplace_back("lead byte before CR" + At, Filler + "\x82\r\n" + Sentence);
    Texts.emplace_back("lead byte before bare LF" + At, Filler + "\x82\n\r" + Sentence);
    Texts.emplace_back("lead byte at the end" + At, Filler + "\x82");
    Texts.emplace_back("full-width space at a line's start" + At, Filler + "\r\n" + Space + Sentence);
    Texts.emplace_back("voicing mark at a line's start" + At, Filler + "\r\n\xDE" + Sentence);
    Texts.emplace_back("uncounted characters only" + At, Filler + "\r\n \xDF" + Space + "\r\n");
    // 88 81 is one character, then comes a plain @ and then a terminator. A search for the bytes
    // 81 40 that ignores the pairing would find a full-width space here.
    Texts.emplace_back("trail byte 0x81 before 0x40" + At, Filler + "\x88\x81\x40\x81\x42");
  }
  std::string Long;
  while (Long.size() < 3 * Chunk) Long += Sentence + Space + " ";
  Texts.emplace_back("a line of three chunks", Long + "\r\n" + Long);
  Texts.emplace_back("only NUL bytes", std::string(200, '\0'));
  Texts.emplace_back("empty", "");

  std::mt19937 Random(300);
  const std::string Pieces[] = {Sentence, testutil::sjis("主人"), testutil::sjis("。"), Space, "\r\n",
                                "\r", "\n", " ", "\xDE", "a", "\x81", "\x82", "\x81\x40", "\0"s};
  for (int I = 0; I < 40; ++I) {
    std::string Text;
    // The first 30 texts aim at 300 to 699 bytes, which gives many short mixtures around the block
    // edges; the last ten span two to three chunks.
    const std::size_t Size = I < 30 ? 300 + Random() % 400 : 2 * Chunk + Random() % Chunk;
    while (Text.size() < Size) Text += Pieces[Random() % std::size(Pieces)];
    // The Ctrl-Z replaces a byte wherever it falls, even the trail of a character, and all that
    // follows it drops out of the text.
    if (Random() % 8 == 0) Text[Random() % Text.size()] = '\x1A';
    Texts.emplace_back("random text " + std::to_string(I), Text);
  }
  return Texts;
}

TEST(ReadParagraph, TakesEachLineAsTheByteReaderDoesOnEveryScanForm) {
  EveryInstructionSet Forms;
  const auto Texts = lineEdgeTexts();
  for (InstructionSet Kind : Forms.Kinds) {
    text::useInstructionSet(Kind);
    for (const auto& [Name, Bytes] : Texts) {
      SCOPED_TRACE(Name + ", form " + std::to_string(static_cast<int>(Kind)));
      const std::vector<LineFigures> Want = linesByByte(Bytes);
      // A line held whole is counted as the reader counts it.
      for (std::size_t L = 0; L < Want.size(); ++L) {
        std::vector<analysis::SentenceSpan> Long;
        analysis::LineCounter Counter = lineCounter(static_cast<long long>(L + 1), &Long);
        analysis::countLine(Want[L].Shown, Counter);
        EXPECT_EQ(Counter.Count.Characters, Want[L].Counter.Count.Characters) << "line " << L + 1;
        EXPECT_EQ(Counter.Column, Want[L].Counter.Column) << "line " << L + 1;
        EXPECT_EQ(Counter.Pending, Want[L].Counter.Pending) << "line " << L + 1;
        EXPECT_EQ(spans(Long), spans(Want[L].Long)) << "line " << L + 1;
      }
      // The figures must not depend on whether the echo shows anything, so the reader is also run
      // with an echo that says it does not. The echoed bytes are compared only when it shows.
      for (bool Show : {true, false}) {
        KeptEcho Echo;
        Echo.Show = Show;
        const std::vector<LineFigures> Got = linesByBlock(Bytes, Echo);
        ASSERT_EQ(Got.size(), Want.size());
        if (Show) {
          ASSERT_EQ(Echo.Lines.size(), Want.size());
        }
        for (std::size_t L = 0; L < Want.size(); ++L) {
          SCOPED_TRACE("line " + std::to_string(L + 1));
          const analysis::LineCounter &G = Got[L].Counter, &W = Want[L].Counter;
          EXPECT_EQ(G.Count.Sentences, W.Count.Sentences);
          EXPECT_EQ(G.Count.Characters, W.Count.Characters);
          EXPECT_EQ(G.Count.Indented, W.Count.Indented);
          EXPECT_EQ(G.Column, W.Column);
          EXPECT_EQ(span(G.Longest), span(W.Longest));
          EXPECT_EQ(G.LongSentences, W.LongSentences);
          EXPECT_EQ(spans(Got[L].Long), spans(Want[L].Long));
          if (Show) {
            EXPECT_EQ(Echo.Lines[L], Want[L].Shown);
          }
        }
      }
    }
  }
}

// Every keyword's (sentence, count) pairs as a reading one character at a
// time finds them: a window of the keyword's length in characters, CR and LF
// among them, a sentence counted at its terminator before the window is
// compared. Empty when a lead byte ends the text (error 62).
std::vector<std::vector<keyword::KeywordTally::Sentence>>
countsByCharacter(const std::string& Bytes, const std::vector<std::string>& Keywords) {
  const std::string Text = textPart(Bytes);
  std::vector<std::size_t> Starts;  // of each character, then the text's end
  for (std::size_t I = 0; I < Text.size();) {
    Starts.push_back(I);
    I += text::isLeadByte(static_cast<unsigned char>(Text[I])) ? 2 : 1;
    // Past the end means that a lead byte was the last byte. A text without any matches still
    // gives one empty list per keyword, so an empty result is distinct as long as Keywords is not
    // empty.
    if (I > Text.size()) return {};
  }
  // With the end as a last entry, character C always runs from Starts[C] to Starts[C + 1].
  Starts.push_back(Text.size());
  const std::string_view View = Text;
  std::vector<std::vector<keyword::KeywordTally::Sentence>> Counts;
  for (const std::string& Keyword : Keywords) {
    const std::size_t Window = text::charCount(Keyword);
    std::vector<keyword::KeywordTally::Sentence> Pairs;
    long long Sentence = 1;
    for (std::size_t C = 0; C + 1 < Starts.size(); ++C) {
      const std::string_view Ch = View.substr(Starts[C], Starts[C + 1] - Starts[C]);
      // The sentence number rises before the comparison, so a keyword that ends with a terminator
      // is counted in the sentence after it: the first は。 of a text falls in sentence 2.
      if (Ch == "\x81\x42" || Ch == "\x81\x44" || Ch == "\x81\x48" || Ch == "\x81\x49") ++Sentence;
      if (Window == 0 || C + 1 < Window) continue;
      // The window ends with character C: for a keyword of two characters and C at 3 it starts at
      // Starts[2]. It moves on by one character after a match too, so overlapping matches each
      // count, and none can begin on a trail byte.
      const std::size_t From = Starts[C + 1 - Window];
      if (View.substr(From, Starts[C + 1] - From) != Keyword) continue;
      // Sentence numbers never fall, so a match in a sentence already listed can only belong to
      // the last pair.
      if (!Pairs.empty() && Pairs.back().Number == Sentence)
        ++Pairs.back().Count;
      else
        Pairs.push_back({Sentence, 1});
    }
    Counts.push_back(Pairs);
  }
  return Counts;
}

TEST(TextBlocks, ManyKeywordsInOnePassAreCountedAsACharacterReadingCountsThem) {
  // Keywords that share their last bytes, that end with a terminator or a
  // line end, of one byte, longer than four bytes, and more of them than one
  // pass of the scanner or one group of the check takes (the last, which
  // occur, beyond them).
  std::vector<std::string> Keywords;
  // I % 20 has the same parity as I, so these are 20 different keywords, each given three times.
  // Every copy has to get its own full tally.
  for (int I = 0; I < 60; ++I)
    Keywords.push_back(testutil::sjis(I % 2 ? "人" : "主") + std::string(1, static_cast<char>('c' + I % 20)));
  for (const char* Keyword : {"主人", "人", "御主人", "。", "は。", "a", "\r\n", "です。主人", "ｱｲ", "", "人は", "人b"})
    Keywords.push_back(testutil::sjis(Keyword));
  Keywords.push_back("a\x81");
  EveryInstructionSet Forms;
  std::mt19937 Random(7);
  const std::string Pieces[] = {testutil::sjis("主人"), testutil::sjis("。"), testutil::sjis("御"),
                                "\r\n", "\x81", "a", testutil::sjis("人"), testutil::sjis("は"),
                                testutil::sjis("ｱｲ"), "b", testutil::sjis("です")};
  std::vector<std::string> Texts;
  const std::vector<std::string> Edges = edgeTexts();
  for (std::size_t T = 0; T < Edges.size(); T += 3) Texts.push_back(Edges[T]);
  for (int I = 0; I < 3; ++I) {
    std::string Text;
    while (Text.size() < analysis::ChunkBytes + 3000) Text += Pieces[Random() % std::size(Pieces)];
    Texts.push_back(Text);
  }
  for (InstructionSet Kind : Forms.Kinds) {
    text::useInstructionSet(Kind);
    for (std::size_t T = 0; T < Texts.size(); ++T) {
      SCOPED_TRACE("text " + std::to_string(T) + ", form " + std::to_string(static_cast<int>(Kind)));
      const auto Want = countsByCharacter(Texts[T], Keywords);
      host::InputFile Target = testutil::reader(Texts[T]);
      std::vector<keyword::KeywordTally> Got;
      int Error = 0;
      try { Got = keyword::tallyKeywords(Target, Keywords); } catch (const text::RunTimeError& E) { Error = E.Number; }
      // The reference found a lead byte at the end, so the scanner must refuse the text as well.
      if (Want.empty()) {
        EXPECT_EQ(Error, 62);
        continue;
      }
      ASSERT_EQ(Error, 0);
      ASSERT_EQ(Got.size(), Keywords.size());
      for (std::size_t K = 0; K < Keywords.size(); ++K) {
        SCOPED_TRACE("keyword " + std::to_string(K));
        // The sizes are asserted first because the loop below indexes both lists.
        ASSERT_EQ(Got[K].Sentences.size(), Want[K].size());
        for (std::size_t P = 0; P < Want[K].size(); ++P) {
          EXPECT_EQ(Got[K].Sentences[P].Number, Want[K][P].Number);
          EXPECT_EQ(Got[K].Sentences[P].Count, Want[K][P].Count);
        }
      }
    }
  }
}

} // namespace
