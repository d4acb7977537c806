// kanji/gradedFiles.cpp: the grade-annotated kanji list and full text. Both
// read the target character by character from the input buffer and classify
// each two-byte character with one lookup.
#include "kanji/gradedFiles.h"

#include "analysis/reading.h"
#include "console/console.h"
#include "console/echo.h"
#include "console/encoding.h"
#include "console/files.h"
#include "selection/selection.h"
#include "text/sjis.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace kanji {

using console::sjisText;

// A number as the program prints it: its text form and one blank.
static std::string printed(double Number) { return text::numberText(Number) + " "; }

// The grade inside a mark: grade code 7 bare, 0-6 printed (" 3 "). Returns
// the number of bytes put.
static std::size_t putGrade(char* To, int Grade) {
  if (Grade == 7) {
    To[0] = '7';
    return 1;
  }
  To[0] = ' ';
  To[1] = static_cast<char>('0' + Grade);
  To[2] = ' ';
  return 3;
}

static bool isMarked(int Grade, double MinimumGrade) {
  return Grade == 0 || Grade >= MinimumGrade;  // grade code 7 passes, N being at most 7
}

double askMinimumGrade(console::Console& C) {
  const std::string Prompt = sjisText("何学年以上の漢字について調べますか．");
  double Grade = 0;
  while (Grade == 0 || !(Grade <= 7)) {
    // A refused answer would otherwise stay beside the new prompt.
    console::clearScreen(C);
    console::moveCursor(C, 13, 20);
    Grade = console::readNumber(C, Prompt);
  }
  return Grade;
}

std::string askOutputFile(console::Console& C, const std::string& TargetFile) {
  console::clearScreen(C);
  console::moveCursor(C, 13, 20);
  console::printLine(C, sjisText("　結果を書き出すファイルを指定して下さい．"));
  console::moveCursor(C, 23, 25);
  console::printLine(C, sjisText("　しばらく時間がかかりますが，その間絶対にディスクを"));
  console::moveCursor(C, 24, 25);
  console::printLine(C, sjisText("ぬかないで下さい．"));
  for (;;) {
    std::string Name = selection::askFileName(C, selection::FileNameMode::newOrExistingFile);
    if (selection::namesOtherFile(C, Name, TargetFile))
      return Name;
  }
}

void writeGradedKanjiList(console::Console& C, const std::string& TargetFile,
                          const GradeTable& Table) {
  double MinimumGrade = askMinimumGrade(C);
  std::string OutputFile = askOutputFile(C, TargetFile);
  writeKanjiListFile(C, TargetFile, Table, MinimumGrade, OutputFile);
}

void writeGradedFullText(console::Console& C, const std::string& TargetFile,
                         const GradeTable& Table) {
  double MinimumGrade = askMinimumGrade(C);
  std::string OutputFile = askOutputFile(C, TargetFile);
  writeFullTextFile(C, TargetFile, Table, MinimumGrade, OutputFile);
}

// The legend line that both files share.
static std::string gradeLegend() {
  return sjisText(" 0は小学校で習わないJIS第１水準の漢字．7はJIS第２水準の漢字．");
}

void writeKanjiListFile(console::Console& C, const std::string& TargetFile,
                        const GradeTable& Table, double MinimumGrade,
                        const std::string& OutputFile) {
  console::InputFile In = console::openInput(C.Disk, TargetFile);
  console::OutputFile Out = console::openCopyOutput(C.Disk, OutputFile, In);
  console::ScreenEcho Echo(C);
  writeKanjiList(Echo, In, Out, TargetFile, Table, MinimumGrade);
  console::closeFile(In);
  console::closeFile(Out);
}

void writeFullTextFile(console::Console& C, const std::string& TargetFile,
                       const GradeTable& Table, double MinimumGrade,
                       const std::string& OutputFile) {
  console::InputFile In = console::openInput(C.Disk, TargetFile);
  console::OutputFile Out = console::openCopyOutput(C.Disk, OutputFile, In);
  console::ScreenEcho Echo(C);
  writeFullText(Echo, In, Out, TargetFile, Table, MinimumGrade);
  console::closeFile(In);
  console::closeFile(Out);
}

