#include "screen/selection.h"

#include "console/console.h"
#include "host/runTimeError.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using console::KeyDown;
using console::KeyEnter;
using console::KeyEsc;
using console::KeyUp;
using screen::FileNameMode;

// Drive B: on a temporary directory, with files F001.TXT, F002.TXT, ...
struct Disk : testutil::DriveB {
  explicit Disk(int Files = 0) {
    for (int I = 1; I <= Files; ++I)
      file(numbered(I));
  }
  static std::string numbered(int I) {
    char Name[16];
    std::snprintf(Name, sizeof Name, "F%03d.TXT", I);
    return Name;
  }

  // Runs the window on Pattern with the keys; the name it leaves.
  std::string run(std::string Pattern, std::initializer_list<console::Key> Keys,
                  FileNameMode Mode = FileNameMode::existingFile) {
    testutil::pressKeys(*C, Keys);
    return screen::driveWindow(*C, std::move(Pattern), Mode);
  }
  // Runs the window until the keys run out, to look at it while it waits.
  void open(std::string Pattern, std::initializer_list<console::Key> Keys) {
    EXPECT_THROW(run(Pattern, Keys), console::ScriptEnded);
  }
};

TEST(DriveWindow, FiveEntries) {
  Disk D(5);
  D.open("b:\\*.*", {});
  EXPECT_EQ(D.row(2), "    b:\\*.*");
  EXPECT_EQ(D.row(5), "  ◆F001.TXT");
  EXPECT_EQ(D.row(9), "    F005.TXT");
  EXPECT_EQ(D.row(10), "");
  // The frames around rows 4-14, columns 3-20.
  EXPECT_EQ(console::pixel(*D.C, 17, 47), 1);
  EXPECT_EQ(console::pixel(*D.C, 18, 100), 7);
  EXPECT_EQ(console::pixel(*D.C, 151, 221), 3);
  EXPECT_EQ(console::pixel(*D.C, 150, 50), 1);

  EXPECT_EQ(D.run("b:\\*.*", {KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyEnter}),
            "b:\\F005.TXT");
  EXPECT_EQ(D.row(9), "  ◆F005.TXT");
  EXPECT_EQ(D.row(8), "    F004.TXT");
  EXPECT_EQ(D.C->Beeps, 0);  // the last entry above the bottom row stops without a beep
}

TEST(DriveWindow, NineEntriesBeepAtBothEnds) {
  Disk D(9);
  std::initializer_list<console::Key> Keys = {KeyDown, KeyDown, KeyDown, KeyDown, KeyDown,
                                              KeyDown, KeyDown, KeyDown, KeyDown};
  D.open("b:\\*.*", Keys);
  EXPECT_EQ(D.row(13), "  ◆F009.TXT");
  EXPECT_EQ(D.C->Beeps, 1);
  EXPECT_EQ(D.run("b:\\*.*", {KeyUp, KeyEnter}), "b:\\F001.TXT");
  EXPECT_EQ(D.C->Beeps, 2);
}

// Typed characters whose last byte is that of an arrow's code ("H" up, "P"
// down, and "？", 0x81 0x48) move nothing.
TEST(DriveWindow, TakesOnlyTheArrowsEnterAndEsc) {
  Disk D(5);
  EXPECT_EQ(D.run("b:\\*.*", {KeyDown, "P", KeyEnter}), "b:\\F002.TXT");
  EXPECT_EQ(D.run("b:\\*.*", {KeyDown, KeyDown, "H", testutil::sjis("？"), KeyEnter}),
            "b:\\F003.TXT");
  EXPECT_EQ(D.C->Beeps, 0);
}

TEST(DriveWindow, TenEntriesTurnThePage) {
  Disk D(10);
  std::vector<console::Key> Down(9, KeyDown);
  for (const console::Key& K : Down)
    D.C->ScriptedKeys.push_back(K);
  D.open("b:\\*.*", {});
  EXPECT_EQ(D.row(5), "  ◆F010.TXT");
  for (int Row = 6; Row <= 13; ++Row)
    EXPECT_EQ(D.row(Row), "") << Row;
  EXPECT_EQ(D.C->Beeps, 0);
  for (const console::Key& K : Down)
    D.C->ScriptedKeys.push_back(K);
  // Down on the tenth and last entry, above the bottom row, does nothing.
  EXPECT_EQ(D.run("b:\\*.*", {KeyDown, KeyUp, KeyEnter}), "b:\\F009.TXT");
  EXPECT_EQ(D.C->Beeps, 0);
  EXPECT_EQ(D.row(5), "    F001.TXT");
  EXPECT_EQ(D.row(13), "  ◆F009.TXT");
}

