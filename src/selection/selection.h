// selection/selection.h: the one file-name input of the program, the target
// file that every analysis shares, its preview, and the drive window in which
// the user picks a file.
#pragma once
#include <array>
#include <string>

namespace console {
struct Console;
}

namespace selection {

enum class FileNameMode { newOrExistingFile = 0, existingFile = 1 };

/// The first 23 lines of the target file; entries past its last line are "".
using PreviewLines = std::array<std::string, 23>;

/// Asks for a name with a drive letter and hands it to the drive window until
/// a name comes back: a picked entry, or (newOrExistingFile, nothing matched)
/// the completed name as typed. There is no way out but the break key.
void askFileName(console::Console& C, std::string& Name, FileNameMode Mode);

/// Clears the screen; when Target is "" asks for it (existingFile) and reads
/// its preview; clears the screen again.
void ensureTargetFile(console::Console& C, std::string& Target);

/// The first lines of the file. Errors of opening and reading end the program.
PreviewLines readPreview(console::Console& C, const std::string& Target);
/// The preview screen: the name on a bar at row 1, the lines from row 2 to 21.
void showPreview(console::Console& C, const std::string& Target, const PreviewLines& Lines);

/// Lists the entries that match the completed pattern in Name and lets the
/// user pick one. Name then holds the picked full name, "" (Esc, or nothing
/// found in existingFile), or the pattern unchanged (nothing found in
/// newOrExistingFile). The error trap is on while the window is open.
void driveWindow(console::Console& C, std::string& Name, FileNameMode Mode);

} // namespace selection
