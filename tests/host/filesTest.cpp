#include "host/files.h"

#include "console/console.h"
#include "host/hostCalls.h"
#include "host/runTimeError.h"
#include "host/textSegments.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testutil::errorOf;

using testutil::DriveB;

// A folder holding the null and the full device for the output tests: nodes
// of its own where the system lets the test make them (as root), so that a
// fault in the output path replaces those, never the machine's /dev/null or
// /dev/full; else /dev itself, whose entries a user cannot replace.
struct Devices {
  testutil::TempDir Dir;
  std::string Folder = "/dev";
  Devices() {
    const fs::path Null = Dir.Path / "null";
    const fs::path Full = Dir.Path / "full";
    if (::mknod(Null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        ::mknod(Full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
      return;
    // A folder on a file system mounted without devices opens none.
    const int Fd = ::open(Null.c_str(), O_WRONLY);
    if (Fd < 0)
      return;
    ::close(Fd);
    Folder = Dir.Path.string();
  }
};

std::vector<std::string> readLines(console::Console& C, const std::string& Name) {
  host::InputFile File = host::openInput(C.Disk, Name);
  std::vector<std::string> Lines;
  while (!host::atEnd(File))
    Lines.push_back(host::readTextLine(File));
  host::closeFile(File);
  return Lines;
}

TEST(ReadTextLine, SplitsLinesAtCarriageReturns) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* Name;
    std::string Bytes;
    Lines Want;
  };
  const Case Cases[] = {
      {"CR LF", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"last line without CR LF", "ab\r\ncd", {"ab", "cd"}},
      {"ending CR LF CR LF gives one empty line", "ab\r\n\r\n", {"ab", ""}},
      {"empty file", "", {}},
      {"bare CR", "ab\rcd", {"ab", "cd"}},
      {"bare LF stays in the line of a text with a CR", "ab\ncd\nef\r", {"ab\ncd\nef"}},
      {"a text without any CR has LF lines", "ab\ncd\n\nef", {"ab", "cd", "", "ef"}},
      {"LF CR stays in the line", "ab\n\rcd\r\nef", {"ab\n\rcd", "ef"}},
      {"LF CR CR: the second CR ends", "a\n\r\r\nb", {"a\n\r", "b"}},
      {"LF after the line's LF is a bare LF", "a\r\n\nb\r\n", {"a", "\nb"}},
      {"NUL dropped", std::string("a\0b\0\r\n\0", 7), {"ab", ""}},
      {"Ctrl-Z mid-line ends the text", "ab\x1a" "cd\r\nef", {"ab"}},
      {"Ctrl-Z after a line end", "ab\r\n\x1a\r\ncd", {"ab"}},
      {"lone lead byte before CR", "a\x88\r\nb", {"a\x88", "b"}},
  };
  DriveB B;
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Each.Name);
    testutil::writeFile(B.Dir.Path / "T.TXT", Each.Bytes);
    EXPECT_EQ(readLines(*B.C, "b:\\T.TXT"), Each.Want);
  }
}

TEST(ReadTextLine, LineEndAcrossTheBufferEdge) {
  DriveB B;
  // The CR is the last byte of the first buffer; its LF comes with the next.
  std::string First(host::BufferSize - 1, 'x');
  testutil::writeFile(B.Dir.Path / "T.TXT", First + "\r\nyz\r\n");
  EXPECT_EQ(readLines(*B.C, "b:T.TXT"), (std::vector<std::string>{First, "yz"}));
}

TEST(ReadTextLine, CutsAHugeLineAtACharacterBoundary) {
  DriveB B;
  // 亜 (0x88 0x9F) straddles the cut: it moves whole to the next line.
  std::string Head(host::MaxLineBytes - 1, 'a');
  std::string Tail = "\x88\x9f" + std::string(host::MaxLineBytes, 'b') + "c";
  testutil::writeFile(B.Dir.Path / "T.TXT", Head + Tail + "\r\nd");
  std::vector<std::string> Lines = readLines(*B.C, "b:\\T.TXT");
  ASSERT_EQ(Lines.size(), 4u);
  EXPECT_EQ(Lines[0], Head);
  EXPECT_EQ(Lines[1], Tail.substr(0, host::MaxLineBytes));
  EXPECT_EQ(Lines[2], Tail.substr(host::MaxLineBytes));
  EXPECT_EQ(Lines[3], "d");
  // A line of exactly the longest length keeps its own line end.
  std::string Full(host::MaxLineBytes, 'a');
  testutil::writeFile(B.Dir.Path / "T.TXT", Full + "\r\nb");
  EXPECT_EQ(readLines(*B.C, "b:\\T.TXT"), (std::vector<std::string>{Full, "b"}));
}

