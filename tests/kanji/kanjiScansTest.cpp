// The kanji scans (the usage counts, the kanji list, the full text) against a
// character-at-a-time reading of the same texts, on every scan form and both
// grade tables: texts that put pairs, controls, Ctrl-Z and malformed pairs
// across the edges of blocks and chunks, and random texts.
#include "kanji/gradedFiles.h"
#include "kanji/usageReport.h"

#include "analysis/reading.h"
#include "analysis/textBlocks.h"
#include "output/echo.h"
#include "host/files.h"
#include "host/runTimeError.h"
#include "text/sjis.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using testutil::EveryInstructionSet;
using text::InstructionSet;

// Characters that the scans treat each in their own way. Every pair here is
// well formed.
std::vector<std::string> probes() {
  return {testutil::sjis("漢"),  // grade 3
          testutil::sjis("亜"),  // grade code 0; both bytes in the lead range
          testutil::sjis("弌"),  // grade code 7
          testutil::sjis("　"),  // the full-width space, not counted
          testutil::sjis("あ"),  // a pair below lead byte 0x88
          "\x88\x40",            // lead byte 0x88 but no kanji
          "\xEB\x40",            // a foreign ideograph as the reading edge hands it over: grade code 7
          "\xEF\xFC",
          "\x85\x40",            // a foreign character of another kind: no kanji
          "\xFA\x5C",            // an IBM extension kanji: grade code 7
          "\xF0\x40",            // a user-defined character: no kanji
          "\r\n",
          "\x0C",
          "\t",
          "\x0B",
          std::string(1, '\0'),
          " ",
          "\xB1"};  // half-width katakana
}

// A text with Probe just before, at and after the edges of blocks and chunks
// (Offset bytes before each edge), between fillers of one-byte characters and
// of pairs whose both bytes are in the lead range.
std::string edgeText(const std::string& Probe, std::size_t Offset) {
  const std::size_t Chunk = analysis::ChunkBytes;
  const std::string LeadRun = testutil::sjis("亜");
  std::string Text;
  int Turn = 0;
  for (std::size_t Edge : {std::size_t{64}, std::size_t{128}, std::size_t{256}, Chunk - 64, Chunk,
                           Chunk + 64, 2 * Chunk, 2 * Chunk + 64}) {
    const std::string Filler = (Turn++ % 2) ? LeadRun : "a";
    while (Text.size() + Filler.size() + Offset <= Edge) Text += Filler;
    while (Text.size() + Offset < Edge) Text += 'b';
    Text += Probe;
  }
  return Text + testutil::sjis("漢字の終わり。");
}

std::vector<std::string> testTexts() {
  std::vector<std::string> Texts;
  for (const std::string& Probe : probes())
    for (std::size_t Offset : {0, 1, 2})
      Texts.push_back(edgeText(Probe, Offset));
  // Runs of text between two kanji longer than the short copy, than a block
  // and than a chunk.
  for (std::size_t Run : {31, 32, 33, 64, 65, 70000})
    Texts.push_back(testutil::sjis("漢") + std::string(Run, 'a') + testutil::sjis("亜") +
                    std::string(Run, 'a'));
  Texts.push_back("");
  std::mt19937 Random(13);
  std::vector<std::string> Pieces = probes();
  for (const char* Kanji : {"一", "論", "右", "愛", "圧", "異", "主人", "ですね"})
    Pieces.push_back(testutil::sjis(Kanji));
  for (int I = 0; I < 8; ++I) {
    std::string Text;
    const std::size_t Length = (I % 2 ? 3 : 1) * analysis::ChunkBytes;
    while (Text.size() < Length) Text += Pieces[Random() % Pieces.size()];
    Texts.push_back(Text);
  }
  return Texts;
}