void writeKanjiList(console::Echo& Echo, console::InputFile& In, console::OutputFile& Out,
                    const std::string& TargetFile, const GradeTable& Table, double MinimumGrade) {
  const std::string LineSuffix = sjisText("行目");
  const std::string PageOpen = sjisText("【");
  const std::string PageClose = sjisText("ﾍﾟｰｼﾞ】");
  console::writeLine(Out, sjisText("［漢配］") + printed(MinimumGrade) +
                              sjisText("学年以上の配当漢字　 対象FILE ") + TargetFile);
  console::writeLine(Out, sjisText(" [ ]中の数字が，その漢字の配当学年です。"));
  console::writeLine(Out, gradeLegend());
  console::writeLine(Out, PageOpen + printed(1) + PageClose);
  console::writeText(Out, printed(1) + LineSuffix);
  Echo.clear();

  auto Pairs = std::make_unique<PairGrades>();
  buildPairGrades(*Pairs, Table);
  std::uint64_t Line = 1;
  std::uint64_t Page = 1;
  unsigned SincePoll = 0;
  for (int Code; (Code = analysis::readCharacter(In)) >= 0;) {
    if (++SincePoll == analysis::BreakPollInterval) {
      SincePoll = 0;
      Echo.pollBreak();
    }
    if (Code == 13) {
      Line += 1;
      console::writeText(Out, "\r\n" + printed(static_cast<double>(Line)) + LineSuffix);
      Echo.number(static_cast<double>(Line));
      Echo.text(LineSuffix);
      continue;
    }
    if (Code == 12) {
      Page += 1;
      console::writeText(Out, "\r\n" + PageOpen + printed(static_cast<double>(Page)) + PageClose +
                                  "\r\n");
      Line = 1;
      console::writeText(Out, printed(1) + LineSuffix);
      continue;
    }
    if (Code < 256)
      continue;
    int Grade = Pairs->Grades[static_cast<std::size_t>(Code)];
    if (Grade == InvalidTrail)
      console::raiseError(5);
    if (Grade == NotKanji || !isMarked(Grade, MinimumGrade))
      continue;
    // [漢 3 ] for a level 1 kanji, [弌7] for grade code 7.
    char Mark[8] = {'[', static_cast<char>(Code >> 8), static_cast<char>(Code)};
    std::size_t Length = 3 + putGrade(Mark + 3, Grade);
    Mark[Length++] = ']';
    console::writeText(Out, std::string_view(Mark, Length));
  }
}

namespace {
// The pieces of the annotated text, gathered in a fixed buffer and sent to
// the file and the screen together, always between whole characters.
struct Pieces {
  console::Echo& Echo;
  console::OutputFile& Out;
  char Bytes[4096] = {};
  std::size_t Length = 0;

  void send() {
    std::string_view Text(Bytes, Length);
    console::writeText(Out, Text);
    Echo.text(Text);
    Length = 0;
  }
  void add(const char* Data, std::size_t Size) {
    if (Length + Size > sizeof Bytes)
      send();
    std::memcpy(Bytes + Length, Data, Size);
    Length += Size;
  }
};
} // namespace

void writeFullText(console::Echo& Echo, console::InputFile& In, console::OutputFile& Out,
                   const std::string& TargetFile, const GradeTable& Table, double MinimumGrade) {
  console::writeLine(Out, sjisText("［漢配］") + printed(MinimumGrade) +
                              sjisText("学年以上の配当漢字チェック　対象FILE ") + TargetFile);
  console::writeLine(Out, sjisText("【　】で囲まれた漢字がチェックされた漢字です。"));
  console::writeLine(Out, sjisText(" カッコの中の数字が，その漢字の配当学年です。"));
  console::writeLine(Out, gradeLegend());
  console::writeLine(Out, "\r");
  Echo.clear();

  const std::string Open = sjisText("【");
  const std::string Close = sjisText("】");
  auto Pairs = std::make_unique<PairGrades>();
  buildPairGrades(*Pairs, Table);
  Pieces Text{Echo, Out};
  unsigned SincePoll = 0;
  try {
    for (int Code; (Code = analysis::readCharacter(In)) >= 0;) {
      if (++SincePoll == analysis::BreakPollInterval) {
        SincePoll = 0;
        Text.send();
        Echo.pollBreak();
      }
      if (Code < 256) {
        char Byte = static_cast<char>(Code);
        Text.add(&Byte, 1);
        continue;
      }
      const char Character[2] = {static_cast<char>(Code >> 8), static_cast<char>(Code)};
      int Grade = Pairs->Grades[static_cast<std::size_t>(Code)];
      if (Grade == InvalidTrail)
        console::raiseError(5);
      if (Grade == NotKanji || !isMarked(Grade, MinimumGrade)) {
        Text.add(Character, 2);
        continue;
      }
      // 【漢 3 】 for a level 1 kanji, 【弌7】 for grade code 7.
      char Mark[16];
      std::memcpy(Mark, Open.data(), 2);
      std::memcpy(Mark + 2, Character, 2);
      std::size_t Length = 4 + putGrade(Mark + 4, Grade);
      std::memcpy(Mark + Length, Close.data(), 2);
      Text.add(Mark, Length + 2);
    }
  } catch (...) {
    // A device or a FIFO written in place keeps the text up to the
    // character that failed; a file is given up whole all the same.
    console::writeText(Out, std::string_view(Text.Bytes, Text.Length));
    throw;
  }
  Text.send();
}

} // namespace kanji
