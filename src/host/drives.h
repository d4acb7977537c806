// host/drives.h: DOS names on the host. A drive letter maps to a host
// directory (A: home, B: the start directory, C: the root, VERDAX_DRIVE_x for
// any letter); a name without a drive is on B:; a name starting with "/" is a
// host path; "\" and "/" both separate directories, and each part is looked
// up case-insensitively (an exact match first). Host names are UTF-8, the
// program's are Shift-JIS.
#pragma once
#include "text/textForm.h"

#include <array>
#include <cstdint>
#include <memory>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace host {

/// The bits of a DOS attribute byte.
inline constexpr int ReadOnlyAttribute = 1, HiddenAttribute = 2, SystemAttribute = 4,
                     VolumeAttribute = 8, DirectoryAttribute = 16;

/// One entry of a directory search, as the DOS search record gives it.
struct DirectoryEntry {
  std::string Name;   // Shift-JIS
  int Attribute = 0;  // the attribute bits
};

/// A name given on the command line as a host path, and where it leads.
struct GivenName {
  std::string Name;      // the program's form of the name as given (Shift-JIS)
  std::string HostPath;  // the host path it stands for
};

/// The most bytes of standard input that a run holds in memory, unless told
/// otherwise: an endless input (/dev/zero) ends in error 7, not in all of it.
inline constexpr std::uint64_t DefaultMaxStandardInput = std::uint64_t{1} << 30;

/// The names given on the command line, taken before any DOS rule.
struct GivenNames {
  std::vector<GivenName> Names;
  // The place of each given name in Names, and of the first whose name
  // without its trailing separators is that of a folder: a class of a
  // thousand essays looks each one up by name.
  std::unordered_map<std::string, std::size_t> Places, FolderPlaces;
};

struct Drives {
  std::array<std::string, 26> Roots;      // host directory of A: to Z:, "" for no drive
  std::vector<DirectoryEntry> Found;      // the entries of the search under way
  std::size_t NextFound = 0;              // the next one to give
  // Shared by the copies of the drives (the summary reads on every thread
  // with a copy of its own, and a thousand names copied for each thread
  // cost more than the reading); a copy that names a file makes them its own.
  std::shared_ptr<const GivenNames> Given;
  std::string WorkingDirectory;  // what relative host paths are taken from, once asked
  text::EncodingChoice Encoding = text::EncodingChoice::Auto;  // how texts are read
  std::uint64_t MaxStandardInput = DefaultMaxStandardInput;  // bytes, held in memory
  // shared by every text of the run
  std::shared_ptr<text::ForeignCharacters> Foreign = std::make_shared<text::ForeignCharacters>();
};

/// Sets the letters from the environment and the start directory.
void initDrives(Drives& Disk);

/// Makes Name stand for a host path, relative to the working directory
/// unless it starts with "/"; the host resolves ".." and links in it when
/// the file is opened, as it does for any other program. Gives the host
/// path the name now stands for.
const std::string& nameHostPath(Drives& Disk, std::string Name, std::string_view Path);

/// Host path of a DOS name, or of a given name. Error 64 for a name that cannot be mapped (no
/// host form, wildcards), 76 for a letter with no directory (no such drive),
/// 71 for a drive whose directory does not exist (not ready).
std::string hostPath(const Drives& Disk, std::string_view DosName);
/// hostPath, or nullopt for a name that cannot be mapped.
std::optional<std::string> mappedPath(const Drives& Disk, std::string_view DosName);

/// One step of the directory search for Pattern (drive, "\", directories,
/// a name with * and ?): the first entry when First, else the next one;
/// nullopt when no further entry exists.
/// Entries come in name order, "." and ".." first outside a drive's root.
/// Error 71 when the drive's directory does not exist.
std::optional<DirectoryEntry> findEntry(Drives& Disk, std::string_view Pattern, bool First);

} // namespace host