TEST(ReadByte, StopsAtCtrlZ) {
  DriveB B;
  testutil::writeFile(B.Dir.Path / "T.TXT", "ab\x1a" "c");
  host::InputFile File = host::openInput(B.C->Disk, "b:\\t.txt");
  EXPECT_EQ(host::readByte(File), 'a');
  EXPECT_EQ(host::readByte(File), 'b');
  EXPECT_EQ(host::readByte(File), -1);
  EXPECT_TRUE(host::atEnd(File));
}

// A text cut short or written over while it is read gives no figures of
// the wrong text: the reader finds it changed, in either pass over it and
// in each form the text is read in (a short text read whole at its opening,
// a longer one a buffer at a time, decoded a block at a time, and the large
// UTF-8 text decoded in segments on helper threads).
TEST(OpenInput, ATextThatChangesWhileItIsReadIsAnError) {
  std::string Sjis, LongSjis, Utf8, LargeUtf8;
  for (int I = 0; I < 2000; ++I) Sjis += "\x8A\xBF\x8E\x9A\x82\xCC\x95\xB6\x81\x42\r\n";  // 漢字の文。
  while (LongSjis.size() <= 2 * host::BufferSize) LongSjis += Sjis;  // not read whole at its opening
  for (int I = 0; I < 2000; ++I) Utf8 += "漢字の文。\n";
  while (LargeUtf8.size() < host::SegmentedFileBytes + host::BufferSize) LargeUtf8 += Utf8;
  struct Text {
    const char* Form;
    const std::string& Bytes;
  };
  const Text Texts[] = {{"Shift-JIS", Sjis}, {"long Shift-JIS", LongSjis}, {"UTF-8", Utf8},
                        {"large UTF-8", LargeUtf8}};
  enum Change { CutShort, WrittenOver, WrittenOverBetweenPasses };
  for (const Text& Each : Texts) {
    for (Change What : {CutShort, WrittenOver, WrittenOverBetweenPasses}) {
      SCOPED_TRACE(std::string(Each.Form) + " " + std::to_string(What));
      DriveB B;
      const fs::path Path = B.Dir.Path / "TEXT.TXT";
      testutil::writeFile(Path, Each.Bytes);
      // Written long ago, so that the change shows in the time it was written.
      const struct timespec Long[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, Path.c_str(), Long, 0), 0);
      host::InputFile File = host::openInput(B.C->Disk, "b:\\TEXT.TXT");
      auto readToEnd = [&] {
        while (host::fillBuffer(File)) {}
      };
      if (What == WrittenOverBetweenPasses) {
        readToEnd();
        host::rewind(File);
        readToEnd();  // unchanged, it reads again
      } else {
        ASSERT_TRUE(host::fillBuffer(File));
      }
      if (What == CutShort) {
        fs::resize_file(Path, 1000);
      } else {
        const int Fd = ::open(Path.c_str(), O_WRONLY);
        ASSERT_EQ(::pwrite(Fd, "\xFF\xFF", 2, static_cast<off_t>(Each.Bytes.size() / 2)), 2);
        ::close(Fd);
      }
      const int Number = errorOf([&] {
        if (What == WrittenOverBetweenPasses) host::rewind(File);
        readToEnd();
      });
      EXPECT_EQ(Number, text::ChangedWhileRead);
    }
  }
}

TEST(OpenInput, HostErrorsBecomeNumbers) {
  DriveB B;
  fs::create_directory(B.Dir.Path / "DOC");
  B.C->Disk.Roots[3] = (B.Dir.Path / "absent").string();
  struct Case {
    const char* Name;
    int Want;
  };
  const Case Cases[] = {
      {"b:\\MISSING.TXT", 53},
      {"b:\\NODIR\\ESSAY.TXT", 76},
      {"b:\\DOC", 53},        // a directory is no file to read
      {"z:\\ESSAY.TXT", 76},  // no directory for the letter: no such drive
      {"d:\\ESSAY.TXT", 71},  // the letter's directory is missing: not ready
      {"b:\\\x81", 64},       // no host form for a lone lead byte
      {"", 64},
  };
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Each.Name);
    EXPECT_EQ(errorOf([&] { host::openInput(B.C->Disk, Each.Name); }), Each.Want);
  }
}

