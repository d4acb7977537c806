// host/files.h: sequential text files, opened by DOS name through the
// drive mapping. Input is read through a buffer, byte by byte or line by
// line; the text ends at the physical end or at a Ctrl-Z byte. The buffer
// holds the text in the internal form whatever the file's own form (see
// text/textForm.h): a Shift-JIS CR LF file is read byte for byte, any
// other is converted a block at a time. Host errors
// become numbered run-time errors: 53 missing file, 76 missing directory,
// 70 no permission or read-only, 61 disk full, 64 bad name, 71 drive not
// ready or I/O error.
//
// The folder host/: everything that asks the host: files and drives with
// their DOS names, the seam of host calls that a test makes fail, scratch files, the
// clock, the installation lookup, the language of messages (gettext), the
// signals that end a run, and the numbered run-time errors with their
// messages.
#pragma once
#include "text/textForm.h"
#include "text/reusedBuffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace host {

struct Drives;

/// Bytes read from the host at a time.
inline constexpr std::size_t BufferSize = 64 * 1024;
/// The longest line readTextLine gives unless told otherwise; the rest of a
/// longer run of bytes without a line end comes as the following lines, so
/// that a binary or huge file cannot exhaust memory where only the first
/// lines matter.
inline constexpr std::size_t MaxLineBytes = 1024 * 1024;

/// Where an input's bytes come from: a host file here; standard input, a text
/// in another encoding or a test's bytes can come through the same reader.
struct ByteSource {
  virtual ~ByteSource() = default;
  /// Up to Size bytes into Buffer; 0 only at the physical end. A read error
  /// raises its number.
  virtual std::size_t read(unsigned char* Buffer, std::size_t Size) = 0;
  /// Back to the first byte, for another pass over the same text.
  virtual void rewind() = 0;
};

/// The reader of a text: its bytes come from the source a buffer at a time.
/// The inline readers below take them one by one; a scan that takes many at
/// once reads Buffer[Pos, Length), moves Pos past what it took and calls
/// fillBuffer when none are left (a Ctrl-Z among them is for it to find).
struct InputFile {
  std::unique_ptr<ByteSource> Source;       // none once closed
  text::ReusedArray<unsigned char> Buffer;  // BufferSize bytes
  std::size_t Pos = 0;                      // next byte in Buffer
  std::size_t Length = 0;                   // bytes in Buffer
  bool Ended = false;                       // physical end or Ctrl-Z met
  text::TextForm Form;                            // how the file holds its text
  std::string Name;                         // as opened, for the errors it raises
  InputFile() = default;
  InputFile(InputFile&& Other) noexcept;
  InputFile& operator=(InputFile&& Other) noexcept;
  ~InputFile();
};

/// An output file. A regular file is written to a temporary file beside it,
/// which closeFile renames over the name once it is complete; a file that is
/// given up (an error, the break key) leaves the name as it was. A device or a
/// FIFO, or a file with other hard links, is written in place.
struct OutputFile {
  int Fd = -1;
  std::string Pending;    // bytes not yet written, in the file's form
  std::uint64_t Written = 0;  // bytes given to the host
  text::TextEncoder Encoder;    // the form the file is written in
  std::string Name;       // as opened, for the errors it raises
  std::string Temporary;  // the temporary file, "" when writing in place
  std::string Target;     // the path it becomes (a symbolic link's target)
  OutputFile() = default;
  OutputFile(OutputFile&& Other) noexcept;
  OutputFile& operator=(OutputFile&& Other) noexcept;
  ~OutputFile();  // gives the file up unless closeFile completed it
};

/// What a text file was when it was opened: its length and the time it was
/// last written. A reader that finds it otherwise, or meets its end sooner,
/// raises ChangedWhileRead: the figures of a text cut or written over under
/// the reader would be wrong.
struct FileStamp {
  std::uint64_t Size = 0;
  std::int64_t Seconds = 0, Nanoseconds = 0;  // last written
  bool operator==(const FileStamp&) const = default;
};
/// The stamp of the open file Fd now; raises the host's error.
FileStamp fileStamp(int Fd);
/// Raises ChangedWhileRead unless the open file Fd has its stamp still.
void checkUnchanged(int Fd, const FileStamp& Stamp);