TEST(DriveWindow, SubdirectoryAndParent) {
  Disk D;
  fs::create_directory(D.Dir.Path / "DOC");
  D.file("DOC/ESSAY.TXT");
  D.file("DOCS.TXT");
  D.file("OTHER.TXT");
  // Enter on DOC, on "." (nothing), down to ".." and Enter: the parent with *.*.
  D.open("b:\\DOC*.*", {KeyEnter});
  EXPECT_EQ(D.row(2), "    b:\\DOC\\*.*");
  EXPECT_EQ(D.row(5), "  ◆.");
  EXPECT_EQ(D.row(6), "    ..");
  EXPECT_EQ(D.row(7), "    ESSAY.TXT");
  D.open("b:\\DOC*.*", {KeyEnter, KeyEnter, KeyDown, KeyEnter});
  EXPECT_EQ(D.row(2), "    b:\\*.*");  // the typed DOC*.* is not restored
  EXPECT_EQ(D.row(5), "  ◆DOC");      // the root lists no "." or ".."
  EXPECT_EQ(D.row(7), "    OTHER.TXT");
  EXPECT_EQ(D.run("b:\\DOC\\*.*", {KeyDown, KeyDown, KeyEnter}), "b:\\DOC\\ESSAY.TXT");
}

TEST(DriveWindow, NamesHiddenShiftJisAndLong) {
  Disk D;
  D.file(".secret");
  D.file("作文ソ.TXT");  // ソ ends in the byte of "\" in Shift-JIS
  D.file("a-name-longer-than-the-window.txt");
  D.open("b:\\*.*", {});
  EXPECT_EQ(D.row(5), "  ◆a-name-longe");  // cut to the window, 12 columns
  EXPECT_EQ(D.row(6), "    作文ソ.TXT");
  EXPECT_EQ(D.row(7), "");
  EXPECT_EQ(D.run("b:\\*.*", {KeyEnter}), "b:\\a-name-longer-than-the-window.txt");
  EXPECT_EQ(D.run(testutil::sjis("b:\\作文ソ.*"), {KeyEnter}), testutil::sjis("b:\\作文ソ.TXT"));
}

TEST(DriveWindow, LongPatternKeepsToItsRow) {
  Disk D;
  const std::string Deep(72, 'D');
  fs::create_directory(D.Dir.Path / Deep);
  D.file(Deep + "/ESSAY.TXT");
  D.open("b:\\" + Deep + "\\*.*", {});
  EXPECT_EQ(D.row(2), "    " + Deep.substr(1) + "\\*.*");  // its last 75 columns
  EXPECT_EQ(D.row(3), "");
  EXPECT_EQ(D.row(7), "    ESSAY.TXT");
}

TEST(DriveWindow, EscapeBlanksTheList) {
  Disk D(3);
  EXPECT_EQ(D.run("b:\\*.*", {KeyEsc}), "");
  for (int Row : {2, 5, 6, 7})
    EXPECT_EQ(D.row(Row), "") << Row;
}

TEST(DriveWindow, NothingFound) {
  Disk D(3);
  EXPECT_EQ(D.run("b:\\*.DOC", {}, FileNameMode::existingFile), "");
  EXPECT_EQ(D.run("b:\\*.DOC", {}, FileNameMode::newOrExistingFile), "b:\\*.DOC");
  EXPECT_EQ(D.run("b:\\NODIR\\*.*", {}, FileNameMode::newOrExistingFile), "b:\\NODIR\\*.*");
  EXPECT_EQ(D.run("z:\\*.*", {}, FileNameMode::existingFile), "");  // no such drive
}

TEST(DriveWindow, DriveNotReadyIsRetried) {
  Disk D;
  D.C->Disk.Roots[0] = (D.Dir.Path / "FLOPPY").string();
  // Each key tries the drive again; while it stays empty the message comes back.
  D.open("a:\\*.*", {"x"});
  EXPECT_EQ(D.row(22), "   　ディスクを準備してから，もう一度ファイルを選んでください．");
  EXPECT_EQ(D.row(23).substr(0, 29), std::string(29, ' '));
  EXPECT_NE(D.row(23).find("準備ができたら何かキーを押して下さい．"), std::string::npos);
  EXPECT_TRUE(D.C->ScriptedKeys.empty());
}

TEST(ReadDirectory, StopsAtOneHundredEntries) {
  const std::string Message = "ファイルが多すぎます．途中までしか読み込めません．";
  for (int Files : {99, 100, 105}) {
    SCOPED_TRACE(Files);
    Disk D(Files);
    screen::DirectoryListing List;
    screen::readDirectory(*D.C, List, "b:\\*.*", FileNameMode::existingFile);
    EXPECT_EQ(List.EntryCount, std::min(Files, 100));
    EXPECT_EQ(testutil::utf8(List.EntryNames[99]), Files >= 100 ? "F100.TXT" : "");
    EXPECT_EQ(D.row(13), Files >= 100 ? std::string(21, ' ') + Message : "");
  }
  // Down through all hundred: the last page holds entry 100 alone, and
  // nothing lies past it.
  Disk D(105);
  for (int I = 0; I < 120; ++I)
    D.C->ScriptedKeys.push_back(KeyDown);
  EXPECT_EQ(D.run("b:\\*.*", {KeyEnter}), "b:\\F100.TXT");
  EXPECT_EQ(D.row(5), "  ◆F100.TXT");
  EXPECT_EQ(D.row(6), "");
}

} // namespace