// While it lives, every host call of one kind fails with a chosen errno.
struct FailingCall {
  host::Call Which;
  FailingCall(host::Call Which, int Errno) : Which(Which) {
    host::failCall(Which, Errno);
  }
  ~FailingCall() { host::failCall(Which, 0); }
};

// Every host error the file services map, made by the seam, so that the
// errors that permissions give are tried as root too.
TEST(HostCalls, EveryMappedErrorHasItsNumber) {
  using host::Call;
  struct Case {
    const char* Name;
    Call Which;
    int Errno;
    std::function<void(DriveB&)> Operation;  // on drive B: holding TEXT.TXT
    int Want;
  };
  auto openText = [](DriveB& B) { host::openInput(B.C->Disk, "b:\\TEXT.TXT"); };
  auto readText = [](DriveB& B) {
    // Longer than a buffer: a shorter text is read whole at its opening.
    testutil::writeFile(B.Dir.Path / "TEXT.TXT", std::string(host::BufferSize + 1, 'x'));
    host::InputFile File = host::openInput(B.C->Disk, "b:\\TEXT.TXT");
    FailingCall Failing(Call::Read, EIO);
    host::atEnd(File);
  };
  auto writeOut = [](DriveB& B) {
    host::OutputFile File = host::openOutput(B.C->Disk, "b:\\OUT.TXT");
    host::closeFile(File);
  };
  auto writeAfterOpen = [](Call Which, int Errno) {
    return [=](DriveB& B) {
      host::OutputFile File = host::openOutput(B.C->Disk, "b:\\OUT.TXT");
      host::writeLine(File, "x");
      FailingCall Failing(Which, Errno);
      host::closeFile(File);
    };
  };
  const Case Cases[] = {
      {"missing file", Call::Open, ENOENT, openText, 53},
      {"missing directory", Call::Open, ENOTDIR, openText, 76},
      {"unreadable file", Call::Open, EACCES, openText, 70},
      {"bad name", Call::Open, ENAMETOOLONG, openText, 64},
      {"read error", Call::Open, 0, readText, 71},
      {"read-only file system", Call::Open, EROFS, writeOut, 70},
      {"full disk", Call::Open, 0, writeAfterOpen(Call::Write, ENOSPC), 61},
      {"quota", Call::Open, 0, writeAfterOpen(Call::Write, EDQUOT), 61},
      {"write error", Call::Open, 0, writeAfterOpen(Call::Write, EIO), 71},
      {"close error", Call::Open, 0, writeAfterOpen(Call::Close, EIO), 71},
      {"replace refused", Call::Open, 0, writeAfterOpen(Call::Rename, EACCES), 70},
  };
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Each.Name);
    DriveB B;
    testutil::writeFile(B.Dir.Path / "TEXT.TXT", "x");
    FailingCall Failing(Each.Which, Each.Errno);
    EXPECT_EQ(errorOf([&] { Each.Operation(B); }), Each.Want);
  }
}

TEST(OutputFile, WritesLinesWithCrLf) {
  DriveB B;
  std::string Long(host::BufferSize + 10, 'x');  // passes the buffer once
  {
    host::OutputFile File = host::openOutput(B.C->Disk, "b:\\OUT.TXT");
    host::writeLine(File, "ab");
    host::writeText(File, Long);
    host::OutputFile Moved = std::move(File);
    host::writeLine(Moved, "");
    host::closeFile(Moved);
  }
  EXPECT_EQ(testutil::readFile(B.Dir.Path / "OUT.TXT"), "ab\r\n" + Long + "\r\n");
  // An existing file is emptied.
  host::OutputFile Again = host::openOutput(B.C->Disk, "b:\\out.txt");
  host::closeFile(Again);
  EXPECT_EQ(testutil::readFile(B.Dir.Path / "OUT.TXT"), "");
}

