// screen/driveWindow.cpp: the window that lists a directory search nine
// entries to a page, with a "◆" marker at the current entry. Up and down move
// the marker and turn the pages, Enter opens a directory or picks a file, Esc
// gives up. While it reads a directory, a drive that is not ready gives a
// message and a retry instead of ending the program.
#include "screen/selection.h"

#include "console/console.h"
#include "text/encoding.h"
#include "host/drives.h"
#include "host/runTimeError.h"
#include "screen/prompts.h"
#include "text/sjis.h"

#include <array>
#include <optional>
#include <string>

namespace screen {

using text::sjisText;

// Columns an entry name may take in the window (5-16): a longer name is
// shown cut, and picked whole.
static constexpr int NameColumns = 12;

static std::string shownName(const std::string& Name) {
  std::size_t Pos = 0;
  while (Pos < Name.size()) {
    std::size_t Length = text::isLeadByte(static_cast<unsigned char>(Name[Pos])) ? 2 : 1;
    if (Pos + Length > NameColumns)
      break;
    Pos += Length;
  }
  return Name.substr(0, Pos);
}

// The end of Text that fits in Width columns, from a character boundary.
static std::string_view lastColumns(std::string_view Text, std::size_t Width) {
  std::size_t Pos = 0;
  while (Text.size() - Pos > Width)
    Pos += text::charLength(Text, Pos);
  return Text.substr(Pos);
}

// Position of the last "\" that stands before End as a character of its own,
// or npos. The trail byte of a two-byte character (表, ソ) is no separator.
static std::size_t lastSeparator(std::string_view Name, std::size_t End) {
  std::size_t Found = std::string_view::npos;
  for (std::size_t Pos = 0; Pos < End && Pos < Name.size(); Pos += text::charLength(Name, Pos))
    if (Name[Pos] == '\\')
      Found = Pos;
  return Found;
}

static void printAt(console::Console& C, int Row, int Column, std::string_view Text) {
  console::moveCursor(C, Row, Column);
  console::printLine(C, Text);
}

// The "◆" in front of the entry on Row.
static void drawMarker(console::Console& C, int Row) { printAt(C, Row, 3, sjisText("◆")); }

// Blanks the marker and entry columns of rows 5-13.
static void blankEntryRows(console::Console& C) {
  for (int Row = 5; Row <= 13; ++Row) {
    console::moveCursor(C, Row, 1);
    console::printSpaces(C, 17);
  }
}

void readDirectory(console::Console& C, DirectoryListing& List, std::string_view Pattern,
                   FileNameMode) {
  int Count = 0;
  for (std::optional<host::DirectoryEntry> Entry = host::findEntry(C.Disk, Pattern, true);
       Entry; Entry = host::findEntry(C.Disk, Pattern, false)) {
    if (Entry->Attribute & (host::HiddenAttribute | host::SystemAttribute | host::VolumeAttribute))
      continue;
    List.EntryAttributes[Count] = Entry->Attribute;
    List.EntryNames[Count] = std::move(Entry->Name);
    if (++Count == MaxEntries) {
      printAt(C, 13, 22, sjisText("ファイルが多すぎます．途中までしか読み込めません．"));
      break;
    }
  }
  List.EntryCount = Count;
}

void pageUp(console::Console& C, DirectoryListing& List) {
  if (List.CurrentEntry == 0) {
    console::beep(C);
    return;
  }
  printAt(C, 5, 3, "  ");
  --List.CurrentEntry;
  for (int I = 0; I <= 8; ++I) {
    printAt(C, I + 5, 5, std::string(12, ' '));
    printAt(C, I + 5, 5, shownName(List.EntryNames[List.CurrentEntry - 8 + I]));
  }
  drawMarker(C, 13);
  List.MarkerRow = 13;
}

void pageDown(console::Console& C, DirectoryListing& List) {
  if (List.CurrentEntry >= List.EntryCount - 1) {
    console::beep(C);
    return;
  }
  printAt(C, 13, 1, "    ");
  ++List.CurrentEntry;
  for (int I = 0; I <= 8; ++I) {
    printAt(C, I + 5, 5, std::string(13, ' '));
    int Entry = List.CurrentEntry + I;
    if (Entry < List.EntryCount)
      printAt(C, I + 5, 5, shownName(List.EntryNames[Entry]));
  }
  drawMarker(C, 5);
  List.MarkerRow = 5;
}

// Reads the directory, and for a drive that is not ready lets the user make
// it ready and reads again; any other error ends the program.
static void readDirectoryTrapped(console::Console& C, DirectoryListing& List,
                                 const std::string& Pattern, FileNameMode Mode) {
  for (;;) {
    try {
      readDirectory(C, List, Pattern, Mode);
      return;
    } catch (const text::RunTimeError& Error) {
      screen::recoverDiskError(C, Error.Number);
    }
  }
}

namespace {
// How a key ended a pass of the window: a new pattern to list, or the name
// that the window closes with ("" for Esc).
struct KeyOutcome {
  bool ListAgain = false;
  std::string Name;
};
} // namespace

// Waits for keys until one ends the pass.
static KeyOutcome handleKeys(console::Console& C, DirectoryListing& List,
                             const std::string& DirectoryPart) {
  for (;;) {
    console::Key Key = console::waitKey(C);
    switch (Key.Named) {
    case console::Key::Name::Enter: {
      const std::string& Entry = List.EntryNames[List.CurrentEntry];
      if ((List.EntryAttributes[List.CurrentEntry] & host::DirectoryAttribute) == 0)
        return {false, DirectoryPart + Entry};
      if (Entry == ".")
        break;
      if (Entry == "..") {
        std::size_t Parent = lastSeparator(DirectoryPart, DirectoryPart.size() - 1);
        if (Parent == std::string::npos)
          break;
        return {true, DirectoryPart.substr(0, Parent + 1) + "*.*"};
      }
      return {true, DirectoryPart + Entry + "\\*.*"};
    }
    case console::Key::Name::Esc:
      blankEntryRows(C);
      console::moveCursor(C, 2, 5);
      console::printSpaces(C, 75);
      return {false, ""};
    case console::Key::Name::Up:
      if (List.MarkerRow == 5) {
        pageUp(C, List);
      } else {
        --List.CurrentEntry;
        printAt(C, List.MarkerRow, 1, "    ");
        drawMarker(C, List.MarkerRow - 1);
        --List.MarkerRow;
      }
      break;
    case console::Key::Name::Down:
      if (List.MarkerRow == 13) {
        pageDown(C, List);
      } else if (List.CurrentEntry < List.EntryCount - 1) {
        ++List.CurrentEntry;
        printAt(C, List.MarkerRow, 1, "    ");
        drawMarker(C, List.MarkerRow + 1);
        ++List.MarkerRow;
      }
      break;
    default:
      break;
    }
  }
}

namespace {
// Row 13 right of the window, where readDirectory says that it found too many
// files. What the caller showed there (the output prompts' instruction) is
// kept and put back whenever the message is no longer wanted, so that the
// message never takes the caller's text with it.
struct MessageRow {
  static constexpr int Row = 13, FirstColumn = 21;  // the message starts at 22
  std::array<console::Cell, console::Columns - FirstColumn + 1> Under;

