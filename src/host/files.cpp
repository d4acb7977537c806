// host/files.cpp: sequential text files on the host. Input goes through a
// 64 KiB buffer that the inline readers of files.h take bytes from; output
// collects bytes and writes them in large pieces. Every host error becomes a
// numbered run-time error through one table.
#include "host/files.h"

#include "host/drives.h"
#include "host/hostCalls.h"
#include "host/runTimeError.h"
#include "host/signalExit.h"
#include "host/textSegments.h"
#include "text/sjis.h"

#include <algorithm>
#include <cassert>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

// How host errors read to the user. ENOENT is refined by the caller: a name
// whose directory is missing is 76, not 53.
static constexpr struct {
  int Errno;
  int Number;
} ErrnoNumbers[] = {
    {ENOENT, 53},       {ENOTDIR, 76},                                   // missing file, directory
    {EACCES, 70},       {EPERM, 70},   {EROFS, 70},   {ETXTBSY, 70},     // write-protected
    {ENOSPC, 61},       {EDQUOT, 61},  {EFBIG, 61},                      // disk full
    {ENAMETOOLONG, 64}, {EINVAL, 64},  {EILSEQ, 64},  {ELOOP, 64},       // a bad name
    {EIO, 71},          {ENXIO, 71},   {ENODEV, 71},  {ENOMEDIUM, 71},   // not ready
    {ESTALE, 71},       {ENOTCONN, 71}, {EHOSTDOWN, 71},
};

int errnoNumber(int Errno) {
  for (const auto& Entry : ErrnoNumbers)
    if (Entry.Errno == Errno)
      return Entry.Number;
  return 71;
}