TEST(OutputFile, HostErrorsBecomeNumbers) {
  DriveB B;
  fs::create_directory(B.Dir.Path / "DOC");
  const Devices D;
  B.C->Disk.Roots[3] = D.Folder;
  EXPECT_EQ(errorOf([&] { host::openOutput(B.C->Disk, "b:\\NODIR\\OUT.TXT"); }), 76);
  EXPECT_EQ(errorOf([&] { host::openOutput(B.C->Disk, "b:\\DOC"); }), 64);
  EXPECT_EQ(errorOf([&] { host::openOutput(B.C->Disk, "b:\\*.TXT"); }), 64);
  // /dev/full takes the open and refuses every write: a full disk.
  host::OutputFile Full = host::openOutput(B.C->Disk, "d:\\full");
  host::writeLine(Full, "x");
  EXPECT_EQ(errorOf([&] { host::closeFile(Full); }), 61);
  EXPECT_EQ(Full.Fd, -1);
  // A directory that refuses new files, even to root (sysfs).
  if (::geteuid() != 0)
    fs::permissions(B.Dir.Path / "DOC", fs::perms::owner_read | fs::perms::owner_exec);
  std::string Refusing = ::geteuid() != 0 ? "b:\\DOC\\OUT.TXT" : "/sys/verdax-out.txt";
  EXPECT_EQ(errorOf([&] { host::openOutput(B.C->Disk, Refusing); }), 70);
}

// While it lives, a file may grow to Bytes only: a write past that fails as
// on a full disk (EFBIG, with SIGXFSZ ignored as the program ignores it).
struct FileSizeLimit {
  rlimit Saved{};
  explicit FileSizeLimit(rlim_t Bytes) {
    host::failWritesPastSizeLimit();
    ::getrlimit(RLIMIT_FSIZE, &Saved);
    rlimit Limit = Saved;
    Limit.rlim_cur = Bytes;
    ::setrlimit(RLIMIT_FSIZE, &Limit);
  }
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &Saved); }
};

std::vector<std::string> entries(const fs::path& Directory) {
  std::vector<std::string> Names;
  for (const fs::directory_entry& Entry : fs::directory_iterator(Directory))
    Names.push_back(Entry.path().filename().string());
  std::sort(Names.begin(), Names.end());
  return Names;
}

TEST(OutputFile, AFileNotCompletedLeavesTheNameAsItWas) {
  const std::string Long(3 * host::WritePiece, 'x');
  struct Case {
    const char* Name;
    bool Existed;
    std::function<void(host::OutputFile&)> Fail;
    int Error;
  };
  const Case Cases[] = {
      {"full on a write", true, [&](host::OutputFile& F) { host::writeText(F, Long); }, 61},
      {"full on a write", false, [&](host::OutputFile& F) { host::writeText(F, Long); }, 61},
      {"full at the close", true,
       [&](host::OutputFile& F) {
         host::writeText(F, std::string(2 * host::WritePiece - 1, 'x'));
         host::writeText(F, "yy");  // one past the limit, written by the close
         host::closeFile(F);
       },
       61},
      {"refused its name", true,
       [&](host::OutputFile& F) {
         host::writeText(F, "new");
         host::failCall(host::Call::Rename, EXDEV);
         try {
           host::closeFile(F);
         } catch (...) {
           host::failCall(host::Call::Rename, 0);
           throw;
         }
       },
       71},
      {"given up (a malformed text, the break key)", true,
       [&](host::OutputFile& F) {
         host::writeText(F, std::string(host::WritePiece + 1, 'x'));  // on the disk
         text::raiseError(5);
       },
       5},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Name) + (C.Existed ? ", the name existed" : ", a new name"));
    DriveB B;
    if (C.Existed)
      testutil::writeFile(B.Dir.Path / "OUT.TXT", "the earlier file");
    FileSizeLimit Limit(2 * host::WritePiece);
    EXPECT_EQ(errorOf([&] {
                host::OutputFile File = host::openOutput(B.C->Disk, "b:\\OUT.TXT");
                C.Fail(File);
              }),
              C.Error);
    if (C.Existed) {
      EXPECT_EQ(testutil::readFile(B.Dir.Path / "OUT.TXT"), "the earlier file");
      EXPECT_EQ(entries(B.Dir.Path), std::vector<std::string>{"OUT.TXT"});
    } else {
      EXPECT_TRUE(entries(B.Dir.Path).empty());
    }
  }
}

