// host/scratchFile.h: an unnamed file for bytes that must wait, such as
// the sections of an example file that a one-pass listing finishes before
// their turn. It has no name from the start (or loses it at once), so it is
// gone when it is closed or the program ends, however it ends.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace host {

struct OutputFile;

struct ScratchFile {
  int Fd = -1;
  std::uint64_t Size = 0;  // bytes written
  ScratchFile() = default;
  ScratchFile(ScratchFile&& Other) noexcept;
  ScratchFile& operator=(ScratchFile&& Other) noexcept;
  ~ScratchFile();
};

/// An empty scratch file in the directory of the file that Beside writes
/// (or, where it writes to a device or a pipe, in TMPDIR or /tmp). Its
/// errors are the output's: 61 disk full, 70 no permission, 71 otherwise.
ScratchFile openScratch(const OutputFile& Beside);
/// Appends the bytes; gives where they begin.
std::uint64_t appendScratch(ScratchFile& File, const OutputFile& Beside, std::string_view Bytes);
/// Reads Size bytes from Offset into To.
void readScratch(const ScratchFile& File, const OutputFile& Beside, std::uint64_t Offset,
                 char* To, std::size_t Size);

} // namespace host
