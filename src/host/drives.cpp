// host/drives.cpp: DOS names on the host. A DOS name is a drive letter, a
// colon and parts separated by "\" (or "/"); each drive letter stands for a
// host directory. A part is looked up as DOS would, without regard to the
// case of a-z: the exact name first, then the one name that differs only in
// case (the first in name order when there are several). The directory search
// lists a whole directory at its first step, sorted by name, and gives it out
// one entry at a time.
#include "host/drives.h"

#include "text/encoding.h"
#include "host/hostCalls.h"
#include "host/runTimeError.h"
#include "text/sjis.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

static bool isSeparator(char B) { return B == '\\' || B == '/'; }

static char foldCase(char B) { return B >= 'a' && B <= 'z' ? static_cast<char>(B - 'a' + 'A') : B; }

// Host directory without a trailing "/" (the root stays "/"), absolute.
static std::string normalRoot(std::string Dir) {
  if (Dir.empty())
    return Dir;
  if (Dir[0] != '/') {
    char* Cwd = ::getcwd(nullptr, 0);
    std::string Base = Cwd ? Cwd : "/";
    std::free(Cwd);
    Dir = Base + (Base == "/" ? "" : "/") + Dir;
  }
  while (Dir.size() > 1 && Dir.back() == '/')
    Dir.pop_back();
  return Dir;
}

void initDrives(Drives& Disk) {
  Disk.Roots.fill(std::string());
  if (const char* Home = std::getenv("HOME"))
    Disk.Roots[0] = normalRoot(Home);
  if (char* Cwd = ::getcwd(nullptr, 0)) {
    Disk.Roots[1] = Cwd;
    std::free(Cwd);
  }
  Disk.Roots[2] = "/";
  for (int Letter = 0; Letter < 26; ++Letter) {
    std::string Variable = std::string("VERDAX_DRIVE_") + static_cast<char>('A' + Letter);
    if (const char* Dir = std::getenv(Variable.c_str()))
      Disk.Roots[Letter] = normalRoot(Dir);
  }
  Disk.Found.clear();
  Disk.NextFound = 0;
  Disk.Given.reset();
  Disk.WorkingDirectory.clear();
}

const std::string& nameHostPath(Drives& Disk, std::string Name, std::string_view Path) {
  std::string Host(Path);
  if (Host.empty() || Host[0] != '/') {
    if (Disk.WorkingDirectory.empty()) {
      char* Cwd = ::getcwd(nullptr, 0);
      Disk.WorkingDirectory = Cwd ? Cwd : ".";
      std::free(Cwd);
    }
    const std::string& Base = Disk.WorkingDirectory;
    Host = Base + (Base == "/" ? "" : "/") + Host;
  }
  // The names of this copy alone from now on: a copy of them unless no other
  // copy of the drives shares them.
  auto Own = Disk.Given && Disk.Given.use_count() == 1
                 ? std::const_pointer_cast<GivenNames>(Disk.Given)
                 : std::make_shared<GivenNames>(Disk.Given ? *Disk.Given : GivenNames{});
  Disk.Given = Own;
  if (auto Known = Own->Places.find(Name); Known != Own->Places.end()) {
    return Own->Names[Known->second].HostPath = std::move(Host);
  }
  const std::size_t Place = Own->Names.size();
  std::string_view Folder = Name;
  while (!Folder.empty() && isSeparator(Folder.back()))
    Folder.remove_suffix(1);
  if (!Folder.empty()) Own->FolderPlaces.try_emplace(std::string(Folder), Place);
  Own->Places.emplace(Name, Place);
  Own->Names.push_back({std::move(Name), std::move(Host)});
  return Own->Names.back().HostPath;
}