// Writes "new" to a name and completes the file.
void writeNew(const host::Drives& Disk, std::string_view Name) {
  host::OutputFile File = host::openOutput(Disk, Name);
  host::writeText(File, "new");
  host::closeFile(File);
}

TEST(OutputFile, KeepsPermissionsAndWritesThroughLinksAndDevices) {
  DriveB B;
  const fs::path Dir = B.Dir.Path;
  testutil::writeFile(Dir / "KEPT.TXT", "old");
  fs::permissions(Dir / "KEPT.TXT", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  writeNew(B.C->Disk, "b:\\KEPT.TXT");
  EXPECT_EQ(testutil::readFile(Dir / "KEPT.TXT"), "new");
  EXPECT_EQ(fs::status(Dir / "KEPT.TXT").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  // A link is written through, to its target; so is a link to a file not there yet.
  fs::create_directory(Dir / "REAL");
  testutil::writeFile(Dir / "REAL" / "TARGET.TXT", "old");
  fs::create_symlink("REAL/TARGET.TXT", Dir / "LINK.TXT");
  fs::create_symlink("REAL/LATER.TXT", Dir / "DANGLING.TXT");
  writeNew(B.C->Disk, "b:\\LINK.TXT");
  writeNew(B.C->Disk, "b:\\DANGLING.TXT");
  EXPECT_TRUE(fs::is_symlink(Dir / "LINK.TXT"));
  EXPECT_EQ(testutil::readFile(Dir / "REAL" / "TARGET.TXT"), "new");
  EXPECT_TRUE(fs::is_symlink(Dir / "DANGLING.TXT"));
  EXPECT_EQ(testutil::readFile(Dir / "REAL" / "LATER.TXT"), "new");

  // A file with a second name keeps it: both names give the new text.
  fs::create_hard_link(Dir / "KEPT.TXT", Dir / "ALSO.TXT");
  testutil::writeFile(Dir / "KEPT.TXT", "old");
  writeNew(B.C->Disk, "b:\\ALSO.TXT");
  EXPECT_EQ(testutil::readFile(Dir / "KEPT.TXT"), "new");

  // A device cannot be replaced: it is written in place.
  const Devices D;
  B.C->Disk.Roots[3] = D.Folder;
  writeNew(B.C->Disk, "d:\\null");
  EXPECT_TRUE(fs::is_character_file(D.Folder + "/null"));
  EXPECT_EQ(entries(Dir), (std::vector<std::string>{"ALSO.TXT", "DANGLING.TXT", "KEPT.TXT", "LINK.TXT", "REAL"}));

  // Nor can a pipe, named as /dev/stdout names it: a link to /proc/self/fd/N,
  // whose own link names no file.
  int Pipe[2];
  ASSERT_EQ(::pipe(Pipe), 0);
  fs::create_symlink("/proc/self/fd/" + std::to_string(Pipe[1]), Dir / "PIPE.TXT");
  writeNew(B.C->Disk, "b:\\PIPE.TXT");
  ::close(Pipe[1]);
  char Read[8] = {};
  EXPECT_EQ(::read(Pipe[0], Read, sizeof Read), 3);
  EXPECT_EQ(std::string(Read), "new");
  ::close(Pipe[0]);
}

TEST(IsSameFile, SeesThroughTheFormsOfAName) {
  DriveB B;
  fs::create_directory(B.Dir.Path / "Doc");
  testutil::writeFile(B.Dir.Path / "Doc" / "Essay.txt", "x");
  testutil::writeFile(B.Dir.Path / "Other.txt", "y");
  fs::create_symlink(B.Dir.Path / "Doc" / "Essay.txt", B.Dir.Path / "LINK.TXT");
  fs::create_directory_symlink(B.Dir.Path / "Doc", B.Dir.Path / "DOCLINK");
  B.C->Disk.Roots[4] = B.Dir.Path.string();  // E: is the same directory as B:
  const std::string Target = "b:\\DOC\\ESSAY.TXT";
  struct Case {
    std::string Other;
    bool Want;
  };
  const Case Cases[] = {
      {"b:\\doc\\essay.txt", true},  // another case
      {"b:doc\\Essay.txt", true},    // no "\" after the colon
      {"b:/Doc/Essay.txt", true},
      {"b:\\LINK.TXT", true},        // a symbolic link
      {"e:\\DOC\\ESSAY.TXT", true},  // another drive on the same directory
      {(B.Dir.Path / "Doc" / "Essay.txt").string(), true},
      {"b:\\OTHER.TXT", false},
      {"b:\\DOC\\NEW.TXT", false},
  };
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Each.Other);
    EXPECT_EQ(host::isSameFile(B.C->Disk, Target, Each.Other), Each.Want);
  }
  // Files not yet made: the same directory and name, by any path to it.
  EXPECT_TRUE(host::isSameFile(B.C->Disk, "b:\\doc\\new.txt", "b:\\DOCLINK\\new.txt"));
  EXPECT_TRUE(host::isSameFile(B.C->Disk, "b:new.txt", "b:\\new.txt"));
  EXPECT_FALSE(host::isSameFile(B.C->Disk, "b:\\new.txt", "b:\\new2.txt"));
  EXPECT_FALSE(host::isSameFile(B.C->Disk, "z:\\new.txt", "z:\\new.txt"));  // no such drive
}