/// The run-time error of a host errno: 53 missing file, 76 missing
/// directory, 70 no permission or read-only, 61 disk full, 64 bad name, 71
/// for a device that failed and anything else.
int errnoNumber(int Errno);

/// Opens a text file for input and decides its form (Disk.Encoding says how).
/// Error 53 when it does not exist (also for a directory or a device), 76
/// when its directory does not exist; MalformedUtf8 or MalformedUtf16, with
/// the line, for a text that is not valid in the encoding it is read in.
/// Every error names the file.
InputFile openInput(const Drives& Disk, std::string_view DosName);
/// Makes Name stand for the text on standard input. The text is read to its
/// end at once and held in memory (an anonymous memory file, written nowhere
/// on disk), since its form is decided on the whole of it and some analyses
/// read it more than once. Error 71 when standard input cannot be read, 61
/// when memory runs out, 7 (with the host's EFBIG) past Disk.MaxStandardInput
/// bytes; every error names "standard input".
void nameStandardInput(Drives& Disk, std::string Name);
/// A reader of the bytes that Source gives.
InputFile openInput(std::unique_ptr<ByteSource> Source);
/// A reader of bytes held in memory, as they stand (no form decided, nothing
/// converted), whose lines are read with readTextLine. Bytes must outlive it.
InputFile openBytes(std::string_view Bytes);
/// A text held in memory (a document open in an editor), read as openInput
/// reads a file: its form decided the same way, its bytes converted a block
/// at a time as they are read, never copied whole. Bytes must outlive the
/// reader. Errors as for openInput, naming Name.
InputFile openMemoryText(const Drives& Disk, std::string_view Bytes, std::string_view Name);
/// The length of a text that can be read in pieces at once (a Shift-JIS CR
/// LF text of a regular file longer than the input buffer, read byte for
/// byte); nullopt for any other.
std::optional<std::uint64_t> pieceLength(const InputFile& File);
/// A reader of bytes From to To of such a text (pieceLength gives its
/// length), which reads beside the text's own reader and any other piece's,
/// on any thread, while File stays open. The end of the piece checks the
/// file's stamp as the end of the text does.
InputFile openPiece(const InputFile& File, std::uint64_t From, std::uint64_t To);
/// Starts the text again from its first byte, for another pass over it.
void rewind(InputFile& File);
/// Refills the buffer; false at the physical end. Used by the inline readers.
/// A read error raises its number.
bool fillBuffer(InputFile& File);

/// True at the physical end or when the next byte is a Ctrl-Z.
inline bool atEnd(InputFile& File) {
  if (File.Ended)
    return true;
  if (File.Pos == File.Length && !fillBuffer(File))
    return File.Ended = true;
  if (File.Buffer[File.Pos] == 0x1A)
    return File.Ended = true;
  return false;
}

/// The next byte, or -1 at the end of the text (physical end or Ctrl-Z).
inline int readByte(InputFile& File) {
  if (atEnd(File))
    return -1;
  return File.Buffer[File.Pos++];
}

/// The next line without its end: the bytes up to a CR, an LF right after
/// that CR dropped with it; a bare LF (and a CR right after it) stays in the
/// line; NUL bytes are dropped; a Ctrl-Z ends the line and the text. A line
/// is cut after MaxBytes (at a character boundary).
std::string readTextLine(InputFile& File, std::size_t MaxBytes = MaxLineBytes);
/// The same line as a view: of the buffer itself when the line and its CR
/// lie whole in it (the common case, which copies nothing), else of Spill,
/// which readTextLine fills. The view holds until the next read of File.
std::string_view readTextLine(InputFile& File, std::string& Spill, std::size_t MaxBytes = MaxLineBytes);
void closeFile(InputFile& File);

