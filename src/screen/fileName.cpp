// screen/fileName.cpp: the file-name input, the target file check that
// every analysis makes first, and the preview of the target's first lines.
#include "screen/selection.h"

#include "console/console.h"
#include "text/encoding.h"
#include "host/files.h"
#include "text/sjis.h"

#include <algorithm>
#include <string>

namespace screen {

using text::sjisText;

std::string completeFileName(std::string Name) {
  // "/" separates directories as "\" does. Written as "\", it is cut where
  // the directory search cuts, so a picked entry keeps its directories. The
  // byte of "/" is never the second byte of a two-byte character.
  std::replace(Name.begin(), Name.end(), '/', '\\');
  if (Name.back() == '\\') {
    Name += "*.*";
  } else if (Name.back() == '.') {
    Name.pop_back();
    Name += "*.*";
  } else if (Name.back() == ':') {
    Name += "\\*.*";
  }
  if (Name[2] != '\\')
    return Name.substr(0, 2) + '\\' + Name.substr(2);
  return Name;
}

// Bytes a typed name may have: columns 41 to 78 of its row.
static constexpr std::size_t FileNameFieldBytes = 38;

std::string askFileName(console::Console& C, FileNameMode Mode) {
  // Row 13 is left as the caller drew it: the output prompts say there what
  // the name is for. The one thing of the input's own that stands there, the
  // drive window's message, goes when the window closes.
  console::drawBox(C, 19, 239, 501, 317, console::GraphicRed);
  console::drawBox(C, 20, 240, 500, 316, console::GraphicYellow);
  console::moveCursor(C, 14, 5);
  console::printLine(C, std::string(35, ' '));
  console::moveCursor(C, 17, 9);
  console::printLine(C, sjisText("ファイル入力（ドライブを指定すれば窓が開きます）"));
  console::moveCursor(C, 18, 9);
  console::printLine(C, sjisText("                            例  b:"));
  for (;;) {
    // The name is typed after "? " on row 19 and stays on that row: a longer
    // one would run over the frame and the rows below, and nothing would
    // blank it there. The whole row is blanked for the next pass.
    console::moveCursor(C, 19, 39);
    console::printSpaces(C, console::Columns - 39 + 1);
    console::moveCursor(C, 19, 39);
    std::string Name = console::readLine(C, "", FileNameFieldBytes);
    console::moveCursor(C, 21, 15);
    console::printSpaces(C, 28);
    if (Name.size() < 2 || Name[1] != ':') {
      console::moveCursor(C, 21, 15);
      console::printLine(C, sjisText("ドライブを指定してください。"));
      continue;
    }
    std::string Chosen = driveWindow(C, completeFileName(std::move(Name)), Mode);
    if (!Chosen.empty())
      return Chosen;
  }
}

bool namesOtherFile(const console::Console& C, const std::string& Name, const std::string& Other) {
  return Name.size() >= 2 && Name[1] == ':' && text::upperCase(Name) != text::upperCase(Other) &&
         !host::isSameFile(C.Disk, Name, Other);
}

void showDiskHint(console::Console& C) {
  console::moveCursor(C, 23, 25);
  console::printText(C, sjisText("　しばらく時間がかかりますが，その間絶対にディスクを"));
  console::moveCursor(C, 24, 25);
  console::printText(C, sjisText("ぬかないで下さい．"));
}

std::string askOutputFile(console::Console& C, const std::string& TargetFile,
                          const std::string& KeywordFile) {
  console::clearScreen(C);
  console::moveCursor(C, 13, 20);
  console::printText(C, sjisText("　結果を書き出すファイルを指定して下さい．"));
  showDiskHint(C);
  for (;;) {
    std::string Name = askFileName(C, FileNameMode::newOrExistingFile);
    if (namesOtherFile(C, Name, TargetFile) &&
        (KeywordFile.empty() || namesOtherFile(C, Name, KeywordFile)))
      return Name;
  }
}

void ensureTargetFile(console::Console& C, std::string& Target) {
  console::clearScreen(C);
  if (Target.empty()) {
    Target = askFileName(C, FileNameMode::existingFile);
    readPreview(C, Target);  // opens and reads it, so a file that cannot be read stops here
  }
  console::clearScreen(C);
}

// Lines the preview reads and at most shows; the last entry of PreviewLines
// stays "".
static constexpr std::size_t PreviewReadLines = 22;

PreviewLines readPreview(console::Console& C, const std::string& Target) {
  PreviewLines Lines;
  host::InputFile File = host::openInput(C.Disk, Target);
  for (std::size_t I = 0; I < PreviewReadLines && !host::atEnd(File); ++I)
    Lines[I] = host::readTextLine(File);
  host::closeFile(File);
  return Lines;
}

void showPreview(console::Console& C, const std::string& Target, const PreviewLines& Lines) {
  console::clearScreen(C);
  console::fillBox(C, 0, 0, 630, 15, console::GraphicMagenta);     // magenta bar across row 1
  console::fillBox(C, 0, 381, 630, 396, console::GraphicMagenta);  // and one across the bottom rows
  console::setTextColour(C, console::TextBlack);
  console::moveCursor(C, 1, 9);
  console::printLine(C, Target);
  console::setTextColour(C, console::TextWhite);
  console::moveCursor(C, 2, 1);
  for (std::size_t I = 0; I < PreviewReadLines; ++I) {
    console::printLine(C, Lines[I]);
    if (console::cursorRow(C) >= 22)
      break;
  }
}

} // namespace screen
