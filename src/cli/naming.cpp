// cli/naming.cpp: host paths, DOS names and standard input as a command line gives them.
#include "cli/naming.h"

#include "cli/standardOutput.h"
#include "host/files.h"
#include "text/encoding.h"
#include "text/textForm.h"
#include "host/language.h"

#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace cli {

bool namesExistingFile(int Argc, char** Argv) {
  std::string Tail;
  for (int I = 1; I < Argc; ++I)
    Tail += (I > 1 ? " " : "") + std::string(Argv[I]);
  struct stat Info;
  return ::stat(Tail.c_str(), &Info) == 0;
}

host::Drives batchDrives(const Arguments& Args) {
  host::Drives Disk;
  host::initDrives(Disk);
  std::optional<text::EncodingChoice> Option;
  if (Args.Encoding) {
    text::EncodingChoice Choice;
    if (!text::parseEncodingChoice(*Args.Encoding, Choice))
      throw UsageError{host::trf("--encoding takes auto, sjis or utf-8, not %s", {*Args.Encoding})};
    Option = Choice;
  }
  Disk.Encoding = settings::chosenEncoding(Option, Args.Settings);
  if (Args.MaxInput)
    Disk.MaxStandardInput = byteCount(*Args.MaxInput, "--max-input");
  return Disk;
}

// Whether a relative path is the host's to resolve: it names something, or
// something new in a directory that exists, or it climbs with "..", which
// DOS names cannot do past a drive's root.
static bool isHostsPath(std::string Path) {
  struct stat Info;
  if (::stat(Path.c_str(), &Info) == 0)
    return true;
  if (Path == ".." || Path.starts_with("../") || Path.find("/../") != std::string::npos ||
      Path.ends_with("/.."))
    return true;
  while (Path.size() > 1 && Path.back() == '/')
    Path.pop_back();
  std::size_t Slash = Path.find_last_of('/');
  return Slash != std::string::npos &&
         ::stat(Path.substr(0, Slash + 1).c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

static bool isDosName(std::string_view Word) {
  return Word.size() >= 2 && Word[1] == ':' &&
         ((Word[0] >= 'A' && Word[0] <= 'Z') || (Word[0] >= 'a' && Word[0] <= 'z'));
}

// The program's name of a word, looked up as givenFile has it.
static std::string namedFile(host::Drives& Disk, const std::string& Word) {
  if (Word.empty())
    throw UsageError{host::tr("an empty name names no file")};
  if (isDosName(Word))
    return toProgramText(Disk, Word);
  std::string Name = text::utf8ToProgramText(*Disk.Foreign, Word);
  if (Word == "-")
    host::nameStandardInput(Disk, Name);
  else if (Word[0] == '/' || isHostsPath(Word))
    host::nameHostPath(Disk, Name, Word);
  // Else a name that the host does not know as it is: the DOS rules look it
  // up on B:, without regard to case, as they always have (and report the
  // missing file or directory as DOS would).
  return Name;
}

std::string givenFile(host::Drives& Disk, const std::string& Word) {
  // A report written to the text it reads (report in.txt >> in.txt) would
  // read itself back and grow until the disk is full: refused, as cat
  // refuses it.
  if (Word == "-" && host::isStandardOutput(Disk, "-"))
    throw UsageError{host::tr("standard output is standard input, the text itself: write it elsewhere")};
  std::string Name = namedFile(Disk, Word);
  if (Word != "-" && host::isStandardOutput(Disk, Name))
    throw UsageError{host::trf("standard output is %s, a text it reads: write it elsewhere", {Word})};
  return Name;
}

std::string givenOutput(host::Drives& Disk, const std::string& Word) {
  if (Word == "-")
    throw UsageError{host::tr("OUT names a file to write; - is standard input")};
  return namedFile(Disk, Word);
}

std::vector<std::string> givenFiles(host::Drives& Disk, const std::vector<std::string>& Words) {
  std::vector<std::string> Files;
  for (const std::string& Word : Words)
    Files.push_back(givenFile(Disk, Word));
  if (Files.empty()) {
    if (isTerminal(STDIN_FILENO))
      throw UsageError{host::tr("needs a FILE (or a text on standard input)")};
    Files.push_back(givenFile(Disk, "-"));
  }
  return Files;
}

std::string toProgramText(host::Drives& Disk, const std::string& Utf8) {
  return text::utf8ToProgramText(*Disk.Foreign, Utf8);
}

} // namespace cli
