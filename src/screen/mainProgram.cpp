#include "screen/mainProgram.h"

#include "screen/analyses.h"
#include "console/console.h"
#include "text/encoding.h"
#include "host/files.h"
#include "host/runTimeError.h"
#include "screen/kanjiMenu.h"
#include "screen/keywordMenu.h"
#include "output/report.h"
#include "screen/outputBar.h"
#include "screen/selection.h"
#include "screen/prompts.h"
#include "screen/session.h"
#include "text/sjis.h"

#include <new>

namespace screen {

using text::sjisText;

struct MenuItem {
  const char* Key;
  const char* Label;
  int Row;
  int Colour;
};

static constexpr MenuItem MenuItems[] = {
    {"1", "ファイルを選ぶ･･･････････1", 13, 1}, {"2", "段落について調べる･･････ 2", 14, 5},
    {"3", "文末表現を調べる････････ 3", 15, 5}, {"4", "文の長さを調べる････････ 4", 16, 5},
    {"5", "漢字の使い方を調べる････ 5", 17, 5}, {"6", "キーワードを調べる･･････ 6", 18, 5},
    {"0", "作業を終わる････････････ 0", 19, 4},
};

std::string targetFromCommandTail(std::string_view CommandTail) {
  std::size_t Start = CommandTail.find_first_not_of(' ');
  if (Start == std::string_view::npos)
    return "";
  std::string Target(CommandTail.substr(Start));
  for (std::size_t I = 0; I < Target.size(); ++I) {
    unsigned char B = static_cast<unsigned char>(Target[I]);
    if (text::isLeadByte(B))
      ++I;  // the trail byte may look like a letter; it is never changed
    else if (B >= 'a' && B <= 'z')
      Target[I] = static_cast<char>(B - 'a' + 'A');
  }
  return Target;
}

// The target the program starts with: the command tail upper-cased. The host
// tells names apart by case, so where the upper-cased name leads to another
// file than the one typed, the name is kept as typed: the file the user named
// is the one analysed.
static std::string firstTarget(const console::Console& C, std::string_view CommandTail) {
  std::string Target = targetFromCommandTail(CommandTail);
  std::size_t Start = CommandTail.find_first_not_of(' ');
  std::string_view Typed = Start == std::string_view::npos ? "" : CommandTail.substr(Start);
  if (Typed != Target && host::fileExists(C.Disk, Typed) && !host::isSameFile(C.Disk, Typed, Target))
    return std::string(Typed);
  return Target;
}

void showTitleScreen(console::Console& C, const std::string& TargetFile) {
  console::clearScreen(C);
  console::fillBox(C, 80, 45, 560, 125, console::GraphicYellow + console::Bright);
  console::fillBox(C, 70, 35, 550, 115, console::GraphicYellow);
  const std::string Square = sjisText("□");
  console::setTextColour(C, console::TextWhite + console::Reverse);
  for (int I = 0; I <= 78; I += 2) {
    console::moveCursor(C, 1, I + 1);
    console::printText(C, Square);
    console::moveCursor(C, 23, I + 1);
    console::printText(C, Square);
  }
  console::moveCursor(C, 4, 1);
  console::setTextColour(C, console::TextBlue);
  console::printLine(C, sjisText("                       文 体 チ ェ ッ ク プ ロ グ ラ ム"));
  console::printLine(C, "");
  console::setTextColour(C, console::TextMagenta);
  console::printLine(C, sjisText("                        for PC98  ［ＶＥＲＤＡＸ］ Ver2.0  "));
  console::setTextColour(C, console::TextWhite + console::Reverse);
  for (int I = 0; I <= 22; ++I) {
    console::moveCursor(C, I + 1, 1);
    console::printText(C, Square);
    console::moveCursor(C, I + 1, 79);
    console::printText(C, Square);
  }
  console::setTextColour(C, console::TextWhite);
  console::moveCursor(C, 21, 40);
  console::printLine(C, TargetFile);
}

int mainMenu(console::Console& C) {
  console::fillBox(C, 160, 150, 460, 325, console::GraphicYellow + console::Bright);
  console::fillBox(C, 150, 145, 450, 315, console::GraphicYellow);
  console::setTextColour(C, console::TextBlack);
  console::moveCursor(C, 11, 25);
  console::printLine(C, sjisText("      メ　ニ　ュ　ー　    "));
  for (const MenuItem& Item : MenuItems) {
    console::setTextColour(C, Item.Colour);
    console::moveCursor(C, Item.Row, 25);
    console::printLine(C, sjisText(Item.Label));
  }
  console::setTextColour(C, console::TextWhite);
  for (;;) {
    console::Key K = console::waitKey(C);
    for (const MenuItem& Item : MenuItems)
      if (K == Item.Key) {
        console::clearScreen(C);
        return Item.Key[0] - '0';
      }
  }
}

void quitProgram(console::Console& C) { console::clearScreen(C); }

void reportRunTimeError(console::Console& C, const text::RunTimeError& Error) {
  // The message goes on a line of its own below whatever the screen shows,
  // in plain white, and stays there after the program has ended. A text that
  // cannot be read in its encoding is named, with the line.
  console::setTextColour(C, console::TextWhite);
  if (C.CursorColumn != 1)
    console::printLine(C, "");
  std::string Message = host::errorMessage(Error);
  if (Error.Line > 0 && !Error.File.empty())
    Message = Error.File + " " + Message;
  console::printLine(C, Message);
  console::flush(C);
}

// One pass of the main loop's action for a menu item.
static void runMenuItem(Session& S, int Item) {
  console::Console& C = S.Console;
  switch (Item) {
  case 1: {
    S.TargetFile = screen::askFileName(C, screen::FileNameMode::existingFile);
    screen::PreviewLines Lines = screen::readPreview(C, S.TargetFile);
    screen::showPreview(C, S.TargetFile, Lines);
    return;
  }
  case 2:
    screen::paragraphStatistics(C, S.Report, S.TargetFile);
    break;
  case 3:
    screen::sentenceEndingStatistics(C, S.Report, S.TargetFile);
    break;
  case 4:
    screen::sentenceLengthStatistics(C, S.Report, S.TargetFile);
    break;
  case 5:
    screen::kanjiMenu(C, S.Report, S.TargetFile, S.GradeTable);
    break;
  case 6:
    screen::keywordMenu(C, S.Report, S.TargetFile);
    break;
  default:
    return;
  }
  screen::chooseOutput(C, S.Report, S.TargetFile);
}

int mainProgram(Session& S, std::string_view CommandTail) {
  console::Console& C = S.Console;
  int Status = 0;
  try {
    console::setDisplayMode(C);
    console::clearScreen(C);
    console::moveCursor(C, 1, 25);
    console::setCursorVisible(C, false);
    S.TargetFile = firstTarget(C, CommandTail);
    showTitleScreen(C, S.TargetFile);
    for (int MenuChoice = 1; MenuChoice != 0;) {
      MenuChoice = mainMenu(C);
      runMenuItem(S, MenuChoice);
    }
  } catch (const host::BreakRequested& Break) {
    // The break key, or a signal to end: the normal quit, from whatever was
    // running. A signal still shows in the status, as the shell's 128 + n.
    if (Break.Signal != 0)
      Status = 128 + Break.Signal;
  } catch (const text::RunTimeError& Error) {
    S.ErrorNumber = Error.Number;
    reportRunTimeError(C, Error);
    return 1;
  } catch (const std::bad_alloc&) {
    S.ErrorNumber = text::OutOfMemory;
    reportRunTimeError(C, text::RunTimeError{text::OutOfMemory});
    return 1;
  }
  quitProgram(C);
  console::flush(C);
  return Status;
}

} // namespace screen
