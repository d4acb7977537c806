// cli/lspMessages.h: the framing of the language server's messages on a
// byte stream: a header block (Content-Length: N, CR LF, an empty line) and
// N bytes of JSON. A message whose header is wrong is skipped with a line on
// standard error, and reading goes on at the next header.
#pragma once
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

namespace cli::lsp {

/// The largest message taken (a document of a few hundred megabytes).
inline constexpr std::size_t MaxMessageBytes = std::size_t{1} << 30;

/// A body larger than this (a large document) is given as a stream and
/// parsed as it is read, so that it is not held whole beside what the
/// parser makes of it.
inline constexpr std::size_t StreamedBodyBytes = std::size_t{16} << 20;

/// Messages read from a descriptor.
struct MessageReader {
  int Fd = 0;
  std::string Buffer;     // bytes read and not yet taken, from Start
  std::size_t Start = 0;
  bool Resync = false;    // bytes are being passed over up to the next header
  std::size_t BodyStart = 0, BodyEnd = 0;  // the last body given whole, in Buffer
  bool Streamed = false;      // the last body is given as a stream
  std::size_t BodyLeft = 0;   // its bytes not yet taken, from Start
  bool EndedInBody = false;   // the input ended inside it
};

enum class ReadKind { Message, Streamed, Ended };

/// The next message: its body in Body (valid until the next call), or
/// Streamed for a large body, taken through BodyBytes; Ended at the end of
/// input. A header block without a valid Content-Length is skipped with a
/// log line, as are bytes that begin no header.
ReadKind readMessage(MessageReader& Reader, std::string_view& Body);

/// The bytes of a streamed body as they are read: an input iterator, for
/// the JSON parser. BodyBytes() stands at the end: where the body's length
/// is reached, or the input ends inside it.
class BodyBytes {
public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  BodyBytes() = default;
  explicit BodyBytes(MessageReader& Reader) : Reader(&Reader) {}
  const char& operator*() const { return Reader->Buffer[Reader->Start]; }
  BodyBytes& operator++() {
    ++Reader->Start;
    --Reader->BodyLeft;
    return *this;
  }
  void operator++(int) { ++*this; }
  // Reads the next block when the one read is used up.
  friend bool operator==(const BodyBytes& A, const BodyBytes& B) { return A.atEnd() == B.atEnd(); }

private:
  bool atEnd() const {
    return !Reader || Reader->BodyLeft == 0 || (Reader->Start == Reader->Buffer.size() && !readOn());
  }
  bool readOn() const;  // false at the end of input
  MessageReader* Reader = nullptr;
};

/// Called when the last body was no JSON: true when its Content-Length was
/// wrong, as the bytes around it show (it holds the next header, or what
/// follows it at once is no header; for a streamed body, from where the
/// parser stopped), or the input ended inside it; the reader has then
/// logged it and stands at the next header. False for a body that is
/// malformed JSON itself.
bool lengthWasWrong(MessageReader& Reader);

/// The last body has been parsed: the memory a large one took is given
/// back now (lengthWasWrong is not asked after this).
void releaseBody(MessageReader& Reader);

/// True when more input is waiting, read or not: the server checks its
/// documents once the messages waiting have been taken.
bool inputWaiting(MessageReader& Reader);

/// Writes a message with its header to standard output; false when the
/// client has gone (the output closed).
bool writeMessage(std::string_view Body);

/// A line on standard error, "verdax lsp: " first.
void logLine(std::string_view Line);

} // namespace cli::lsp
