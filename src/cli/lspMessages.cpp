// cli/lspMessages.cpp: reading and writing framed messages. The input is read
// in blocks into one buffer; a body is handed on where it lies in it, so a
// document of a hundred megabytes is not copied on its way to the parser.
#include "cli/lspMessages.h"

#include "host/hostCalls.h"

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <charconv>
#include <optional>
#include <cstdio>
#include <string>

#include <poll.h>
#include <unistd.h>

namespace cli::lsp {

static constexpr std::string_view HeaderName = "Content-Length:";

void logLine(std::string_view Line) {
  std::string Out = "verdax lsp: ";
  Out.append(Line).append("\n");
  std::fwrite(Out.data(), 1, Out.size(), stderr);
  std::fflush(stderr);
}

// True when a header's name begins the text, in any case.
static bool startsWithName(std::string_view Text, std::string_view Name) {
  if (Text.size() < Name.size()) return false;
  for (std::size_t I = 0; I < Name.size(); ++I)
    if (std::tolower(static_cast<unsigned char>(Text[I])) != std::tolower(static_cast<unsigned char>(Name[I])))
      return false;
  return true;
}

// A buffer larger than this was grown for one large message.
static constexpr std::size_t LargeBuffer = 8u << 20;

// Drops what was taken from the buffer; a buffer grown for one large
// message is given back.
static void dropTaken(MessageReader& Reader) {
  std::string Rest = Reader.Buffer.substr(Reader.Start);
  if (Reader.Buffer.capacity() > LargeBuffer) Rest.shrink_to_fit();
  Reader.Buffer.swap(Rest);
  Reader.Start = 0;
}

void releaseBody(MessageReader& Reader) {
  if (Reader.Buffer.capacity() > LargeBuffer) dropTaken(Reader);
}

// Reads what the descriptor has into the buffer, at least once; false at
// the end of input.
static bool readMore(MessageReader& Reader, std::size_t Wanted = 64 * 1024) {
  if (Reader.Start > 0 && (Reader.Start >= Reader.Buffer.size() / 2 || Reader.Buffer.capacity() > LargeBuffer))
    dropTaken(Reader);
  // Room for all that is wanted is made at once (a large message's body is
  // not grown into, nor the buffer made twice its size for the block past
  // its end), and read into a block at a time.
  constexpr std::size_t Block = 64 * 1024;
  const std::size_t Old = Reader.Buffer.size();
  if (Old + Wanted > Reader.Buffer.capacity()) Reader.Buffer.reserve(Old + std::max(Wanted, Block));
  Reader.Buffer.resize(Old + std::min(Block, Reader.Buffer.capacity() - Old));
  for (;;) {
    const ssize_t N = host::read(Reader.Fd, Reader.Buffer.data() + Old, Reader.Buffer.size() - Old);
    if (N < 0 && errno == EINTR) continue;
    Reader.Buffer.resize(Old + static_cast<std::size_t>(std::max<ssize_t>(N, 0)));
    return N > 0;
  }
}

// The end of the header block that begins at Start (past its empty line),
// or npos while it is not all read; lines may end in LF alone.
static std::size_t headerEnd(const std::string& Buffer, std::size_t Start) {
  for (std::size_t Pos = Start;;) {
    const std::size_t Lf = Buffer.find('\n', Pos);
    if (Lf == std::string::npos) return std::string::npos;
    std::string_view Line(Buffer.data() + Pos, Lf - Pos);
    if (Line.empty() || Line == "\r") return Lf + 1;
    Pos = Lf + 1;
  }
}

// Passes over bytes up to the next header; false when more must be read.
static bool findHeader(MessageReader& Reader) {
  const std::size_t At = Reader.Buffer.find(HeaderName, Reader.Start);
  if (At == std::string::npos) {
    // Keep what may be the beginning of a header cut by the end of the block.
    Reader.Start = std::max(Reader.Start, Reader.Buffer.size() - std::min(Reader.Buffer.size(), HeaderName.size()));
    return false;
  }
  Reader.Start = At;
  Reader.Resync = false;
  return true;
}

bool BodyBytes::readOn() const {
  if (readMore(*Reader)) return true;
  Reader->EndedInBody = true;
  Reader->BodyLeft = 0;
  return false;
}

ReadKind readMessage(MessageReader& Reader, std::string_view& Body) {
  if (Reader.EndedInBody) {
    logLine("the input ended inside a message");
    return ReadKind::Ended;
  }
  for (;;) {
    // Blank lines between messages are no fault.
    while (Reader.Start < Reader.Buffer.size() &&
           (Reader.Buffer[Reader.Start] == '\r' || Reader.Buffer[Reader.Start] == '\n'))
      ++Reader.Start;
    if (Reader.Resync && !findHeader(Reader)) {
      if (!readMore(Reader)) return ReadKind::Ended;
      continue;
    }
    std::size_t End = headerEnd(Reader.Buffer, Reader.Start);
    if (End == std::string::npos) {
      if (Reader.Buffer.size() - Reader.Start > 64 * 1024) {  // no header is that long
        logLine("skipped bytes that begin no message");
        Reader.Resync = true;
        ++Reader.Start;
        continue;
      }
      if (!readMore(Reader)) {
        if (Reader.Start < Reader.Buffer.size()) logLine("the input ended inside a message's header");
        return ReadKind::Ended;
      }
      continue;
    }
    // The headers: Content-Length, and any other (Content-Type) passed over.
    std::string_view Block(Reader.Buffer.data() + Reader.Start, End - Reader.Start);
    std::size_t Length = 0;
    bool HasLength = false;
    bool Headers = true;
    for (std::size_t Pos = 0; Pos < Block.size();) {
      std::size_t Lf = Block.find('\n', Pos);
      std::string_view Line = Block.substr(Pos, Lf - Pos);
      Pos = Lf + 1;
      if (!Line.empty() && Line.back() == '\r') Line.remove_suffix(1);
      if (Line.empty()) break;
      const std::size_t Colon = Line.find(':');
      if (Colon == std::string_view::npos || Colon == 0) {
        Headers = false;
        break;
      }
      if (startsWithName(Line, HeaderName)) {
        std::string_view Value = Line.substr(HeaderName.size());
        while (!Value.empty() && (Value.front() == ' ' || Value.front() == '\t')) Value.remove_prefix(1);
        while (!Value.empty() && (Value.back() == ' ' || Value.back() == '\t')) Value.remove_suffix(1);
        std::size_t N = 0;
        auto [Stop, Error] = std::from_chars(Value.data(), Value.data() + Value.size(), N);
        if (Error == std::errc() && Stop == Value.data() + Value.size() && !Value.empty() && N <= MaxMessageBytes)
          Length = N, HasLength = true;
        else
          HasLength = false;
      }
    }
    if (!Headers) {
      logLine("skipped bytes that begin no message");
      Reader.Resync = true;
      ++Reader.Start;
      continue;
    }
    if (!HasLength) {
      logLine("skipped a message without a valid Content-Length");
      Reader.Start = End;
      Reader.Resync = true;  // its body, if any, is no message
      continue;
    }
    Reader.Streamed = Length > StreamedBodyBytes;
    if (Reader.Streamed) {
      Reader.Start = End;
      Reader.BodyLeft = Length;
      return ReadKind::Streamed;
    }
    while (Reader.Buffer.size() - End < Length) {
      const std::size_t HeaderBytes = End - Reader.Start;
      if (!readMore(Reader, Length - (Reader.Buffer.size() - End))) {
        logLine("the input ended inside a message");
        return ReadKind::Ended;
      }
      End = Reader.Start + HeaderBytes;  // the buffer may have moved its bytes
    }
    Reader.BodyStart = End;
    Reader.BodyEnd = End + Length;
    Reader.Start = Reader.BodyEnd;
    Body = std::string_view(Reader.Buffer.data() + End, Length);
    return ReadKind::Message;
  }
}

// For a streamed body: true when the rest of it, from the byte the parser
// stopped at, holds a header, where the reader then stands; else the
// reader stands past the body.
static bool restHoldsHeader(MessageReader& Reader) {
  if (Reader.Start > 0) --Reader.Start, ++Reader.BodyLeft;  // the byte the parser stopped at
  for (;;) {
    std::string_view Rest(Reader.Buffer.data() + Reader.Start,
                          std::min(Reader.BodyLeft, Reader.Buffer.size() - Reader.Start));
    if (std::size_t At = Rest.find(HeaderName); At != std::string_view::npos) {
      Reader.Start += At;
      Reader.BodyLeft = 0;
      return true;
    }
    if (Rest.size() == Reader.BodyLeft) {
      Reader.Start += Rest.size();
      Reader.BodyLeft = 0;
      return false;
    }
    // Passed over, but for what may begin a header cut by the end of the block.
    const std::size_t Passed = Rest.size() - std::min(Rest.size(), HeaderName.size() - 1);
    Reader.Start += Passed;
    Reader.BodyLeft -= Passed;
    if (!readMore(Reader)) {
      Reader.EndedInBody = true;
      return false;
    }
  }
}

bool lengthWasWrong(MessageReader& Reader) {
  if (Reader.EndedInBody) return true;
  // Too long: the body ran on into the next message.
  bool RanOn = false;
  if (Reader.Streamed) {
    RanOn = restHoldsHeader(Reader);
    if (Reader.EndedInBody) return true;
  } else {
    std::string_view Body(Reader.Buffer.data() + Reader.BodyStart, Reader.BodyEnd - Reader.BodyStart);
    if (std::size_t At = Body.find(HeaderName); At != std::string_view::npos) {
      Reader.Start = Reader.BodyStart + At;
      RanOn = true;
    }
  }
  if (RanOn) {
    logLine("skipped a message whose Content-Length was wrong");
    return true;
  }
  // Too short: the rest of it follows, and it is no header. Only what has
  // come already is looked at: the client may be waiting for the answer.
  if (Reader.Start == Reader.Buffer.size()) {
    pollfd Wait{Reader.Fd, POLLIN, 0};
    if (::poll(&Wait, 1, 0) > 0 && (Wait.revents & POLLIN)) readMore(Reader);
  }
  std::string_view Next(Reader.Buffer.data() + Reader.Start, Reader.Buffer.size() - Reader.Start);
  while (!Next.empty() && (Next.front() == '\r' || Next.front() == '\n')) Next.remove_prefix(1);
  if (Next.empty() || startsWithName(Next, "Content-") ||
      startsWithName(HeaderName, Next.substr(0, std::min(Next.size(), HeaderName.size()))))
    return false;
  logLine("skipped a message whose Content-Length was wrong");
  Reader.Resync = true;
  return true;
}

bool inputWaiting(MessageReader& Reader) {
  if (Reader.Start < Reader.Buffer.size()) return true;
  pollfd Wait{Reader.Fd, POLLIN, 0};
  return ::poll(&Wait, 1, 0) > 0;
}

bool writeMessage(std::string_view Body) {
  std::string Header = "Content-Length: " + std::to_string(Body.size()) + "\r\n\r\n";
  return host::writeAll(STDOUT_FILENO, Header) && host::writeAll(STDOUT_FILENO, Body);
}

} // namespace cli::lsp
