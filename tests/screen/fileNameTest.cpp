#include "screen/selection.h"

#include "console/console.h"
#include "host/runTimeError.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using console::KeyEnter;
using screen::FileNameMode;

using Disk = testutil::DriveB;

TEST(CompleteFileName, MakesASearchPattern) {
  struct Case {
    std::string Typed, Want;
  };
  const Case Cases[] = {
      {"b:", "b:\\*.*"},
      {"b:\\", "b:\\*.*"},
      {"b:.", "b:\\*.*"},
      {"b:essay.txt", "b:\\essay.txt"},
      {"b:\\doc\\", "b:\\doc\\*.*"},
      {"b:\\doc\\essay.", "b:\\doc\\essay*.*"},
      {"b:*.txt", "b:\\*.txt"},
      {"b:\\essay.txt", "b:\\essay.txt"},
      {"B:ESSAY", "B:\\ESSAY"},
      {"b:/doc/", "b:\\doc\\*.*"},  // "/" separates as "\" does
      {"b:/doc/essay.txt", "b:\\doc\\essay.txt"},
      // The tests look at single bytes: 表 ends in the byte of "\".
      {testutil::sjis("b:表"), testutil::sjis("b:\\表*.*")},
  };
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Each.Typed);
    EXPECT_EQ(screen::completeFileName(Each.Typed), Each.Want);
  }
}

TEST(AskFileName, DrawsTheInputOverTheScreen) {
  Disk D;
  console::moveCursor(*D.C, 13, 1);
  console::printText(*D.C, std::string(80, 'x'));  // the caller's text
  std::string Name;
  EXPECT_THROW(Name = screen::askFileName(*D.C, FileNameMode::existingFile),
               console::ScriptEnded);
  EXPECT_EQ(D.row(13), std::string(80, 'x'));  // what the caller said there stays
  EXPECT_EQ(D.row(17), "        ファイル入力（ドライブを指定すれば窓が開きます）");
  EXPECT_EQ(D.row(18), std::string(36, ' ') + "例  b:");
  EXPECT_EQ(D.row(19), std::string(38, ' ') + "?");
  EXPECT_EQ(console::pixel(*D.C, 19, 239), 2);  // red outer frame
  EXPECT_EQ(console::pixel(*D.C, 500, 316), 6);  // yellow inner frame
}

TEST(AskFileName, NameWithoutADriveIsAskedAgain) {
  // "表" ends in the byte of "\", not ":".
  for (const char* Typed : {"", "essay.txt", "b", "表"}) {
    SCOPED_TRACE(Typed);
    Disk D;
    testutil::writeFile(D.Dir.Path / "ESSAY.TXT", "x");
    testutil::typeLine(*D.C, Typed);
    std::string Name;
    EXPECT_THROW(Name = screen::askFileName(*D.C, FileNameMode::existingFile),
                 console::ScriptEnded);
    EXPECT_EQ(D.row(21), std::string(14, ' ') + "ドライブを指定してください。");
    EXPECT_EQ(console::pixel(*D.C, 17, 47), 0);  // no window opened
  }
}

TEST(AskFileName, ATypedNameStaysOnItsRow) {
  // A name longer than the field is refused key by key, so nothing runs over
  // the frame; the next pass finds the row blank.
  Disk D;
  testutil::typeLine(*D.C, std::string(60, 'x'));
  std::string Name;
  EXPECT_THROW(Name = screen::askFileName(*D.C, FileNameMode::existingFile),
               console::ScriptEnded);
  EXPECT_EQ(D.C->Beeps, 60 - 38);
  EXPECT_EQ(D.row(19), std::string(38, ' ') + "?");
  EXPECT_EQ(D.row(20), "");
}

TEST(AskFileName, PicksTheEntryAsTheSearchGivesIt) {
  Disk D;
  testutil::writeFile(D.Dir.Path / "ESSAY.TXT", "x");
  testutil::typeLine(*D.C, "");  // first the drive message, then a name
  testutil::typeLine(*D.C, "b:\\essay.txt");
  testutil::pressKeys(*D.C, {KeyEnter});
  std::string Name;
  Name = screen::askFileName(*D.C, FileNameMode::existingFile);
  EXPECT_EQ(Name, "b:\\ESSAY.TXT");
  EXPECT_EQ(D.row(2), "    b:\\essay.txt");
  EXPECT_EQ(D.row(5), "  ◆ESSAY.TXT");
  EXPECT_EQ(D.row(21), "");  // the message went with the next name
  // With "/" between the parts the pick keeps its directory.
  fs::create_directory(D.Dir.Path / "DOC");
  testutil::writeFile(D.Dir.Path / "DOC" / "ESSAY.TXT", "x");
  testutil::typeLine(*D.C, "b:/doc/essay.txt");
  testutil::pressKeys(*D.C, {KeyEnter});
  Name = screen::askFileName(*D.C, FileNameMode::existingFile);
  EXPECT_EQ(Name, "b:\\doc\\ESSAY.TXT");
}