// Texts that end with an error: a pair with an invalid trail byte (5),
// across block and chunk edges, and a lead byte that ends the text (62).
std::vector<std::string> failingTexts() {
  const std::size_t Chunk = analysis::ChunkBytes;
  std::vector<std::string> Texts;
  for (std::size_t Before : {std::size_t{0}, std::size_t{62}, std::size_t{63}, Chunk - 1, Chunk, Chunk + 63}) {
    const std::string Filler = testutil::sjis("漢") + std::string(Before, 'a');
    Texts.push_back(Filler.substr(0, Before) + "\x88\x0A" + testutil::sjis("漢"));
    Texts.push_back(Filler.substr(0, Before) + "\x82\x7F");
    Texts.push_back(Filler.substr(0, Before) + "\x88");
    Texts.push_back(Filler.substr(0, Before) + "\x82\x1A" + testutil::sjis("漢"));
    Texts.push_back(Filler.substr(0, Before) + "\x88\x0A" + "\x88");  // 5 comes first
  }
  return Texts;
}

// The usage counts as the report's character-at-a-time rules give them.
kanji::UsageCounts usageByCharacter(const std::string& Bytes, const kanji::GradeTable& Table,
                                    kanji::KanjiSet& Seen) {
  host::InputFile File = testutil::reader(Bytes);
  kanji::UsageCounts Counts;
  for (int Code; (Code = analysis::readCharacter(File)) >= 0;) {
    const bool Uncounted = Code <= 10 || Code == 12 || Code == 13 || Code == ' ' || Code == 0x8140;
    Counts.Characters += !Uncounted;
    if (Code < 256)
      continue;
    const char Pair[2] = {static_cast<char>(Code >> 8), static_cast<char>(Code)};
    const int Grade = kanji::kanjiGrade(Table, std::string_view(Pair, 2));
    if (Grade >= 0) {
      ++Counts.GradeTally[static_cast<std::size_t>(Grade)];
      Seen.set(static_cast<std::size_t>(Code));
    }
  }
  return Counts;
}

std::string printed(double Number) { return text::numberText(Number) + " "; }

// The body of the kanji list or the full text, as the character-at-a-time
// rules give it.
std::string gradedByCharacter(bool List, const std::string& Bytes, const kanji::GradeTable& Table,
                              double MinimumGrade) {
  host::InputFile File = testutil::reader(Bytes);
  const std::string LineSuffix = testutil::sjis("行目");
  std::string Out = List ? printed(1) + LineSuffix : "";
  std::uint64_t Line = 1, Page = 1;
  for (int Code; (Code = analysis::readCharacter(File)) >= 0;) {
    if (Code < 256) {
      if (!List)
        Out += static_cast<char>(Code);
      else if (Code == 13)
        Out += "\r\n" + printed(static_cast<double>(++Line)) + LineSuffix;
      else if (Code == 12) {
        Out += "\r\n" + testutil::sjis("【") + printed(static_cast<double>(++Page)) +
               testutil::sjis("ﾍﾟｰｼﾞ】") + "\r\n" + printed(1) + LineSuffix;
        Line = 1;
      }
      continue;
    }
    const std::string Pair{static_cast<char>(Code >> 8), static_cast<char>(Code)};
    const int Grade = kanji::kanjiGrade(Table, Pair);
    const bool Marked = Grade == 0 || Grade == 7 || (Grade > 0 && Grade >= MinimumGrade);
    const std::string GradeText = Grade == 7 ? "7" : printed(Grade);
    if (Marked)
      Out += List ? "[" + Pair + GradeText + "]"
                  : testutil::sjis("【") + Pair + GradeText + testutil::sjis("】");
    else if (!List)
      Out += Pair;
  }
  return Out;
}

// What a scan gave: its result, or the number of the error it ended with.
template <typename T> struct Outcome {
  T Result{};
  int Error = 0;
};
template <typename T, typename F> Outcome<T> outcomeOf(F Run) {
  Outcome<T> O;
  try {
    O.Result = Run();
  } catch (const text::RunTimeError& E) {
    O.Error = E.Number;
  }
  return O;
}

