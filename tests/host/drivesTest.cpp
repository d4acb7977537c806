#include "host/drives.h"

#include "console/console.h"
#include "host/hostCalls.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testutil::errorOf;

using testutil::DriveB;

// Every entry of a search, as "NAME/attribute".
std::vector<std::string> search(console::Console& C, const std::string& Pattern) {
  std::vector<std::string> Found;
  for (auto E = host::findEntry(C.Disk, Pattern, true); E;
       E = host::findEntry(C.Disk, Pattern, false))
    Found.push_back(testutil::utf8(E->Name) + "/" + std::to_string(E->Attribute));
  return Found;
}

TEST(InitDrives, DefaultsAndTheEnvironment) {
  testutil::TempDir Dir;
  const testutil::ScopedEnv Home("HOME", "/tmp/");
  host::Drives Disk;
  {
    const testutil::ScopedEnv C("VERDAX_DRIVE_C", Dir.Path.c_str()), Q("VERDAX_DRIVE_Q", "relative"),
        B("VERDAX_DRIVE_B", "");
    host::initDrives(Disk);
  }
  EXPECT_EQ(Disk.Roots[0], "/tmp");
  EXPECT_EQ(Disk.Roots[1], "");  // an empty setting takes the drive away
  EXPECT_EQ(Disk.Roots[2], Dir.Path.string());
  EXPECT_EQ(Disk.Roots[16], fs::current_path().string() + "/relative");
  EXPECT_EQ(Disk.Roots[3], "");
  host::initDrives(Disk);
  EXPECT_EQ(Disk.Roots[1], fs::current_path().string());
  EXPECT_EQ(Disk.Roots[2], "/");
}

TEST(HostPath, LooksUpEachPartWithoutRegardToCase) {
  DriveB B;
  fs::create_directory(B.Dir.Path / "Doc");
  B.file("Doc/Essay.TXT");
  B.file("readme");
  B.file("README");
  B.file("表.txt");  // 表 ends in the byte of "\" in Shift-JIS
  const std::string Root = B.Dir.Path.string();
  struct Case {
    std::string DosName;
    std::string Want;
  };
  const Case Cases[] = {
      {"b:\\doc\\essay.txt", Root + "/Doc/Essay.TXT"},
      {"B:/DOC/ESSAY.TXT", Root + "/Doc/Essay.TXT"},
      {"b:doc\\essay.txt", Root + "/Doc/Essay.TXT"},
      {"doc\\essay.txt", Root + "/Doc/Essay.TXT"},  // no drive: B:
      {"b:\\readme", Root + "/readme"},             // an exact match wins
      {"b:\\README", Root + "/README"},
      {"b:\\ReadMe", Root + "/ReadMe"},             // two that differ only in case: neither
      {"b:\\doc\\new.txt", Root + "/Doc/new.txt"},  // a new name keeps its case
      {"b:\\NODIR\\x", Root + "/NODIR/x"},
      {"b:\\doc\\..\\..\\..\\readme", Root + "/readme"},  // ".." stops at the drive's root
      {testutil::sjis("b:\\表.TXT"), Root + "/表.txt"},
      {"b:", Root},
      {"/etc/passwd", "/etc/passwd"},  // a host path as it stands
  };
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Each.DosName);
    EXPECT_EQ(host::hostPath(B.C->Disk, Each.DosName), Each.Want);
  }
}

TEST(HostPath, DrivesThatCannotBeUsed) {
  DriveB B;
  B.C->Disk.Roots[3] = (B.Dir.Path / "CDROM").string();
  EXPECT_EQ(errorOf([&] { host::hostPath(B.C->Disk, "d:\\x"); }), 71);
  EXPECT_EQ(errorOf([&] { host::hostPath(B.C->Disk, "z:\\x"); }), 76);
  EXPECT_EQ(errorOf([&] { host::hostPath(B.C->Disk, "1:\\x"); }), 64);
  // The medium arrives.
  fs::create_directory(B.Dir.Path / "CDROM");
  EXPECT_EQ(host::hostPath(B.C->Disk, "d:\\x"), (B.Dir.Path / "CDROM" / "x").string());
}

