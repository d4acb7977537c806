// screen/keywordMenu.cpp: the keyword menu and the questions of its four
// items. A file name is refused silently, and asked for again, when it is
// the target file, or for an output file the keyword file being read, in
// whatever form it is named.
#include "screen/keywordMenu.h"

#include "console/console.h"
#include "keyword/texts.h"
#include "output/echo.h"
#include "screen/screenEcho.h"
#include "text/encoding.h"
#include "host/files.h"
#include "keyword/counting.h"
#include "keyword/examples.h"
#include "output/report.h"
#include "screen/outputBar.h"
#include "screen/selection.h"
#include "screen/prompts.h"
#include "text/sjis.h"

namespace screen {

using text::sjisText;

// The question for the keyword, in items 1 and 3.
static const std::string& keywordPrompt() {
  // Converted once, on the first call; the reference handed out stays valid for the rest of the
  // run.
  static const std::string Text = sjisText("検索する語を入力して下さい．");
  return Text;
}

// Takes the row before the column, as moveCursor does, and prints in whatever text colour is set.
static void printAt(console::Console& C, int Row, int Column, std::string_view Text) {
  console::moveCursor(C, Row, Column);
  console::printText(C, Text);
}

// The closing digit of each label must agree with the keys tested in keywordMenu, which are
// written out separately there.
static void drawKeywordMenu(console::Console& C) {
  screen::drawSubMenu(C, {
                            {13, "検索語を入力して語数を数える ･････ 1"},
                            {14, "検索語ﾌｧｲﾙ使って語数を数える ･････ 2"},
                            {15, "検索語を入力して用例を出力する ･･･ 3"},
                            {16, "検索語ﾌｧｲﾙを使って用例を出力する ･ 4"},
                            {17, "検 索 作 業 を 終 わ る･･･････････ 0"},
                        });
}

// Loops until the name leads to a file other than the target. namesOtherFile compares upper-cased
// names first and then asks the host, so "b:\a.txt" is refused for a target "B:\A.TXT", and so is
// another path to the same file.
static std::string askKeywordFile(console::Console& C, const std::string& TargetFile) {
  for (;;) {
    std::string Name = screen::askFileName(C, screen::FileNameMode::existingFile);
    if (screen::namesOtherFile(C, Name, TargetFile))
      return Name;
  }
}

// True when the answer is "y", "Y" or the "ﾝ" that the Y key gives in kana mode.
static bool askHalfWidth(console::Console& C, std::string_view Prompt) {
  console::clearScreen(C);
  console::moveCursor(C, 10, 10);
  const std::string Answer = console::readLine(C, Prompt);
  // The whole answer is compared, so "yes" or an empty line counts as no, and the question is not
  // repeated.
  return Answer == "y" || Answer == "Y" || Answer == "\xDD";
}

void countTypedKeyword(console::Console& C, output::ReportBuffer& Report, std::string& TargetFile) {
  // Coming from keywordMenu the target is already set, and this call then does no more than clear
  // the screen.
  screen::ensureTargetFile(C, TargetFile);
  // Opened before the keyword is asked for, so a target that cannot be opened stops the item
  // before the user types anything.
  host::InputFile Target = host::openInput(C.Disk, TargetFile);
  const std::string Keyword = console::readLine(C, keywordPrompt());
  screen::ScreenEcho Echo(C);
  keyword::reportTypedKeyword(Echo, Report, Target, Keyword);
  host::closeFile(Target);
  screen::chooseOutput(C, Report, TargetFile);
}

// Does not ask for a target: TargetFile must already be set, which keywordMenu sees to before it
// shows its items.
void countKeywordFile(console::Console& C, output::ReportBuffer& Report, std::string& TargetFile) {
  console::clearScreen(C);
  // askFileName prints its own texts on rows 14, 17 to 19 and 21, so this prompt on row 12 is not
  // overwritten by them when a name is refused and asked for again.
  printAt(C, 12, 20, sjisText("　キーワードの書き込まれたファイルを指定して下さい．"));
  screen::showDiskHint(C);
  const std::string KeywordFile = askKeywordFile(C, TargetFile);
  console::clearScreen(C);
  host::InputFile Keys = host::openInput(C.Disk, KeywordFile);
  host::InputFile Target = host::openInput(C.Disk, TargetFile);
  screen::ScreenEcho Echo(C);
  keyword::reportKeywordFile(Echo, Report, Target, Keys);
  // Both files stay open through the count and are closed before chooseOutput, which gets the
  // target by name.
  host::closeFile(Keys);
  host::closeFile(Target);
  screen::chooseOutput(C, Report, TargetFile);
}

// Every question is answered before writeTypedKeywordExamples opens a file for writing, so
// breaking off at a prompt leaves no half-written example file.
void listTypedKeywordExamples(console::Console& C, std::string& TargetFile) {
  const bool HalfWidth = askHalfWidth(C, sjisText("半角句読点も文の区切りとしますか"));
  console::clearScreen(C);
  screen::ensureTargetFile(C, TargetFile);
  console::clearScreen(C);
  console::moveCursor(C, 10, 10);
  const std::string Keyword = console::readLine(C, keywordPrompt());
  // With no keyword file passed, only the target is barred as the output name.
  const std::string ExampleFile = screen::askOutputFile(C, TargetFile);
  writeTypedKeywordExamples(C, TargetFile, Keyword, ExampleFile, HalfWidth);
}

// Like countKeywordFile, relies on the caller for a target that is already set.
void listKeywordFileExamples(console::Console& C, std::string& TargetFile) {
  console::clearScreen(C);
  printAt(C, 10, 20, sjisText("　キーワードの書き込まれたファイル名を指定して下さい．"));
  const std::string KeywordFile = askKeywordFile(C, TargetFile);
  const bool HalfWidth = askHalfWidth(C, sjisText("半角句読点も文の区切りとしますか[Y or N]"));
  // KeywordFile is passed along because it is still being read while the examples are written;
  // choosing it as the output would overwrite the keywords in use.
  const std::string ExampleFile = screen::askOutputFile(C, TargetFile, KeywordFile);
  writeKeywordFileExamples(C, TargetFile, KeywordFile, ExampleFile, HalfWidth);
}

void keywordMenu(console::Console& C, output::ReportBuffer& Report, std::string& TargetFile) {
  // Done once for all four items. Items 2 and 4 have no check of their own and depend on this one.
  screen::ensureTargetFile(C, TargetFile);
  for (;;) {
    drawKeywordMenu(C);
    console::Key Key;
    do // any other key is dropped, and nothing is shown
      Key = console::waitKey(C);
    while (Key != "0" && Key != "1" && Key != "2" && Key != "3" && Key != "4");
    // After this return runMenuItem calls chooseOutput as well, in addition to the calls items 1
    // and 2 make themselves.
    if (Key == "0") {
      console::clearScreen(C);
      return;
    }
    // Only "1" to "4" get this far, so the last else stands for "4". Each item returns here and
    // the menu is drawn anew.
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

void writeTypedKeywordExamples(console::Console& C, const std::string& TargetFile,
                               std::string_view Keyword, const std::string& ExampleFile,
                               bool HalfWidth) {
  console::clearScreen(C);
  // The keyword and the suffix form one line, printed before the search starts so that the echoed
  // examples follow it.
  console::printText(C, Keyword);
  console::printLine(C, keyword::searchingSuffix());
  screen::ScreenEcho Echo(C);
  host::copyText(C.Disk, TargetFile, ExampleFile, [&](auto& Target, auto& Out) {
    keyword::listTypedKeyword(Echo, Target, Out, TargetFile, Keyword, HalfWidth);
  });
}

void writeKeywordFileExamples(console::Console& C, const std::string& TargetFile,
                              const std::string& KeywordFile, const std::string& ExampleFile,
                              bool HalfWidth) {
  console::clearScreen(C);
  // Opened ahead of copyText, so a keyword file that cannot be opened raises its error before the
  // example file is touched.
  host::InputFile Keys = host::openInput(C.Disk, KeywordFile);
  screen::ScreenEcho Echo(C);
  host::copyText(C.Disk, TargetFile, ExampleFile, [&](auto& Target, auto& Out) {
    keyword::listKeywordFile(Echo, Target, Keys, Out, TargetFile, HalfWidth);
  });
  // The lambda uses Keys by reference, so the file may be closed only once copyText has returned.
  host::closeFile(Keys);
}

} // namespace screen