TEST(OutputFile, WritesBytesAsTheyAre) {
  DriveB B;
  host::OutputFile Out = host::openOutput(B.C->Disk, "B:\\PAGE.HTM");
  // UTF-8 whose bytes a Shift-JIS file would take for foreign codes (U+FF08 "（").
  host::writeBytes(Out, "\xEF\xBC\x88\r\n");
  host::closeFile(Out);
  EXPECT_EQ(testutil::readFile(B.Dir.Path / "PAGE.HTM"), "\xEF\xBC\x88\r\n");
}

// Large output goes to the host in whole pieces that end at multiples of
// the piece size, whether it comes a line at a time or through a writer's
// own buffer; the file holds every byte in order.
TEST(OutputFile, WritesWholePiecesAtTheirOffsets) {
  DriveB B;
  host::OutputFile Out = host::openOutput(B.C->Disk, "B:\\OUT.TXT");
  ASSERT_TRUE(host::writesAsIs(Out));
  std::string Expected;
  for (int I = 0; Out.Written == 0; ++I) {
    const std::string Line = "line " + std::to_string(I);
    host::writeLine(Out, Line);
    Expected += Line + "\r\n";
  }
  EXPECT_EQ(Out.Written, host::WritePiece);
  EXPECT_EQ(Out.Pending.size(), Expected.size() - host::WritePiece);
  // A writer's bytes that fill the piece, and two more pieces.
  const std::size_t Room = host::pieceRoom(Out);
  EXPECT_EQ(Room, host::WritePiece - Out.Pending.size());
  const std::string Made(Room + 2 * host::WritePiece, 'k');
  host::writeThrough(Out, Made);
  Expected += Made;
  EXPECT_EQ(Out.Written, 4 * host::WritePiece);
  EXPECT_EQ(host::pieceRoom(Out), host::WritePiece);
  host::writeText(Out, "end");
  host::closeFile(Out);
  EXPECT_EQ(testutil::readFile(B.Dir.Path / "OUT.TXT"), Expected + "end");
}

TEST(MakeDirectory, MakesOneOrFindsItThere) {
  DriveB B;
  testutil::writeFile(B.Dir.Path / "FILE", "x");
  host::makeDirectory(B.C->Disk, "B:\\CLASS");
  EXPECT_TRUE(host::isDirectory(B.C->Disk, "B:\\CLASS"));
  EXPECT_EQ(errorOf([&] { host::makeDirectory(B.C->Disk, "B:\\CLASS"); }), 0);
  EXPECT_EQ(errorOf([&] { host::makeDirectory(B.C->Disk, "B:\\FILE"); }), 64);
  EXPECT_EQ(errorOf([&] { host::makeDirectory(B.C->Disk, "B:\\NONE\\CLASS"); }), 76);
  EXPECT_FALSE(host::isDirectory(B.C->Disk, "B:\\FILE"));
  EXPECT_FALSE(host::isDirectory(B.C->Disk, "B:\\NONE"));
}

} // namespace