// The parts of a name, split at "\" and "/" that stand as characters of
// their own (the trail byte of a two-byte character is no separator).
static std::vector<std::string_view> splitParts(std::string_view Name) {
  std::vector<std::string_view> Parts;
  std::size_t Start = 0;
  for (std::size_t Pos = 0; Pos < Name.size();) {
    if (text::isLeadByte(static_cast<unsigned char>(Name[Pos]))) {
      Pos += 2;
      continue;
    }
    if (isSeparator(Name[Pos])) {
      Parts.push_back(Name.substr(Start, Pos - Start));
      Start = Pos + 1;
    }
    ++Pos;
  }
  Parts.push_back(Name.substr(std::min(Start, Name.size())));
  return Parts;
}

// UTF-8 form of one part of a name, a foreign code as its character (a
// page named after a text 😀.txt); nullopt when it has none.
static std::optional<std::string> hostName(const Drives& Disk, std::string_view Part) {
  std::string Utf8 = text::programTextToUtf8(*Disk.Foreign, Part);
  if (text::utf8ToProgramText(*Disk.Foreign, Utf8) != Part)
    return std::nullopt;
  return Utf8;
}

static bool equalIgnoringCase(std::string_view A, std::string_view B) {
  if (A.size() != B.size())
    return false;
  for (std::size_t I = 0; I < A.size(); ++I)
    if (foldCase(A[I]) != foldCase(B[I]))
      return false;
  return true;
}

static std::string joinPath(const std::string& Dir, const std::string& Name) {
  return Dir == "/" ? "/" + Name : Dir + "/" + Name;
}

// Dir joined with the entry that Name (UTF-8) names there: the exact name,
// or the single one that differs from it only in case, or Name as it is when
// there is none or more than one (opening it then reports the missing file,
// rather than opening one of several files at a guess).
static std::string lookUp(const std::string& Dir, const std::string& Name) {
  std::string Exact = joinPath(Dir, Name);
  struct stat Info;
  if (::lstat(Exact.c_str(), &Info) == 0)
    return Exact;
  DIR* Stream = ::opendir(Dir.c_str());
  if (!Stream)
    return Exact;
  std::optional<std::string> Match;
  int Matches = 0;
  while (dirent* Entry = ::readdir(Stream))
    if (equalIgnoringCase(Entry->d_name, Name)) {
      Match = Entry->d_name;
      ++Matches;
    }
  ::closedir(Stream);
  return Matches == 1 ? joinPath(Dir, *Match) : Exact;
}

// Where a DOS name leads on the host, and whether that is a drive's root;
// for a name that leads nowhere, the number of the error that it gives.
struct Resolved {
  std::string Path;
  bool AtRoot = false;
  int Error = 0;
};

static Resolved unresolved(int Error) {
  Resolved Nowhere;
  Nowhere.Error = Error;
  return Nowhere;
}

static Resolved resolve(const Drives& Disk, std::string_view DosName) {
  if (DosName.empty() || DosName.find('\0') != std::string_view::npos)
    return unresolved(64);
  std::string Root = "/";
  std::string_view Rest = DosName;
  if (DosName[0] != '/') {
    int Letter = 1;  // no drive: B:
    if (DosName.size() >= 2 && DosName[1] == ':') {
      char Drive = foldCase(DosName[0]);
      if (Drive < 'A' || Drive > 'Z')
        return unresolved(64);
      Letter = Drive - 'A';
      Rest = DosName.substr(2);
    }
    Root = Disk.Roots[Letter];
    if (Root.empty())
      return unresolved(76);  // a drive that does not exist: DOS finds no path on it
    struct stat Info;
    if (::stat(Root.c_str(), &Info) != 0 || !S_ISDIR(Info.st_mode))
      return unresolved(71);  // the medium is not there
  }
  std::string Path = Root;
  for (std::string_view Part : splitParts(Rest)) {
    if (Part.empty() || Part == ".")
      continue;
    if (Part == "..") {
      if (Path != Root)
        Path = Path.substr(0, std::max<std::size_t>(Path.find_last_of('/'), 1));
      continue;
    }
    std::optional<std::string> Name = hostName(Disk, Part);
    if (!Name || Part.find_first_of("*?") != std::string_view::npos)
      return unresolved(64);  // no host form, or wildcards that name no one file
    Path = lookUp(Path, *Name);
  }
  return {Path, Path == Root};
}