/// Opens a text file for output, written in Shift-JIS with CR LF (a foreign
/// code as 〓); the name gets the bytes written when closeFile completes it.
/// Error 64 for a directory, 70 for a file or a directory that cannot be
/// written. An existing file keeps its permissions; a symbolic link is
/// written through, to its target.
OutputFile openOutput(const Drives& Disk, std::string_view DosName);
/// The same for a file that copies the lines of a text: it is written in the
/// text's form (encoding, mark and line ends), each foreign code as its
/// character.
OutputFile openCopyOutput(const Drives& Disk, std::string_view DosName, const InputFile& Source);
/// Writes bytes with no line end; a full buffer is written out at once, and
/// its errors (61, 70, 71) are raised here.
void writeText(OutputFile& File, std::string_view Text);
/// Writes a line and CR LF.
void writeLine(OutputFile& File, std::string_view Line);
/// Writes bytes that are in the file's own form already (a page in UTF-8),
/// as they are.
void writeBytes(OutputFile& File, std::string_view Bytes);
/// The host takes large output best in whole pieces of this size at offsets
/// that are multiples of it: the file system then allocates whole extents
/// and no page is written twice.
inline constexpr std::size_t WritePiece = 256 * 1024;
/// True when text written to the file goes out as it is (the file is
/// Shift-JIS with CR LF and no character needs another form), so that a
/// writer of large output may make it in a buffer of its own and hand it
/// over with writeThrough.
bool writesAsIs(const OutputFile& File);
/// The bytes that, after those pending, bring the file to the end of its
/// current piece (1 to WritePiece).
std::size_t pieceRoom(const OutputFile& File);
/// Writes what is pending and then Bytes (in the file's own form), straight
/// from the caller's buffer; errors as for writeText.
void writeThrough(OutputFile& File, std::string_view Bytes);
/// Standard output as an output file, written in place; closing it closes
/// only a duplicate of it, so later output still reaches it.
OutputFile standardOutput(const Drives& Disk);
/// Writes what is pending, closes, and puts the file under its name; errors
/// 61, 70, 71 as they arise, and then the name is as it was before.
void closeFile(OutputFile& File);

/// Opens the text and an output file in its form, lets Write(Text, Out) fill
/// the output, and closes both.
template <typename Writer>
void copyText(const Drives& Disk, std::string_view TextName, std::string_view OutputName,
              Writer Write) {
  InputFile Text = openInput(Disk, TextName);
  OutputFile Out = openCopyOutput(Disk, OutputName, Text);
  Write(Text, Out);
  closeFile(Text);
  closeFile(Out);
}

/// Makes a write past the file-size limit (ulimit -f) fail as a full disk,
/// error 61, instead of ending the program with SIGXFSZ. Called once at start.
void failWritesPastSizeLimit();

/// True when the name leads to an existing file.
bool fileExists(const Drives& Disk, std::string_view DosName);
/// True when the name leads to an existing directory.
bool isDirectory(const Drives& Disk, std::string_view DosName);
/// Makes a directory unless there is one: 76 when the directory it would go
/// in is missing, 70 without the right to make it, 64 when a file of that
/// name is in its way.
void makeDirectory(const Drives& Disk, std::string_view DosName);

/// True when standard output is a regular file and the name leads to it
/// (for "-" given as standard input: when standard input is that file too).
bool isStandardOutput(const Drives& Disk, std::string_view DosName);

/// A file as the host knows it, whichever name leads to it.
struct FileIdentity {
  std::uint64_t Device = 0, Inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
/// The file a host path leads to; none when it leads to nothing.
std::optional<FileIdentity> fileAt(const char* Path);
/// The regular file standard output writes to; none when it writes to
/// anything else (a terminal, a pipe, /dev/null).
std::optional<FileIdentity> standardOutputFile();

/// True when both names lead to the same file (same device and inode, or the
/// same resolved path for a file that does not exist yet). A name that cannot
/// be mapped is the same as no other.
bool isSameFile(const Drives& Disk, std::string_view DosNameA, std::string_view DosNameB);

} // namespace host

namespace host {

/// The host path of a file named Name in Directory (a host path, made
/// absolute from the working directory) or in the nearest directory above
/// it, up to the root; nullopt when none holds one.
std::optional<std::string> findFileAbove(const std::string& Directory, std::string_view Name);
/// Reads a small file (a configuration file) whole into Text, by host
/// path; the host's reason when it cannot be read, or when it is not a
/// regular file or is larger than 1 MiB.
std::optional<std::string> readSmallFile(const std::string& Path, std::string& Text);

} // namespace host