// True when the directory that would hold Path exists.
static bool parentExists(const std::string& Path) {
  std::size_t Slash = Path.find_last_of('/');
  if (Slash == std::string::npos)
    return true;
  std::string Parent = Slash == 0 ? std::string("/") : Path.substr(0, Slash);
  struct stat Info;
  return ::stat(Parent.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

// The run-time error for what the host reported, with the host's number.
[[noreturn]] static void raiseHostError(int Errno) { throw text::RunTimeError{errnoNumber(Errno), {}, 0, Errno}; }

// The error for a failed open of Path.
[[noreturn]] static void raiseOpenError(const std::string& Path, int Errno) {
  if (Errno == ENOENT && !parentExists(Path))
    throw text::RunTimeError{76, {}, 0, Errno};
  raiseHostError(Errno);
}

FileStamp fileStamp(int Fd) {
  struct stat Info;
  if (::fstat(Fd, &Info) != 0)
    raiseHostError(errno);
  return {static_cast<std::uint64_t>(Info.st_size), Info.st_mtim.tv_sec, Info.st_mtim.tv_nsec};
}

void checkUnchanged(int Fd, const FileStamp& Stamp) {
  if (fileStamp(Fd) != Stamp)
    text::raiseError(text::ChangedWhileRead);
}

namespace {
// A file of the host, open for reading: a regular file, whose stamp it
// checks at each end and each rewind, or standard input, read once.
class HostFileSource final : public ByteSource {
public:
  explicit HostFileSource(int Fd) : Fd(Fd) {}
  HostFileSource(int Fd, const FileStamp& Stamp) : Fd(Fd), Stamp(Stamp) {}
  HostFileSource(const HostFileSource&) = delete;
  HostFileSource& operator=(const HostFileSource&) = delete;
  ~HostFileSource() override { ::close(Fd); }

  std::size_t read(unsigned char* Buffer, std::size_t Size) override {
    for (;;) {
      ssize_t N = host::read(Fd, Buffer, Size);
      if (N > 0) {
        Offset += static_cast<std::uint64_t>(N);
        return static_cast<std::size_t>(N);
      }
      if (N == 0) {
        // A file the host gives no length (a file of /proc) is not held to one.
        if (Stamp && (Offset != Stamp->Size && Stamp->Size != 0))
          text::raiseError(text::ChangedWhileRead);
        if (Stamp)
          checkUnchanged(Fd, *Stamp);
        return 0;
      }
      if (errno != EINTR)
        raiseHostError(errno);
    }
  }
  void rewind() override {
    if (Stamp)
      checkUnchanged(Fd, *Stamp);
    if (::lseek(Fd, 0, SEEK_SET) < 0)
      raiseHostError(errno);
    Offset = 0;
  }
  int fd() const { return Fd; }
  const std::optional<FileStamp>& stamp() const { return Stamp; }

private:
  int Fd;
  std::optional<FileStamp> Stamp;
  std::uint64_t Offset = 0;  // bytes read since the start
};

// Bytes From to To of a regular file whose source is another's: read at
// their places (pread), so that several such readers take pieces of one file
// at once. A piece that ends sooner, or a file whose stamp is not what it
// was at its open, is a change.
class PieceSource final : public ByteSource {
public:
  PieceSource(int Fd, const FileStamp& Stamp, std::uint64_t From, std::uint64_t To)
      : Fd(Fd), Stamp(Stamp), From(From), To(To), Offset(From) {}
  std::size_t read(unsigned char* Buffer, std::size_t Size) override {
    if (Offset == To) {
      checkUnchanged(Fd, Stamp);
      return 0;
    }
    for (;;) {
      const ssize_t N = host::pread(Fd, Buffer, static_cast<std::size_t>(std::min<std::uint64_t>(Size, To - Offset)),
                                    static_cast<off_t>(Offset));
      if (N > 0) {
        Offset += static_cast<std::uint64_t>(N);
        return static_cast<std::size_t>(N);
      }
      if (N == 0) text::raiseError(text::ChangedWhileRead);
      if (errno != EINTR) raiseHostError(errno);
    }
  }
  void rewind() override { Offset = From; }

private:
  int Fd;
  FileStamp Stamp;
  std::uint64_t From, To, Offset;
};

// A regular file no larger than the input buffer, read whole at its first
// read: every pass and every rewind then take the copy without a call to the
// host, but for the check of the file's stamp at the end of each pass, which
// finds a change as the reading of the file itself would. A class of short
// essays is read in six calls a file.
class WholeFileSource final : public ByteSource {
public:
  WholeFileSource(int Fd, const FileStamp& Stamp) : Fd(Fd), Stamp(Stamp) {}
  WholeFileSource(const WholeFileSource&) = delete;
  WholeFileSource& operator=(const WholeFileSource&) = delete;
  ~WholeFileSource() override { ::close(Fd); }

  std::size_t read(unsigned char* Buffer, std::size_t Size) override {
    if (!Copy.get()) take();
    if (Pos == Length) {
      checkUnchanged(Fd, Stamp);
      return 0;
    }
    const std::size_t N = std::min(Size, Length - Pos);
    std::memcpy(Buffer, Copy.get() + Pos, N);
    Pos += N;
    return N;
  }
  void rewind() override { Pos = 0; }

private:
  // One call takes the whole file: a read shorter than asked ends a regular
  // file. More than its length at the open is a change.
  void take() {
    Copy = text::ReusedArray<unsigned char>(BufferSize + 1);
    for (;;) {
      const ssize_t N = host::read(Fd, Copy.get() + Length, BufferSize + 1 - Length);
      if (N < 0 && errno == EINTR) continue;
      if (N < 0) raiseHostError(errno);
      Length += static_cast<std::size_t>(N);
      if (N == 0 || Length >= Stamp.Size) break;
    }
    if (Length != Stamp.Size) text::raiseError(text::ChangedWhileRead);
  }

  int Fd;
  FileStamp Stamp;
  text::ReusedArray<unsigned char> Copy;
  std::size_t Length = 0, Pos = 0;
};

// Bytes held in memory, given as a file's would be.
class MemorySource final : public ByteSource {
public:
  explicit MemorySource(std::string_view Bytes) : Bytes(Bytes) {}
  std::size_t read(unsigned char* Buffer, std::size_t Size) override {
    const std::size_t N = std::min(Size, Bytes.size() - Pos);
    std::memcpy(Buffer, Bytes.data() + Pos, N);
    Pos += N;
    return N;
  }
  void rewind() override { Pos = 0; }

private:
  std::string_view Bytes;
  std::size_t Pos = 0;
};

// A text in another form than Shift-JIS CR LF, converted into it a block at
// a time. It reads at most half a buffer of the file at once, since the
// internal form of a block can take up to twice its bytes.
class DecodingSource final : public ByteSource {
public:
  DecodingSource(std::unique_ptr<ByteSource> File, const text::TextForm& Form,
                 std::shared_ptr<text::ForeignCharacters> Foreign)
      : File(std::move(File)), Foreign(std::move(Foreign)),
        Raw(RawSize) {
    Decoder.Form = Form;
    Decoder.Foreign = this->Foreign.get();
  }

  std::size_t read(unsigned char* Buffer, std::size_t Size) override {
    assert(Size >= text::decodedCapacity(RawSize) && "buffer too small for a decoded block");
    (void)Size;
    while (!Decoder.Ended) {
      std::size_t N = File->read(Raw.get(), RawSize);
      std::size_t Decoded = text::decodeBlock(Decoder, Raw.get(), N, Buffer, N == 0);
      if (Decoded > 0)
        return Decoded;
      if (N == 0)
        return 0;
    }
    return 0;
  }
  void rewind() override {
    File->rewind();
    text::TextDecoder Fresh;
    Fresh.Form = Decoder.Form;
    Fresh.Foreign = Decoder.Foreign;
    Decoder = Fresh;
  }

private:
  static constexpr std::size_t RawSize = (BufferSize - 8) / 2;
  std::unique_ptr<ByteSource> File;
  std::shared_ptr<text::ForeignCharacters> Foreign;
  text::ReusedArray<unsigned char> Raw;
  text::TextDecoder Decoder;
};
static_assert(text::decodedCapacity((BufferSize - 8) / 2) <= BufferSize);
} // namespace

// The first pass over a file: its form. The source is back at its start after it.
static text::TextForm decideForm(const Drives& Disk, ByteSource& Source, std::string_view Name) {
  const text::ReusedArray<unsigned char> Block(BufferSize);
  auto scanFile = [&](bool Quick) {
    text::FormScan Scan;
    Scan.Choice = Disk.Encoding;
    Scan.Quick = Quick;
    for (;;) {
      std::size_t N = Source.read(Block.get(), BufferSize);
      if (N == 0) {
        text::finishScan(Scan);
        break;
      }
      if (!text::scanForm(Scan, Block.get(), N))
        break;
    }
    Source.rewind();
    return Scan;
  };
  text::FormScan Scan = scanFile(true);
  std::uint64_t BadLine = 0;
  text::TextForm Form = text::scannedForm(Scan, BadLine);
  if (BadLine != 0 && Scan.LinesUnknown)
    Form = text::scannedForm(scanFile(false), BadLine);  // the line of the fault, for the message
  if (BadLine != 0)
    throw text::RunTimeError{Form.Encoding == text::TextEncoding::Utf8 ? text::MalformedUtf8 : text::MalformedUtf16,
                       std::string(Name), BadLine};
  return Form;
}

// The form of a large file that may be UTF-8, found by checking its
// segments side by side; nullopt where the scan of one block after another
// is to decide (a file that is not whole, valid UTF-8, or a small one).
static std::optional<text::TextForm> segmentedForm(const Drives& Disk, int Fd, std::uint64_t Size) {
  if (Size < SegmentedFileBytes || Disk.Encoding == text::EncodingChoice::ShiftJis)
    return std::nullopt;
  unsigned char Head[3];
  if (host::pread(Fd, Head, 3, 0) != 3)
    return std::nullopt;
  text::TextForm Form;
  if (std::memcmp(Head, "\xEF\xBB\xBF", 3) == 0)
    Form.MarkBytes = 3;
  else if (Disk.Encoding == text::EncodingChoice::Auto && (std::memcmp(Head, "\xFF\xFE", 2) == 0 ||
                                                     std::memcmp(Head, "\xFE\xFF", 2) == 0))
    return std::nullopt;  // UTF-16
  const std::optional<unsigned> Found = checkUtf8Segments(Fd, Size, Form.MarkBytes);
  if (!Found)
    return std::nullopt;
  if (Form.MarkBytes > 0 || Disk.Encoding == text::EncodingChoice::Utf8 || (*Found & text::FoundHigh) != 0)
    Form.Encoding = text::TextEncoding::Utf8;
  Form.LfLines = (*Found & text::FoundCr) == 0 && (*Found & text::FoundLf) != 0;
  return Form;
}

InputFile::InputFile(InputFile&& Other) noexcept
    : Source(std::move(Other.Source)), Buffer(std::move(Other.Buffer)),
      Pos(std::exchange(Other.Pos, 0)), Length(std::exchange(Other.Length, 0)),
      Ended(std::exchange(Other.Ended, true)), Form(Other.Form), Name(std::move(Other.Name)) {}

InputFile& InputFile::operator=(InputFile&& Other) noexcept {
  if (this != &Other) {
    Source = std::move(Other.Source);
    Buffer = std::move(Other.Buffer);
    Pos = std::exchange(Other.Pos, 0);
    Length = std::exchange(Other.Length, 0);
    Ended = std::exchange(Other.Ended, true);
    Form = Other.Form;
    Name = std::move(Other.Name);
  }
  return *this;
}

InputFile::~InputFile() = default;

InputFile openInput(const Drives& Disk, std::string_view DosName) {
  return namingErrors(DosName, [&] {
    std::string Path = hostPath(Disk, DosName);
    // O_NONBLOCK so that a FIFO without a writer cannot hang the open; only
    // regular files are read, so the flag changes nothing afterwards.
    int Fd = host::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (Fd < 0)
      raiseOpenError(Path, errno);
    struct stat Info;
    const bool Known = ::fstat(Fd, &Info) == 0;
    if (!Known || !S_ISREG(Info.st_mode)) {
      ::close(Fd);
      // Only a regular file is a text: anything else is as if there were
      // none, and a directory says what it is through the host's reason.
      throw text::RunTimeError{53, {}, 0, Known && S_ISDIR(Info.st_mode) ? EISDIR : 0};
    }
    const FileStamp Stamp{static_cast<std::uint64_t>(Info.st_size), Info.st_mtim.tv_sec, Info.st_mtim.tv_nsec};
    std::unique_ptr<ByteSource> Source;
    text::TextForm Form;
    if (std::optional<text::TextForm> Segmented = segmentedForm(Disk, Fd, Stamp.Size);
        Segmented && Segmented->Encoding == text::TextEncoding::Utf8) {
      Form = *Segmented;
      Source = segmentDecodingSource(Fd, Stamp, Form, Disk.Foreign);
    } else {
      // A file of no length may still give bytes (a file of /proc): it is
      // read as the host gives it.
      if (Stamp.Size > 0 && Stamp.Size <= BufferSize)
        Source = std::make_unique<WholeFileSource>(Fd, Stamp);
      else
        Source = std::make_unique<HostFileSource>(Fd, Stamp);
      Form = Segmented ? *Segmented : decideForm(Disk, *Source, DosName);
      if (!text::isNativeForm(Form))
        Source = std::make_unique<DecodingSource>(std::move(Source), Form, Disk.Foreign);
    }
    InputFile File = openInput(std::move(Source));
    File.Form = Form;
    File.Name = DosName;
    return File;
  });
}

InputFile openBytes(std::string_view Bytes) { return openInput(std::make_unique<MemorySource>(Bytes)); }

InputFile openMemoryText(const Drives& Disk, std::string_view Bytes, std::string_view Name) {
  return namingErrors(Name, [&] {
    std::unique_ptr<ByteSource> Source = std::make_unique<MemorySource>(Bytes);
    const text::TextForm Form = decideForm(Disk, *Source, Name);
    if (!text::isNativeForm(Form))
      Source = std::make_unique<DecodingSource>(std::move(Source), Form, Disk.Foreign);
    InputFile File = openInput(std::move(Source));
    File.Form = Form;
    File.Name = Name;
    return File;
  });
}

InputFile openInput(std::unique_ptr<ByteSource> Source) {
  InputFile File;
  File.Source = std::move(Source);
  File.Buffer = text::ReusedArray<unsigned char>(BufferSize);
  return File;
}

std::optional<std::uint64_t> pieceLength(const InputFile& File) {
  const auto* Host = dynamic_cast<const HostFileSource*>(File.Source.get());
  if (!Host || !Host->stamp() || Host->stamp()->Size == 0) return std::nullopt;
  return Host->stamp()->Size;
}

InputFile openPiece(const InputFile& File, std::uint64_t From, std::uint64_t To) {
  const auto& Host = dynamic_cast<const HostFileSource&>(*File.Source);
  InputFile Piece = openInput(std::make_unique<PieceSource>(Host.fd(), *Host.stamp(), From, To));
  Piece.Form = File.Form;
  Piece.Name = File.Name;
  return Piece;
}

void rewind(InputFile& File) {
  if (!File.Source)
    return;
  File.Source->rewind();
  File.Pos = File.Length = 0;
  File.Ended = false;
}

bool fillBuffer(InputFile& File) {
  File.Pos = 0;
  File.Length = 0;
  if (!File.Source)
    return false;
  File.Length = namingErrors(File.Name, [&] { return File.Source->read(File.Buffer.get(), BufferSize); });
  return File.Length > 0;
}

// Bytes that stop the scan for the end of a line.
static constexpr auto makeLineStops() {
  std::array<bool, 256> Stops{};
  Stops[0x00] = Stops[0x0A] = Stops[0x0D] = Stops[0x1A] = true;
  return Stops;
}
static constexpr std::array<bool, 256> LineStops = makeLineStops();

// Length of Line up to its last whole character (a lead byte at the very end
// has lost its trail byte to the cut).
static std::size_t wholeCharacters(const std::string& Line) {
  std::size_t Pos = 0;
  while (Pos < Line.size()) {
    bool Lead = text::isLeadByte(static_cast<unsigned char>(Line[Pos]));
    if (Lead && Pos + 1 == Line.size())
      return Pos;
    Pos += Lead ? 2 : 1;
  }
  return Line.size();
}

// After a CR that ends a line: an LF right after it goes with it.
static void dropLfAfterCr(InputFile& File) {
  if (File.Pos == File.Length && !fillBuffer(File)) {
    File.Ended = true;
    return;
  }
  if (File.Buffer[File.Pos] == 0x0A)
    ++File.Pos;
}

std::string readTextLine(InputFile& File, std::size_t MaxBytes) {
  std::string Line;
  bool AfterBareLf = false;  // the last byte kept was an LF: a CR now stays in the line
  for (;;) {
    if (File.Ended)
      return Line;
    if (File.Pos == File.Length && !fillBuffer(File)) {
      File.Ended = true;
      return Line;
    }
    const unsigned char* Buffer = File.Buffer.get();
    if (Line.size() == MaxBytes) {
      // A full line takes only the bytes that end it or are dropped; any
      // other byte starts the next line.
      unsigned char Next = Buffer[File.Pos];
      if (Next == 0x00) {
        ++File.Pos;
        continue;
      }
      if (Next == 0x1A) {
        File.Ended = true;
      } else if (Next == 0x0D && !AfterBareLf) {
        ++File.Pos;
        dropLfAfterCr(File);
      }
      return Line;
    }
    std::size_t Start = File.Pos;
    std::size_t End = Start + std::min(File.Length - Start, MaxBytes - Line.size());
    std::size_t Stop = Start;
    while (Stop < End && !LineStops[Buffer[Stop]])
      ++Stop;
    if (Stop > Start) {
      Line.append(reinterpret_cast<const char*>(Buffer + Start), Stop - Start);
      AfterBareLf = false;
    }
    File.Pos = Stop;
    if (Stop == End) {
      // The buffer is used up or the line is full. A lead byte that has lost
      // its trail byte to the cut goes back to the buffer (it was taken from
      // it just now) and starts the next line.
      std::size_t Keep = Line.size() == MaxBytes ? wholeCharacters(Line) : Line.size();
      if (Keep < Line.size()) {
        File.Pos -= Line.size() - Keep;
        Line.resize(Keep);
        return Line;
      }
      continue;
    }
    unsigned char Byte = Buffer[Stop];
    if (Byte == 0x1A) {
      File.Ended = true;
      return Line;
    }
    ++File.Pos;
    if (Byte == 0x00)
      continue;
    if (Byte == 0x0A || AfterBareLf) {
      Line.push_back(static_cast<char>(Byte));
      AfterBareLf = Byte == 0x0A;
      continue;
    }
    dropLfAfterCr(File);
    return Line;
  }
}

std::string_view readTextLine(InputFile& File, std::string& Spill, std::size_t MaxBytes) {
  if (!File.Ended && File.Pos < File.Length) {
    const auto* Start = reinterpret_cast<const char*>(File.Buffer.get() + File.Pos);
    const std::size_t Left = File.Length - File.Pos;
    const auto* Return = static_cast<const char*>(std::memchr(Start, '\r', std::min(Left, MaxBytes)));
    // A CR with its next byte in the buffer, and none of the other bytes
    // that end or change a line before it.
    if (Return && static_cast<std::size_t>(Return - Start) + 1 < Left) {
      const std::size_t Length = static_cast<std::size_t>(Return - Start);
      if (!std::memchr(Start, '\n', Length) && !std::memchr(Start, 0x00, Length) &&
          !std::memchr(Start, 0x1A, Length)) {
        File.Pos += Length + 1;
        if (File.Buffer[File.Pos] == 0x0A) ++File.Pos;
        return {Start, Length};
      }
    }
  }
  Spill = readTextLine(File, MaxBytes);
  return Spill;
}

void closeFile(InputFile& File) {
  File.Source.reset();
  File.Pos = File.Length = 0;
  File.Ended = true;
}

// Gives up a file that was not completed: a temporary file goes, and the
// name keeps what it had; a file written in place keeps what was written.
static void abandon(OutputFile& File) {
  if (File.Fd >= 0) {
    if (File.Temporary.empty())
      host::writeAll(File.Fd, File.Pending);
    ::close(File.Fd);
  }
  if (!File.Temporary.empty()) {
    ::unlink(File.Temporary.c_str());
    forgetTemporary(File.Temporary);
  }
  File.Fd = -1;
  File.Pending.clear();
  File.Temporary.clear();
  File.Target.clear();
}

OutputFile::OutputFile(OutputFile&& Other) noexcept
    : Fd(std::exchange(Other.Fd, -1)), Pending(std::move(Other.Pending)),
      Written(std::exchange(Other.Written, 0)), Encoder(Other.Encoder), Name(std::move(Other.Name)),
      Temporary(std::move(Other.Temporary)), Target(std::move(Other.Target)) {
  Other.Pending.clear();
  Other.Temporary.clear();
  Other.Target.clear();
}

OutputFile& OutputFile::operator=(OutputFile&& Other) noexcept {
  if (this != &Other) {
    abandon(*this);
    Fd = std::exchange(Other.Fd, -1);
    Pending = std::move(Other.Pending);
    Other.Pending.clear();
    Written = std::exchange(Other.Written, 0);
    Encoder = Other.Encoder;
    Name = std::move(Other.Name);
    Temporary = std::move(Other.Temporary);
    Target = std::move(Other.Target);
    Other.Temporary.clear();
    Other.Target.clear();
  }
  return *this;
}

OutputFile::~OutputFile() { abandon(*this); }

// The directory part of Path, to be followed by "/" and a name: "" for a
// file in the root, "." for a name without a directory.
static std::string directoryOf(const std::string& Path) {
  std::size_t Slash = Path.find_last_of('/');
  return Slash == std::string::npos ? std::string(".") : Path.substr(0, Slash);
}

// The file that writing to Path writes: Path itself, or the end of the chain
// of symbolic links that Path starts, which need not exist yet. A chain that
// ends in something other than a regular file (a device, a FIFO, the pipe
// that /dev/stdout leads to) is written through its own name: the kernel
// follows links that no text of a name can show.
static std::string linkTarget(std::string Path) {
  if (struct stat Whole; ::stat(Path.c_str(), &Whole) == 0 && !S_ISREG(Whole.st_mode))
    return Path;
  for (int Links = 0; Links < 40; ++Links) {  // as many as the kernel follows
    struct stat Info;
    if (::lstat(Path.c_str(), &Info) != 0 || !S_ISLNK(Info.st_mode))
      return Path;
    char Text[PATH_MAX];
    ssize_t N = ::readlink(Path.c_str(), Text, sizeof Text - 1);
    if (N <= 0)
      return Path;
    std::string To(Text, static_cast<std::size_t>(N));
    Path = To.front() == '/' ? To : directoryOf(Path) + "/" + To;
  }
  raiseHostError(ELOOP);
}

// Opens Path itself for writing, emptied, as the file is written in place.
static int openInPlace(const std::string& Path) {
  // O_NONBLOCK keeps a FIFO without a reader from hanging the open; it is
  // cleared again for the writes.
  int Fd = host::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
  if (Fd < 0) {
    if (errno == EISDIR)
      text::raiseError(64);  // a directory's name is no name for a file
    raiseOpenError(Path, errno);
  }
  int Flags = ::fcntl(Fd, F_GETFL);
  if (Flags >= 0)
    ::fcntl(Fd, F_SETFL, Flags & ~O_NONBLOCK);
  return Fd;
}

// Creates a temporary file in the directory of Target, hidden, with the
// permissions that a new file gets (0666 less the umask); -1 with errno set
// when it cannot be.
static int createTemporary(const std::string& Target, std::string& Temporary) {
  const std::string Directory = directoryOf(Target);
  static unsigned Serial = 0;
  for (int Tries = 0; Tries < 100; ++Tries) {
    Temporary = Directory + "/.verdax-" + std::to_string(::getpid()) + "-" + std::to_string(++Serial) + ".tmp";
    // Noted before it exists, so that no signal can leave it behind.
    noteTemporary(Temporary);
    int Fd = host::open(Temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (Fd >= 0)
      return Fd;
    const int Errno = errno;
    forgetTemporary(Temporary);
    if (Errno != EEXIST) {
      errno = Errno;
      return -1;
    }
  }
  return -1;
}

// Opens File.Target: through a temporary file where the target is a regular
// file of one name or is not there yet, otherwise in place.
static void openTarget(OutputFile& File) {
  const std::string& Target = File.Target;
  struct stat Existing;
  const bool Exists = ::stat(Target.c_str(), &Existing) == 0;
  if (Exists && S_ISDIR(Existing.st_mode))
    text::raiseError(64);  // a directory's name is no name for a file
  if (Exists && (!S_ISREG(Existing.st_mode) || Existing.st_nlink > 1)) {
    // A device or a FIFO cannot be replaced, and a file with other names
    // would lose them.
    File.Fd = openInPlace(Target);
    return;
  }
  if (Exists) {
    // A file that cannot be written is refused as it would be in place.
    int Probe = host::open(Target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (Probe < 0)
      raiseOpenError(Target, errno);
    ::close(Probe);
  }
  File.Fd = createTemporary(Target, File.Temporary);
  if (File.Fd < 0) {
    int Errno = errno;
    File.Temporary.clear();
    if (Exists && (Errno == EACCES || Errno == EPERM)) {
      File.Fd = openInPlace(Target);  // a file that can be written in a directory that cannot
      return;
    }
    raiseOpenError(Target, Errno);
  }
  if (Exists) {
    // The file keeps its permissions, and its owner where that can be kept.
    [[maybe_unused]] int Ignored = ::fchown(File.Fd, Existing.st_uid, Existing.st_gid);
    ::fchmod(File.Fd, Existing.st_mode & 07777);
  }
}

OutputFile openOutput(const Drives& Disk, std::string_view DosName) {
  return namingErrors(DosName, [&] {
    OutputFile File;
    File.Target = linkTarget(hostPath(Disk, DosName));
    openTarget(File);
    File.Name = DosName;
    File.Encoder.Foreign = Disk.Foreign.get();
    File.Pending.reserve(BufferSize);
    return File;
  });
}

OutputFile openCopyOutput(const Drives& Disk, std::string_view DosName, const InputFile& Source) {
  OutputFile File = openOutput(Disk, DosName);
  File.Encoder.Form = Source.Form;
  File.Pending.append(text::markBytes(Source.Form));
  return File;
}

// Gives the file up and raises the error that the host reported.
[[noreturn]] static void failOutput(OutputFile& File, int Errno) {
  std::string Name = File.Name;
  abandon(File);
  throw text::RunTimeError{errnoNumber(Errno), std::move(Name), 0, Errno};
}

// Writes Bytes to the host; on an error the file is given up and the error raised.
static void writeOut(OutputFile& File, std::string_view Bytes) {
  if (File.Fd < 0 || Bytes.empty())
    return;
  if (!host::writeAll(File.Fd, Bytes)) {
    const int Errno = errno;
    File.Pending.clear();  // not to be written again as the file is given up
    failOutput(File, Errno);
  }
  File.Written += Bytes.size();
}

// Writes out what is pending.
static void writePending(OutputFile& File) {
  writeOut(File, File.Pending);
  File.Pending.clear();
}

std::size_t pieceRoom(const OutputFile& File) {
  return WritePiece - (File.Written + File.Pending.size()) % WritePiece;
}

// Writes out the pending bytes up to the end of the last whole piece among
// them, once they reach past a piece: the rest waits for more.
static void writeWholePieces(OutputFile& File) {
  if (File.Pending.size() < WritePiece)
    return;
  const std::size_t Whole = File.Pending.size() - (File.Written + File.Pending.size()) % WritePiece;
  writeOut(File, std::string_view(File.Pending).substr(0, Whole));
  File.Pending.erase(0, Whole);
}

void writeText(OutputFile& File, std::string_view Text) {
  text::encodeText(File.Encoder, Text, File.Pending);
  writeWholePieces(File);
}

void writeLine(OutputFile& File, std::string_view Line) {
  text::encodeText(File.Encoder, Line, File.Pending);
  text::encodeText(File.Encoder, "\r\n", File.Pending);
  writeWholePieces(File);
}

void writeBytes(OutputFile& File, std::string_view Bytes) {
  File.Pending.append(Bytes);
  writeWholePieces(File);
}

bool writesAsIs(const OutputFile& File) {
  const text::TextEncoder& E = File.Encoder;
  return text::isNativeForm(E.Form) && E.PendingLead < 0 && (!E.Foreign || E.Foreign->Codes.empty());
}

void writeThrough(OutputFile& File, std::string_view Bytes) {
  writePending(File);
  writeOut(File, Bytes);
}

OutputFile standardOutput(const Drives& Disk) {
  OutputFile File;
  File.Name = "standard output";
  File.Fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  if (File.Fd < 0)
    throw text::RunTimeError{errnoNumber(errno), File.Name, 0, errno};
  File.Encoder.Foreign = Disk.Foreign.get();
  File.Pending.reserve(BufferSize);
  return File;
}

void closeFile(OutputFile& File) {
  text::finishEncoding(File.Encoder, File.Pending);
  writePending(File);
  if (File.Fd < 0)
    return;
  int Fd = std::exchange(File.Fd, -1);
  if (host::close(Fd) != 0 && errno != EINTR)
    failOutput(File, errno);
  if (!File.Temporary.empty()) {
    if (host::rename(File.Temporary.c_str(), File.Target.c_str()) != 0)
      failOutput(File, errno);
    forgetTemporary(File.Temporary);
  }
  File.Temporary.clear();
  File.Target.clear();
}

void failWritesPastSizeLimit() { ::signal(SIGXFSZ, SIG_IGN); }

// Path with its directory resolved (symbolic links, "..") and its last part
// kept, for a file that does not exist yet.
static std::string resolvedPath(const std::string& Path) {
  std::size_t Slash = Path.find_last_of('/');
  std::string Parent = Slash == std::string::npos ? std::string(".")
                       : Slash == 0               ? std::string("/")
                                                  : Path.substr(0, Slash);
  std::string Last = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
  char Resolved[PATH_MAX];
  if (::realpath(Parent.c_str(), Resolved) == nullptr)
    return Path;
  std::string Result = Resolved;
  if (Result != "/")
    Result += '/';
  return Result + Last;
}

bool fileExists(const Drives& Disk, std::string_view DosName) {
  std::optional<std::string> Path = mappedPath(Disk, DosName);
  struct stat Info;
  return Path && ::stat(Path->c_str(), &Info) == 0 && S_ISREG(Info.st_mode);
}

bool isDirectory(const Drives& Disk, std::string_view DosName) {
  std::optional<std::string> Path = mappedPath(Disk, DosName);
  struct stat Info;
  return Path && ::stat(Path->c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

void makeDirectory(const Drives& Disk, std::string_view DosName) {
  namingErrors(DosName, [&] {
    std::string Path = hostPath(Disk, DosName);
    if (::mkdir(Path.c_str(), 0777) == 0)
      return;
    const int Errno = errno;
    struct stat Info;
    if (Errno == EEXIST && ::stat(Path.c_str(), &Info) == 0) {
      if (!S_ISDIR(Info.st_mode))
        text::raiseError(64);
      return;
    }
    throw text::RunTimeError{Errno == ENOENT ? 76 : errnoNumber(Errno), {}, 0, Errno};  // 76: the directory it goes in is missing
  });
}

bool isSameFile(const Drives& Disk, std::string_view DosNameA, std::string_view DosNameB) {
  std::optional<std::string> PathA = mappedPath(Disk, DosNameA);
  std::optional<std::string> PathB = mappedPath(Disk, DosNameB);
  if (!PathA || !PathB)
    return false;
  struct stat InfoA, InfoB;
  bool ExistsA = ::stat(PathA->c_str(), &InfoA) == 0;
  bool ExistsB = ::stat(PathB->c_str(), &InfoB) == 0;
  if (ExistsA && ExistsB)
    return InfoA.st_dev == InfoB.st_dev && InfoA.st_ino == InfoB.st_ino;
  if (ExistsA != ExistsB)
    return false;
  return resolvedPath(*PathA) == resolvedPath(*PathB);
}

static FileIdentity identity(const struct stat& Info) {
  return {static_cast<std::uint64_t>(Info.st_dev), static_cast<std::uint64_t>(Info.st_ino)};
}

std::optional<FileIdentity> fileAt(const char* Path) {
  struct stat Info;
  if (::stat(Path, &Info) != 0)
    return std::nullopt;
  return identity(Info);
}

std::optional<FileIdentity> standardOutputFile() {
  struct stat Output;
  if (::fstat(STDOUT_FILENO, &Output) != 0 || !S_ISREG(Output.st_mode))
    return std::nullopt;
  return identity(Output);
}

bool isStandardOutput(const Drives& Disk, std::string_view DosName) {
  const std::optional<FileIdentity> Output = standardOutputFile();
  if (!Output)
    return false;
  std::optional<FileIdentity> Input;
  if (DosName == "-") {
    struct stat Info;
    if (::fstat(STDIN_FILENO, &Info) == 0)
      Input = identity(Info);
  } else if (std::optional<std::string> Path = mappedPath(Disk, DosName)) {
    Input = fileAt(Path->c_str());
  }
  return Input == Output;
}

void nameStandardInput(Drives& Disk, std::string Name) {
  if (Disk.Given)
    for (const GivenName& Given : Disk.Given->Names)
      if (Given.Name == Name)
        return;  // read once already
  namingErrors("standard input", [&] {
    int Fd = ::memfd_create("verdax-standard-input", MFD_CLOEXEC);
    if (Fd < 0)
      text::raiseError(errnoNumber(errno));
    auto Block = std::make_unique_for_overwrite<unsigned char[]>(BufferSize);
    HostFileSource In(::dup(STDIN_FILENO));
    std::uint64_t Held = 0;
    for (std::size_t N; (N = In.read(Block.get(), BufferSize)) > 0;) {
      if ((Held += N) > Disk.MaxStandardInput) {
        ::close(Fd);
        throw text::RunTimeError{text::OutOfMemory, {}, 0, EFBIG};
      }
      if (!host::writeAll(Fd, std::string_view(reinterpret_cast<const char*>(Block.get()), N)))
        text::raiseError(errnoNumber(errno));
    }
    // The memory file stays open for the whole run; the drive map names it
    // by its descriptor.
    nameHostPath(Disk, Name, "/proc/self/fd/" + std::to_string(Fd));
    return 0;
  });
}

} // namespace host

namespace host {

std::optional<std::string> findFileAbove(const std::string& Directory, std::string_view Name) {
  std::string Dir = Directory;
  if (Dir.empty() || Dir[0] != '/') {
    char Here[PATH_MAX];
    if (!::getcwd(Here, sizeof Here)) return std::nullopt;
    Dir = std::string(Here) + "/" + Dir;
  }
  // The directories of the path as written, ".." taking one off, as
  // editors walk them; links are not resolved.
  std::vector<std::string> Parts;
  for (std::size_t Start = 0; Start < Dir.size();) {
    std::size_t End = Dir.find('/', Start);
    if (End == std::string::npos) End = Dir.size();
    const std::string Part = Dir.substr(Start, End - Start);
    if (Part == "..") {
      if (!Parts.empty()) Parts.pop_back();
    } else if (!Part.empty() && Part != ".") {
      Parts.push_back(Part);
    }
    Start = End + 1;
  }
  for (std::size_t Depth = Parts.size() + 1; Depth-- > 0;) {
    std::string Path;
    for (std::size_t I = 0; I < Depth; ++I)
      Path += "/" + Parts[I];
    Path += "/";
    Path += Name;
    struct stat Info;
    if (::stat(Path.c_str(), &Info) == 0 && S_ISREG(Info.st_mode)) return Path;
  }
  return std::nullopt;
}

std::optional<std::string> readSmallFile(const std::string& Path, std::string& Text) {
  const int Fd = host::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) return std::string(std::strerror(errno));
  struct stat Info;
  std::optional<std::string> Error;
  if (::fstat(Fd, &Info) != 0) {
    Error = std::strerror(errno);
  } else if (!S_ISREG(Info.st_mode)) {
    Error = "not a regular file";
  } else if (Info.st_size > (1 << 20)) {
    Error = "larger than 1 MiB";
  } else {
    Text.clear();
    char Buffer[4096];
    for (;;) {
      const ssize_t Got = host::read(Fd, Buffer, sizeof Buffer);
      if (Got < 0) {
        Error = std::strerror(errno);
        break;
      }
      if (Got == 0) break;
      Text.append(Buffer, static_cast<std::size_t>(Got));
    }
  }
  host::close(Fd);
  return Error;
}

} // namespace host
