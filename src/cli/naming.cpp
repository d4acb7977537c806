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
// DOS names cannot do past a drive's root. Exists tells the first when it
// is known.
static bool isHostsPath(std::string Path, std::optional<bool> Exists = std::nullopt) {
  struct stat Info;
  if (Exists ? *Exists : ::stat(Path.c_str(), &Info) == 0)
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

// The program's name of a word, looked up as givenFile has it; HostPath
// what it stands for when it is a host path.
static std::string namedFile(host::Drives& Disk, const std::string& Word, const WordLook& Look,
                             std::string& HostPath) {
  if (Word.empty())
    throw UsageError{host::tr("an empty name names no file")};
  if (isDosName(Word))
    return toProgramText(Disk, Word);
  std::string Name = text::utf8ToProgramText(*Disk.Foreign, Word);
  const std::optional<bool> Exists = Look.Looked ? std::optional<bool>(Look.File.has_value()) : std::nullopt;
  if (Word == "-")
    host::nameStandardInput(Disk, Name);
  else if (Word[0] == '/' || isHostsPath(Word, Exists))
    HostPath = host::nameHostPath(Disk, Name, Word);
  // Else a name that the host does not know as it is: the DOS rules look it
  // up on B:, without regard to case, as they always have (and report the
  // missing file or directory as DOS would).
  return Name;
}

WordLook lookAtWord(const std::string& Word) {
  if (Word.empty() || Word == "-" || isDosName(Word))
    return {};
  return {true, host::fileAt(Word.c_str())};
}

std::string givenFile(host::Drives& Disk, const std::string& Word, const WordLook& Look,
                      const std::optional<host::FileIdentity>& Output) {
  // A report written to the text it reads (report in.txt >> in.txt) would
  // read itself back and grow until the disk is full: refused, as cat
  // refuses it.
  if (Word == "-" && Output && host::isStandardOutput(Disk, "-"))
    throw UsageError{host::tr("standard output is standard input, the text itself: write it elsewhere")};
  std::string HostPath;
  std::string Name = namedFile(Disk, Word, Look, HostPath);
  if (Word != "-" && Output) {
    // The word looked at ahead leads where the name does unless a folder
    // given before it took the name.
    std::optional<host::FileIdentity> File;
    if (std::optional<std::string> Path = host::mappedPath(Disk, Name))
      File = Look.Looked && *Path == HostPath ? Look.File : host::fileAt(Path->c_str());
    if (File == Output)
      throw UsageError{host::trf("standard output is %s, a text it reads: write it elsewhere", {Word})};
  }
  return Name;
}

std::string givenFile(host::Drives& Disk, const std::string& Word) {
  return givenFile(Disk, Word, WordLook{}, host::standardOutputFile());
}

std::string givenOutput(host::Drives& Disk, const std::string& Word) {
  if (Word == "-")
    throw UsageError{host::tr("OUT names a file to write; - is standard input")};
  std::string HostPath;
  return namedFile(Disk, Word, WordLook{}, HostPath);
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
