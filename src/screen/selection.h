// screen/selection.h: the one file-name input of the program, the target
// file that every analysis shares, its preview, and the drive window in which
// the user picks a file.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace console {
struct Console;
}

namespace screen {

enum class FileNameMode { newOrExistingFile = 0, existingFile = 1 };

/// The first 23 lines of the target file; entries past its last line are "".
using PreviewLines = std::array<std::string, 23>;

/// The most entries the drive window lists.
inline constexpr int MaxEntries = 100;

/// What the drive window shows: the entries of one directory search, in the
/// order the search gives them, and where the marker stands.
struct DirectoryListing {
  std::array<std::string, MaxEntries + 1> EntryNames;  // "" past the last entry
  std::array<int, MaxEntries + 1> EntryAttributes{};   // DOS attribute bytes
  int EntryCount = 0;                                  // entries listed, 0-100
  int CurrentEntry = 0;                                // index of the entry at the marker
  int MarkerRow = 5;                                   // screen row 5-13 of the marker
};

/// A typed name with a drive made into a search pattern: a name ending in
/// "\" gets "*.*", one ending in "." loses it and gets "*.*", a bare drive
/// gets "\*.*", and a "\" goes after the colon when none stands there
/// (b:essay.txt gives b:\essay.txt). The tests look at single bytes; a "/"
/// becomes "\" first.
std::string completeFileName(std::string Name);

/// Asks for a name with a drive letter and hands it to the drive window until
/// a name comes back, and returns it: a picked entry, or (newOrExistingFile,
/// nothing matched) the completed name as typed. There is no way out but the
/// break key.
std::string askFileName(console::Console& C, FileNameMode Mode);

/// True when Name, as the file-name input gives it, names a file other than
/// Other: a drive letter and a colon first, and neither the same text (letter
/// case ignored) nor the same file on the disk in another form of its name.
/// Every output file and keyword file is checked so against the target.
bool namesOtherFile(const console::Console& C, const std::string& Name, const std::string& Other);

/// The request to leave the disk in its drive while a file is written, at
/// rows 23 and 24.
void showDiskHint(console::Console& C);

/// On a cleared screen, shows where the result goes and asks for the output
/// file until the name has a drive letter and is neither the target file nor
/// the keyword file being read (KeywordFile "" when none is), in any form of
/// their names; a refused name is asked again without a message.
std::string askOutputFile(console::Console& C, const std::string& TargetFile,
                          const std::string& KeywordFile = "");

/// Clears the screen; when Target is "" asks for it (existingFile) and reads
/// its preview; clears the screen again.
void ensureTargetFile(console::Console& C, std::string& Target);

/// The first lines of the file. Errors of opening and reading end the program.
PreviewLines readPreview(console::Console& C, const std::string& Target);
/// The preview screen: the name on a bar at row 1, the lines from row 2 to 21.
void showPreview(console::Console& C, const std::string& Target, const PreviewLines& Lines);

/// Lists the entries that match the completed pattern and lets the user pick
/// one. Returns the picked full name, "" (Esc, or nothing found in
/// existingFile), or the pattern unchanged (nothing found in
/// newOrExistingFile). The error trap is on while the window is open.
std::string driveWindow(console::Console& C, std::string Pattern, FileNameMode Mode);

/// Fills the listing with the files and directories that match Pattern
/// (hidden entries left out), at most MaxEntries; at the limit the
/// too-many message stands at row 13. Errors of the search pass through.
void readDirectory(console::Console& C, DirectoryListing& List, std::string_view Pattern,
                   FileNameMode Mode);
/// The marker is on row 5: the previous page with the marker on its last
/// row, or a beep on the first entry.
void pageUp(console::Console& C, DirectoryListing& List);
/// The marker is on row 13: the next page from the entry after it, or a beep
/// on the last entry.
void pageDown(console::Console& C, DirectoryListing& List);

} // namespace screen
