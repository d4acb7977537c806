// keyword/keywordMenu.cpp: the keyword menu and the questions of its four
// items. A file name is refused silently, and asked for again, when it is
// the target file, or for an output file the keyword file being read, in
// whatever form it is named.
#include "keyword/keywordMenu.h"

#include "console/console.h"
#include "console/files.h"
#include "keyword/counting.h"
#include "keyword/examples.h"
#include "keyword/texts.h"
#include "output/report.h"
#include "selection/selection.h"
#include "text/sjis.h"

namespace keyword {

static constexpr std::string_view MenuTitle =
    "       \x8C\x9F \x8D\xF5 \x83\x81\x81\x40\x83\x6A\x81\x40\x83\x85\x81\x40\x81\x5B\x81\x40       "; //        検 索 メ　ニ　ュ　ー　
static constexpr std::string_view MenuItems[] = {
    "\x8C\x9F\x8D\xF5\x8C\xEA\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x8C\xEA\x90\x94\x82\xF0\x90\x94\x82\xA6\x82\xE9 \xA5\xA5\xA5\xA5\xA5 1", // 検索語を入力して語数を数える ･････ 1
    "\x8C\x9F\x8D\xF5\x8C\xEA\xCC\xA7\xB2\xD9\x8E\x67\x82\xC1\x82\xC4\x8C\xEA\x90\x94\x82\xF0\x90\x94\x82\xA6\x82\xE9 \xA5\xA5\xA5\xA5\xA5 2", // 検索語ﾌｧｲﾙ使って語数を数える ･････ 2
    "\x8C\x9F\x8D\xF5\x8C\xEA\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x97\x70\x97\xE1\x82\xF0\x8F\x6F\x97\xCD\x82\xB7\x82\xE9 \xA5\xA5\xA5 3", // 検索語を入力して用例を出力する ･･･ 3
    "\x8C\x9F\x8D\xF5\x8C\xEA\xCC\xA7\xB2\xD9\x82\xF0\x8E\x67\x82\xC1\x82\xC4\x97\x70\x97\xE1\x82\xF0\x8F\x6F\x97\xCD\x82\xB7\x82\xE9 \xA5 4", // 検索語ﾌｧｲﾙを使って用例を出力する ･ 4
    "\x8C\x9F \x8D\xF5 \x8D\xEC \x8B\xC6 \x82\xF0 \x8F\x49 \x82\xED \x82\xE9\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5 0", // 検 索 作 業 を 終 わ る･･･････････ 0
};
static constexpr std::string_view KeywordFileRequest =
    "\x81\x40\x83\x4C\x81\x5B\x83\x8F\x81\x5B\x83\x68\x82\xCC\x8F\x91\x82\xAB\x8D\x9E\x82\xDC\x82\xEA\x82\xBD\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x8E\x77\x92\xE8\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81\x44"; // 　キーワードの書き込まれたファイルを指定して下さい．
static constexpr std::string_view KeywordFileNameRequest =
    "\x81\x40\x83\x4C\x81\x5B\x83\x8F\x81\x5B\x83\x68\x82\xCC\x8F\x91\x82\xAB\x8D\x9E\x82\xDC\x82\xEA\x82\xBD\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC\x82\xF0\x8E\x77\x92\xE8\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81\x44"; // 　キーワードの書き込まれたファイル名を指定して下さい．
static constexpr std::string_view OutputFileRequest =
    "\x81\x40\x8C\x8B\x89\xCA\x82\xF0\x8F\x91\x82\xAB\x8F\x6F\x82\xB7\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x8E\x77\x92\xE8\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81\x44"; // 　結果を書き出すファイルを指定して下さい．
static constexpr std::string_view DiskHint =
    "\x81\x40\x82\xB5\x82\xCE\x82\xE7\x82\xAD\x8E\x9E\x8A\xD4\x82\xAA\x82\xA9\x82\xA9\x82\xE8\x82\xDC\x82\xB7\x82\xAA\x81\x43\x82\xBB\x82\xCC\x8A\xD4\x90\xE2\x91\xCE\x82\xC9\x83\x66\x83\x42\x83\x58\x83\x4E\x82\xF0"; // 　しばらく時間がかかりますが，その間絶対にディスクを
static constexpr std::string_view DiskHintEnd =
    "\x82\xCA\x82\xA9\x82\xC8\x82\xA2\x82\xC5\x89\xBA\x82\xB3\x82\xA2\x81\x44"; // ぬかないで下さい．
static constexpr std::string_view HalfWidthQuestion =
    "\x94\xBC\x8A\x70\x8B\xE5\x93\xC7\x93\x5F\x82\xE0\x95\xB6\x82\xCC\x8B\xE6\x90\xD8\x82\xE8\x82\xC6\x82\xB5\x82\xDC\x82\xB7\x82\xA9"; // 半角句読点も文の区切りとしますか
static constexpr std::string_view HalfWidthQuestionYesNo =
    "\x94\xBC\x8A\x70\x8B\xE5\x93\xC7\x93\x5F\x82\xE0\x95\xB6\x82\xCC\x8B\xE6\x90\xD8\x82\xE8\x82\xC6\x82\xB5\x82\xDC\x82\xB7\x82\xA9[Y or N]"; // 半角句読点も文の区切りとしますか[Y or N]

static void printAt(console::Console& C, int Row, int Column, std::string_view Text) {
  console::moveCursor(C, Row, Column);
  console::printText(C, Text);
}

static void drawKeywordMenu(console::Console& C) {
  console::clearScreen(C);
  console::fillBox(C, 140, 150, 490, 325, 14); // bright yellow edge
  console::fillBox(C, 130, 145, 480, 315, 6);  // yellow panel
  console::setTextColour(C, 0);
  console::moveCursor(C, 11, 20);
  console::printLine(C, MenuTitle);
  console::setTextColour(C, 5);
  for (int I = 0; I < 5; ++I) {
    console::moveCursor(C, 13 + I, 20);
    console::printLine(C, MenuItems[I]);
  }
  console::setTextColour(C, 7);
}

// A name from the file-name input that names a file other than the target:
// a drive letter and a colon first, and neither the same text (letter case
// ignored) nor the same file on the disk.
static bool isOtherThan(console::Console& C, const std::string& Name, const std::string& Other) {
  return text::charSubstring(Name, 2, 1) == ":" && text::upperCase(Name) != text::upperCase(Other) &&
         !console::isSameFile(C, Name, Other);
}

static std::string askKeywordFile(console::Console& C, const std::string& TargetFile) {
  for (;;) {
    std::string Name;
    selection::askFileName(C, Name, selection::FileNameMode::existingFile);
    if (isOtherThan(C, Name, TargetFile))
      return Name;
  }
}

// The output-file choice; KeywordFile is "" when no keyword file is read.
static std::string askOutputFile(console::Console& C, const std::string& TargetFile,
                                 const std::string& KeywordFile) {
  console::clearScreen(C);
  printAt(C, 13, 20, OutputFileRequest);
  printAt(C, 23, 25, DiskHint);
  printAt(C, 24, 25, DiskHintEnd);
  for (;;) {
    std::string Name;
    selection::askFileName(C, Name, selection::FileNameMode::newOrExistingFile);
    if (isOtherThan(C, Name, TargetFile) &&
        (KeywordFile.empty() || !console::isSameFile(C, Name, KeywordFile)))
      return Name;
  }
}

// True when the answer is "y", "Y" or the "ﾝ" that the Y key gives in kana mode.
static bool askHalfWidth(console::Console& C, std::string_view Prompt) {
  console::clearScreen(C);
  console::moveCursor(C, 10, 10);
  const std::string Answer = console::readLine(C, Prompt);
  // The whole answer is compared, so "yes" or an empty line counts as no.
  return Answer == "y" || Answer == "Y" || Answer == "\xDD";
}

void countTypedKeyword(console::Console& C, output::ReportBuffer& Report, std::string& TargetFile) {
  selection::ensureTargetFile(C, TargetFile);
  console::InputFile Target = console::openInput(C, TargetFile);
  const std::string Keyword = console::readLine(C, KeywordPrompt);
  reportTypedKeyword(C, Report, Target, Keyword);
  console::closeFile(Target);
  output::chooseOutput(C, Report, TargetFile);
}

void countKeywordFile(console::Console& C, output::ReportBuffer& Report, std::string& TargetFile) {
  console::clearScreen(C);
  printAt(C, 12, 20, KeywordFileRequest);
  printAt(C, 23, 25, DiskHint);
  printAt(C, 24, 25, DiskHintEnd);
  const std::string KeywordFile = askKeywordFile(C, TargetFile);
  reportKeywordFile(C, Report, TargetFile, KeywordFile);
  output::chooseOutput(C, Report, TargetFile);
}

void listTypedKeywordExamples(console::Console& C, std::string& TargetFile) {
  const bool HalfWidth = askHalfWidth(C, HalfWidthQuestion);
  console::clearScreen(C);
  selection::ensureTargetFile(C, TargetFile);
  console::clearScreen(C);
  console::moveCursor(C, 10, 10);
  const std::string Keyword = console::readLine(C, KeywordPrompt);
  const std::string ExampleFile = askOutputFile(C, TargetFile, "");
  writeTypedKeywordExamples(C, TargetFile, Keyword, ExampleFile, HalfWidth);
}

void listKeywordFileExamples(console::Console& C, std::string& TargetFile) {
  console::clearScreen(C);
  printAt(C, 10, 20, KeywordFileNameRequest);
  const std::string KeywordFile = askKeywordFile(C, TargetFile);
  const bool HalfWidth = askHalfWidth(C, HalfWidthQuestionYesNo);
  const std::string ExampleFile = askOutputFile(C, TargetFile, KeywordFile);
  writeKeywordFileExamples(C, TargetFile, KeywordFile, ExampleFile, HalfWidth);
}

void keywordMenu(console::Console& C, output::ReportBuffer& Report, std::string& TargetFile) {
  selection::ensureTargetFile(C, TargetFile);
  for (;;) {
    drawKeywordMenu(C);
    console::Key Key;
    do // any other key is dropped, and nothing is shown
      Key = console::waitKey(C);
    while (Key.size() != 1 || Key[0] < '0' || Key[0] > '4');
    if (Key == "0") {
      console::clearScreen(C);
      return;
    }
    if (Key == "1")
      countTypedKeyword(C, Report, TargetFile);
    else if (Key == "2")
      countKeywordFile(C, Report, TargetFile);
    else if (Key == "3")
      listTypedKeywordExamples(C, TargetFile);
    else
      listKeywordFileExamples(C, TargetFile);
  }
}

} // namespace keyword