TEST(AskFileName, NewFileByMode) {
  Disk D;
  std::string Name;
  testutil::typeLine(*D.C, "b:\\new.txt");
  Name = screen::askFileName(*D.C, FileNameMode::newOrExistingFile);
  EXPECT_EQ(Name, "b:\\new.txt");  // as typed, lower case kept
  testutil::typeLine(*D.C, "b:new.txt");
  Name = screen::askFileName(*D.C, FileNameMode::newOrExistingFile);
  EXPECT_EQ(Name, "b:\\new.txt");
  // An existing file is wanted: the input comes again, without a message.
  testutil::typeLine(*D.C, "b:\\new.txt");
  EXPECT_THROW(Name = screen::askFileName(*D.C, FileNameMode::existingFile),
               console::ScriptEnded);
  EXPECT_EQ(D.row(21), "");
  // Esc in the window: the input again.
  testutil::writeFile(D.Dir.Path / "ESSAY.TXT", "x");
  testutil::typeLine(*D.C, "b:");
  testutil::pressKeys(*D.C, {console::KeyEsc});
  testutil::typeLine(*D.C, "b:");
  testutil::pressKeys(*D.C, {KeyEnter});
  Name = screen::askFileName(*D.C, FileNameMode::existingFile);
  EXPECT_EQ(Name, "b:\\ESSAY.TXT");
}

TEST(AskOutputFile, TheInstructionStaysWhileTheNameIsAsked) {
  // Asked again after Esc in the drive window, and after a window that
  // said on the same row that it found too many files.
  testutil::DriveB B;
  for (int I = 1; I <= 100; ++I)
    testutil::writeFile(B.Dir.Path / ("F" + std::to_string(I) + ".TXT"), "x");
  testutil::typeLine(*B.C, "b:");
  testutil::pressKeys(*B.C, {console::KeyEsc});
  EXPECT_THROW(screen::askOutputFile(*B.C, "B:\\TEXT.TXT"), console::ScriptEnded);
  EXPECT_EQ(B.row(13).substr(0, 19), std::string(19, ' '));
  EXPECT_EQ(B.row(13).substr(19), "　結果を書き出すファイルを指定して下さい．");
  EXPECT_EQ(B.row(23), std::string(24, ' ') + "　しばらく時間がかかりますが，その間絶対にディスクを");
}

TEST(EnsureTargetFile, AsksOnlyWithoutATarget) {
  Disk D;
  testutil::writeFile(D.Dir.Path / "ESSAY.TXT", "line\r\n");
  std::string Target = "b:\\ESSAY.TXT";
  console::printText(*D.C, "old");
  screen::ensureTargetFile(*D.C, Target);  // no key asked for
  EXPECT_EQ(Target, "b:\\ESSAY.TXT");
  EXPECT_EQ(D.row(1), "");
  Target.clear();
  testutil::typeLine(*D.C, "b:");
  testutil::pressKeys(*D.C, {KeyEnter});
  screen::ensureTargetFile(*D.C, Target);
  EXPECT_EQ(Target, "b:\\ESSAY.TXT");
  EXPECT_EQ(D.row(5), "");
  EXPECT_EQ(console::pixel(*D.C, 17, 47), 0);
}

TEST(Preview, FirstLinesOfTheFile) {
  Disk D;
  testutil::writeFile(D.Dir.Path / "THREE.TXT", testutil::sjis("一行目\r\n二行目\r\n三行目\r\n"));
  screen::PreviewLines Lines = screen::readPreview(*D.C, "b:\\THREE.TXT");
  EXPECT_EQ(testutil::utf8(Lines[2]), "三行目");
  for (int I = 3; I <= 22; ++I)
    EXPECT_EQ(Lines[I], "") << I;
  screen::showPreview(*D.C, "b:\\THREE.TXT", Lines);
  EXPECT_EQ(D.row(1), "        b:\\THREE.TXT");
  EXPECT_EQ(console::cellColour(*D.C, 1, 9), 0);  // black on the magenta bar
  EXPECT_EQ(console::pixel(*D.C, 630, 15), 3);
  EXPECT_EQ(console::pixel(*D.C, 0, 396), 3);
  EXPECT_EQ(D.row(2), "一行目");
  EXPECT_EQ(D.row(4), "三行目");
  EXPECT_EQ(D.row(5), "");
  EXPECT_EQ(D.C->TextColour, 7);

  std::string Forty;
  for (int I = 1; I <= 40; ++I)
    Forty += "L" + std::to_string(I) + "\r\n";
  testutil::writeFile(D.Dir.Path / "FORTY.TXT", Forty);
  Lines = screen::readPreview(*D.C, "b:\\FORTY.TXT");
  EXPECT_EQ(Lines[21], "L22");
  EXPECT_EQ(Lines[22], "");  // 22 lines are read
  screen::showPreview(*D.C, "b:\\FORTY.TXT", Lines);
  EXPECT_EQ(D.row(21), "L20");  // rows 2-21
  EXPECT_EQ(D.row(22), "");

  // Lines that wrap: fewer fit; the one that starts at row 21 runs on.
  testutil::writeFile(D.Dir.Path / "LONG.TXT", std::string(100, 'a') + "\r\n" +
                                                   std::string(16 * 80 + 79, 'b') + "\r\n" +
                                                   std::string(120, 'c') + "\r\nd\r\n");
  Lines = screen::readPreview(*D.C, "b:\\LONG.TXT");
  screen::showPreview(*D.C, "b:\\LONG.TXT", Lines);
  EXPECT_EQ(D.row(3), std::string(20, 'a'));
  EXPECT_EQ(D.row(20), std::string(79, 'b'));
  EXPECT_EQ(D.row(22), std::string(40, 'c'));
  EXPECT_EQ(D.row(23), "");  // "d" is not shown
}

TEST(Preview, MissingFileEndsWithItsError) {
  Disk D;
  EXPECT_EQ(testutil::errorOf([&] { screen::readPreview(*D.C, "b:\\GONE.TXT"); }), 53);
}

} // namespace