// The body of a graded file that the scan wrote, after its header lines.
std::string gradedByScan(bool List, const std::string& Bytes, const kanji::GradeTable& Table,
                         double MinimumGrade, const testutil::TempDir& Dir) {
  const std::string Path = (Dir.Path / "out.txt").string();
  auto C = testutil::makeConsole();
  output::NoEcho Echo;
  host::InputFile In = testutil::reader(Bytes);
  host::OutputFile Out = host::openOutput(C->Disk, Path);
  if (List)
    kanji::writeKanjiList(Echo, In, Out, "T", Table, MinimumGrade);
  else
    kanji::writeFullText(Echo, In, Out, "T", Table, MinimumGrade);
  host::closeFile(Out);
  std::string Written = testutil::readFile(Path);
  // The header: four lines of the list (its fourth the first page heading),
  // five of the full text.
  std::size_t Start = 0;
  for (int Line = 0; Line < (List ? 4 : 5); ++Line) Start = Written.find("\r\n", Start) + 2;
  return Written.substr(Start);
}

bool operator==(const kanji::UsageCounts& A, const kanji::UsageCounts& B) {
  return A.GradeTally == B.GradeTally && A.Characters == B.Characters;
}

TEST(KanjiScans, AgreeWithACharacterAtATimeReading) {
  EveryInstructionSet Forms;  // the AVX2 form takes the scans' form with the bit instructions
  testutil::TempDir Dir;
  std::vector<std::string> Texts = testTexts();
  for (std::string& Failing : failingTexts()) Texts.push_back(std::move(Failing));
  for (kanji::GradeTableKind Kind : {kanji::GradeTableKind::Year1989, kanji::GradeTableKind::Year2020}) {
    kanji::GradeTable Table;
    kanji::buildGradeTable(Table, Kind);
    for (std::size_t T = 0; T < Texts.size(); ++T) {
      const std::string& Bytes = Texts[T];
      kanji::KanjiSet WantSeen;
      const auto WantCounts =
          outcomeOf<kanji::UsageCounts>([&] { return usageByCharacter(Bytes, Table, WantSeen); });
      std::vector<Outcome<std::string>> WantFiles;
      const double Grades[] = {4, -1};
      for (bool List : {true, false})
        for (double Grade : Grades)
          WantFiles.push_back(outcomeOf<std::string>([&] { return gradedByCharacter(List, Bytes, Table, Grade); }));
      for (InstructionSet Form : Forms.Kinds) {
        text::useInstructionSet(Form);
        SCOPED_TRACE("text " + std::to_string(T) + ", table " + std::string(kanji::gradeTableName(Kind)) +
                     ", form " + std::to_string(static_cast<int>(Form)));
        kanji::KanjiSet Seen;
        const auto Counts = outcomeOf<kanji::UsageCounts>([&] {
          host::InputFile File = testutil::reader(Bytes);
          output::NoEcho Echo;
          return kanji::countKanjiUsage(File, Echo, Table, &Seen);
        });
        EXPECT_EQ(Counts.Error, WantCounts.Error);
        if (!WantCounts.Error) {
          EXPECT_TRUE(Counts.Result == WantCounts.Result);
          EXPECT_EQ(Seen, WantSeen);
        }
        std::size_t I = 0;
        for (bool List : {true, false})
          for (double Grade : Grades) {
            SCOPED_TRACE((List ? "kanji list, grade " : "full text, grade ") + std::to_string(Grade));
            const auto Got = outcomeOf<std::string>([&] { return gradedByScan(List, Bytes, Table, Grade, Dir); });
            const Outcome<std::string>& Want = WantFiles[I++];
            EXPECT_EQ(Got.Error, Want.Error);
            if (!Want.Error) {
              EXPECT_TRUE(Got.Result == Want.Result) << "first difference at byte "
                  << std::mismatch(Got.Result.begin(), Got.Result.end(), Want.Result.begin(), Want.Result.end()).first - Got.Result.begin();
            }
          }
      }
    }
  }
}

} // namespace