// The host path of a name given on the command line, or of a name inside a
// given folder ("site/" + "index.html"); none for any other name.
static std::optional<std::string> givenPath(const Drives& Disk, std::string_view DosName) {
  if (!Disk.Given || Disk.Given->Names.empty())
    return std::nullopt;
  const GivenNames& Names = *Disk.Given;
  // The first given name that is the name itself or a folder that holds it:
  // a folder's name and a separator begin the name, and something follows.
  constexpr std::size_t None = static_cast<std::size_t>(-1);
  std::size_t First = None, FolderSize = 0;
  if (auto Exact = Names.Places.find(std::string(DosName)); Exact != Names.Places.end())
    First = Exact->second;
  for (std::size_t Size = 1; Size + 1 < DosName.size(); ++Size) {
    if (!isSeparator(DosName[Size])) continue;
    auto Folder = Names.FolderPlaces.find(std::string(DosName.substr(0, Size)));
    if (Folder != Names.FolderPlaces.end() && Folder->second < First) {
      First = Folder->second;
      FolderSize = Size;
    }
  }
  if (First == None)
    return std::nullopt;
  const GivenName& Given = Names.Names[First];
  if (FolderSize == 0)
    return Given.HostPath;
  std::string Path = Given.HostPath;
  while (Path.size() > 1 && Path.back() == '/')
    Path.pop_back();
  // The rest in the host's form: "\\" separates as "/" does (the trail
  // byte of a two-byte character is no separator), and names are UTF-8.
  std::string Rest;
  for (std::size_t I = FolderSize; I < DosName.size(); ++I) {
    char B = DosName[I];
    Rest += B == '\\' ? '/' : B;
    if (text::isLeadByte(static_cast<unsigned char>(B)) && I + 1 < DosName.size())
      Rest += DosName[++I];
  }
  return Path + text::programTextToUtf8(*Disk.Foreign, Rest);
}

std::string hostPath(const Drives& Disk, std::string_view DosName) {
  if (std::optional<std::string> Given = givenPath(Disk, DosName))
    return *Given;
  Resolved Where = resolve(Disk, DosName);
  if (Where.Error != 0)
    text::raiseError(Where.Error);
  return Where.Path;
}

std::optional<std::string> mappedPath(const Drives& Disk, std::string_view DosName) {
  if (std::optional<std::string> Given = givenPath(Disk, DosName))
    return Given;
  Resolved Where = resolve(Disk, DosName);
  if (Where.Error != 0)
    return std::nullopt;
  return Where.Path;
}


// The DOS wildcards on a whole name, character by character and without
// regard to the case of a-z: "*" any run of characters, "?" any one.
static bool wildcardMatch(std::string_view Pattern, std::string_view Name) {
  std::size_t P = 0, N = 0;
  std::size_t StarP = std::string_view::npos, StarN = 0;
  while (N < Name.size()) {
    if (P < Pattern.size() && Pattern[P] == '*') {
      StarP = ++P;
      StarN = N;
      continue;
    }
    if (P < Pattern.size()) {
      std::size_t PL = text::charLength(Pattern, P), NL = text::charLength(Name, N);
      bool Same = Pattern[P] == '?' ||
                  (PL == NL && (PL == 1 ? foldCase(Pattern[P]) == foldCase(Name[N])
                                        : Pattern.substr(P, 2) == Name.substr(N, 2)));
      if (Same) {
        P += Pattern[P] == '?' ? 1 : PL;
        N += NL;
        continue;
      }
    }
    if (StarP == std::string_view::npos)
      return false;
    P = StarP;
    StarN += text::charLength(Name, StarN);
    N = StarN;
  }
  while (P < Pattern.size() && Pattern[P] == '*')
    ++P;
  return P == Pattern.size();
}