  explicit MessageRow(const console::Console& C) {
    for (std::size_t I = 0; I < Under.size(); ++I)
      Under[I] = console::cellAt(C.Model, Row - 1, FirstColumn - 1 + static_cast<int>(I));
  }
  void restore(console::Console& C) const {
    for (std::size_t I = 0; I < Under.size(); ++I)
      console::cellAt(C.Model, Row - 1, FirstColumn - 1 + static_cast<int>(I)) = Under[I];
  }
};
} // namespace

std::string driveWindow(console::Console& C, std::string Pattern, FileNameMode Mode) {
  console::drawBox(C, 17, 47, 153, 223, console::GraphicBlue);
  console::drawBox(C, 18, 48, 152, 222, console::GraphicWhite);
  console::drawBox(C, 19, 49, 151, 221, console::GraphicMagenta);
  console::drawBox(C, 20, 50, 150, 220, console::GraphicBlue);
  const MessageRow Message(C);
  for (;;) {
    DirectoryListing List;  // each search starts afresh
    blankEntryRows(C);
    Message.restore(C);
    std::size_t Separator = lastSeparator(Pattern, Pattern.size());
    const std::string DirectoryPart =
        Separator == std::string::npos ? std::string() : Pattern.substr(0, Separator + 1);
    readDirectoryTrapped(C, List, Pattern, Mode);
    if (List.EntryCount == 0)
      return Mode == FileNameMode::existingFile ? std::string() : Pattern;
    // The pattern takes columns 5-79 of row 2; the end of a longer one is
    // shown, as it names the directory being listed.
    std::string_view Shown = lastColumns(Pattern, 75);
    console::moveCursor(C, 2, 5);
    console::printText(C, Shown);
    console::printSpaces(C, static_cast<int>(75 - Shown.size()));
    for (int K = 0;; ++K) {
      printAt(C, K + 5, 5, shownName(List.EntryNames[K]));
      if (K == List.EntryCount || K == 8)
        break;
    }
    drawMarker(C, 5);
    List.MarkerRow = 5;
    KeyOutcome Outcome = handleKeys(C, List, DirectoryPart);
    if (!Outcome.ListAgain) {
      Message.restore(C);
      return Outcome.Name;
    }
    Pattern = std::move(Outcome.Name);
  }
}

} // namespace screen