TEST(FindEntry, ListsInNameOrderWithAttributes) {
  DriveB B;
  fs::create_directory(B.Dir.Path / "DOC");
  B.file("b.txt");
  B.file("A.TXT");
  B.file("README");
  B.file(".hidden");
  B.file("作文.TXT");
  B.file("DOC/X.TXT");
  fs::create_symlink(B.Dir.Path / "A.TXT", B.Dir.Path / "LINK.TXT");
  fs::create_symlink(B.Dir.Path / "gone", B.Dir.Path / "DANGLING.TXT");
  ::mkfifo((B.Dir.Path / "FIFO").c_str(), 0600);
  B.file("\xff" "bad.txt");         // not UTF-8
  B.file("\xf0\x9f\x98\x80.txt");  // no Shift-JIS form
  std::vector<std::string> Found = search(*B.C, "b:\\*.*");
  // Byte order of the Shift-JIS names: "." (0x2E) sorts before letters.
  std::vector<std::string> Want = {".hidden/2", "A.TXT/0",  "DOC/16",    "LINK.TXT/0",
                                   "README/0",  "b.txt/0", "作文.TXT/0"};
  EXPECT_EQ(Found, Want);
  EXPECT_EQ(search(*B.C, "b:\\doc\\*.*"), (std::vector<std::string>{"./16", "../16", "X.TXT/0"}));
  EXPECT_EQ(search(*B.C, "b:DOC\\*.TXT"), (std::vector<std::string>{"X.TXT/0"}));
}

TEST(FindEntry, LeavesOutNamesThatNoDosNameLeadsBackTo) {
  DriveB B;
  // 〜, ‖ and ¥ would come back as ～, ∥ and "\", and open another file or none.
  for (const char* Name : {"a\\b.txt", "st*r.txt", "q?.txt", "nl\nx.txt", "〜.txt", "‖.txt",
                           "¥.txt", "∥.txt"})
    B.file(Name);
  EXPECT_EQ(search(*B.C, "b:\\*.*"), std::vector<std::string>{"∥.txt/0"});
}

TEST(FindEntry, WildcardsOnTheWholeName) {
  DriveB B;
  for (const char* Name : {"essay", "essay.txt", "Essay2.TXT", "notes.doc", "a.b.c"})
    B.file(Name);
  B.file("作文.txt");
  using Names = std::vector<std::string>;
  struct Case {
    std::string Pattern;
    Names Want;
  };
  const Case Cases[] = {
      {"*.txt", {"Essay2.TXT/0", "essay.txt/0", "作文.txt/0"}},
      {"ESSAY.TXT", {"essay.txt/0"}},
      {"essay*.*", {"Essay2.TXT/0", "essay/0", "essay.txt/0"}},
      {"essay?.txt", {"Essay2.TXT/0"}},
      {"?.txt", {}},
      {testutil::sjis("??.TXT"), {"作文.txt/0"}},  // "?" takes a two-byte character
      {testutil::sjis("作*"), {"作文.txt/0"}},
      {"*.c", {"a.b.c/0"}},
      {"*", {"Essay2.TXT/0", "a.b.c/0", "essay/0", "essay.txt/0", "notes.doc/0", "作文.txt/0"}},
      {"nothing.*", {}},
  };
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Each.Pattern);
    EXPECT_EQ(search(*B.C, "b:\\" + Each.Pattern), Each.Want);
  }
}

// A file that cannot be written has the read-only bit; the seam refuses the
// write access as permissions would, for root too.
TEST(FindEntry, ReadOnlyEntries) {
  DriveB B;
  B.file("RO.TXT");
  host::failCall(host::Call::Access, EACCES);
  std::vector<std::string> Found = search(*B.C, "b:\\*.*");
  host::failCall(host::Call::Access, 0);
  EXPECT_EQ(Found, (std::vector<std::string>{"RO.TXT/1"}));
  EXPECT_EQ(search(*B.C, "b:\\*.*"), (std::vector<std::string>{"RO.TXT/0"}));
  // A medium that fails while its directory is read is not ready.
  host::failCall(host::Call::OpenDir, EIO);
  EXPECT_EQ(errorOf([&] { search(*B.C, "b:\\*.*"); }), 71);
  host::failCall(host::Call::OpenDir, 0);
}

TEST(FindEntry, MissingDrivesAndDirectories) {
  DriveB B;
  B.C->Disk.Roots[0] = (B.Dir.Path / "FLOPPY").string();
  EXPECT_EQ(errorOf([&] { search(*B.C, "a:\\*.*"); }), 71);
  EXPECT_EQ(search(*B.C, "z:\\*.*"), std::vector<std::string>{});  // no such drive
  EXPECT_EQ(search(*B.C, "b:\\NODIR\\*.*"), std::vector<std::string>{});
  fs::create_directory(B.Dir.Path / "FLOPPY");
  B.file("FLOPPY/DISK.TXT");
  EXPECT_EQ(search(*B.C, "a:\\*.*"), std::vector<std::string>{"DISK.TXT/0"});
  // The search after the last entry keeps saying there is none.
  EXPECT_FALSE(host::findEntry(B.C->Disk, "a:\\*.*", false));
}

} // namespace