// As DOS: a pattern ending in ".*" also takes a name without any dot, so
// "*.*" lists every name.
static bool patternMatches(std::string_view Pattern, std::string_view Name) {
  if (wildcardMatch(Pattern, Name))
    return true;
  return Pattern.size() >= 2 && Pattern.substr(Pattern.size() - 2) == ".*" &&
         Name.find('.') == std::string_view::npos &&
         wildcardMatch(Pattern.substr(0, Pattern.size() - 2), Name);
}

// The Shift-JIS form of a host name, when a DOS name can lead back to it:
// none for a name that would not come back the same (〜 and ‖ come back as
// ～ and ∥, ¥ as "\"), nor for one holding "\", a wildcard or a control
// byte, which would split the name, make it a pattern or break the rows of
// a listing.
static std::optional<std::string> dosName(std::string_view HostName) {
  for (char B : HostName)
    if (B == '\\' || B == '*' || B == '?' || static_cast<unsigned char>(B) < 0x20 || B == 0x7F)
      return std::nullopt;
  std::optional<std::string> Name = text::utf8ToSjis(HostName);
  if (Name && text::sjisToUtf8(*Name) != HostName)
    return std::nullopt;
  return Name;
}

// All entries of the directory that match, sorted, with "." and ".." first
// outside a drive's root. Error 71 when the directory cannot be read for
// want of its medium; any other failure finds nothing.
static std::vector<DirectoryEntry> searchDirectory(const Drives& Disk, std::string_view Pattern) {
  std::vector<DirectoryEntry> Entries;
  std::vector<std::string_view> Parts = splitParts(Pattern);
  std::string_view NamePattern = Parts.back();
  std::string DirName(Pattern.substr(0, Pattern.size() - NamePattern.size()));
  if (DirName.empty() && Pattern.size() >= 2 && Pattern[1] == ':')
    DirName = Pattern.substr(0, 2), NamePattern = Pattern.substr(2);
  if (DirName.empty())
    DirName = "b:";
  Resolved Dir = resolve(Disk, DirName);
  if (Dir.Error == 71)
    text::raiseError(71);
  if (Dir.Error != 0)
    return Entries;
  DIR* Stream = host::opendir(Dir.Path.c_str());
  if (!Stream) {
    if (errno == EIO || errno == ENXIO || errno == ENODEV || errno == ENOMEDIUM)
      text::raiseError(71);
    return Entries;
  }
  while (dirent* Host = ::readdir(Stream)) {
    std::string_view HostName = Host->d_name;
    if (HostName == "." || HostName == "..")
      continue;
    std::optional<std::string> Name = dosName(HostName);
    if (!Name || !patternMatches(NamePattern, *Name))
      continue;
    std::string Path = joinPath(Dir.Path, std::string(HostName));
    struct stat Info;
    if (::stat(Path.c_str(), &Info) != 0)
      continue;  // a dangling link
    int Attribute = 0;
    if (S_ISDIR(Info.st_mode))
      Attribute = DirectoryAttribute;
    else if (!S_ISREG(Info.st_mode))
      continue;
    if (HostName[0] == '.')
      Attribute |= HiddenAttribute;
    if (host::access(Path.c_str(), W_OK) != 0)
      Attribute |= ReadOnlyAttribute;
    Entries.push_back({std::move(*Name), Attribute});
  }
  ::closedir(Stream);
  std::sort(Entries.begin(), Entries.end(),
            [](const DirectoryEntry& A, const DirectoryEntry& B) { return A.Name < B.Name; });
  if (!Dir.AtRoot) {
    for (const char* Special : {"..", "."})
      if (patternMatches(NamePattern, Special))
        Entries.insert(Entries.begin(), DirectoryEntry{Special, DirectoryAttribute});
  }
  return Entries;
}

std::optional<DirectoryEntry> findEntry(Drives& Disk, std::string_view Pattern, bool First) {
  if (First) {
    Disk.Found = searchDirectory(Disk, Pattern);
    Disk.NextFound = 0;
  }
  if (Disk.NextFound >= Disk.Found.size())
    return std::nullopt;
  return Disk.Found[Disk.NextFound++];
}

} // namespace host
