// cli/lspMessages.h: the framing of the language server's messages on a
// byte stream: a header block (Content-Length: N, CR LF, an empty line) and
// N bytes of JSON. A message whose header is wrong is skipped with a line on
// standard error, and reading goes on at the next header.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace cli::lsp {

/// The largest message taken (a document of a few hundred megabytes).
inline constexpr std::size_t MaxMessageBytes = std::size_t{1} << 30;

/// Messages read from a descriptor.
struct MessageReader {
  int Fd = 0;
  std::string Buffer;     // bytes read and not yet taken, from Start
  std::size_t Start = 0;
  bool Resync = false;    // bytes are being passed over up to the next header
  std::size_t BodyStart = 0, BodyEnd = 0;  // the last body given, in Buffer
};

enum class ReadKind { Message, Ended };

/// The body of the next message, in Body (valid until the next call), or
/// Ended at the end of input. A header block without a valid Content-Length
/// is skipped with a log line, as are bytes that begin no header.
ReadKind readMessage(MessageReader& Reader, std::string_view& Body);

/// Called when the last body was no JSON: true when its Content-Length was
/// wrong, as the bytes around it show (it holds the next header, or what
/// follows it at once is no header); the reader has then logged it and
/// stands at the next header. False for a body that is malformed JSON itself.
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
