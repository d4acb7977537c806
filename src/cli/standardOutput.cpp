// cli/standardOutput.cpp: report lines on standard output, held back while a report may
// still fail, then written in pieces as they are made.
#include "cli/standardOutput.h"

#include "host/files.h"
#include "host/hostCalls.h"
#include "text/encoding.h"
#include "text/runTimeError.h"
#include "text/sjis.h"
#include "text/textForm.h"

#include <cerrno>
#include <string>
#include <utility>

#include <unistd.h>

namespace cli {

static void writeAll(int Fd, std::string_view Bytes) {
  if (!host::writeAll(Fd, Bytes))
    throw text::RunTimeError{host::errnoNumber(errno), "standard output", 0, errno};
}

bool isTerminal(int Fd) { return ::isatty(Fd) == 1; }

std::string harmless(std::string_view Utf8) {
  std::string Out;
  for (std::size_t I = 0; I < Utf8.size(); ++I) {
    unsigned char B = static_cast<unsigned char>(Utf8[I]);
    if (B == 0x7F) {
      Out += "^?";
    } else if (B < 0x20 && B != '\n' && B != '\t') {
      Out += '^';
      Out += static_cast<char>(B + 0x40);
    } else if (B == 0xC2 && I + 1 < Utf8.size() && static_cast<unsigned char>(Utf8[I + 1]) < 0xA0) {
      Out += "M-^";  // a C1 control, U+0080-U+009F
      Out += static_cast<char>((static_cast<unsigned char>(Utf8[++I]) & 0x7F) + 0x40);
    } else {
      Out += static_cast<char>(B);
    }
  }
  return Out;
}

std::string harmlessSjis(std::string_view Sjis) {
  std::string Out;
  for (std::size_t I = 0; I < Sjis.size(); ++I) {
    unsigned char B = static_cast<unsigned char>(Sjis[I]);
    if (text::isLeadByte(B) && I + 1 < Sjis.size()) {
      Out += Sjis.substr(I++, 2);
    } else if ((B < 0x20 && B != '\r' && B != '\n' && B != '\t') || B == 0x7F) {
      Out += '^';
      Out += static_cast<char>(B == 0x7F ? '?' : B + 0x40);
    } else {
      Out += static_cast<char>(B);
    }
  }
  return Out;
}

void printBytes(std::string_view Bytes) {
  // A table, a finding or a JSON text may repeat a name or a keyword.
  if (isTerminal(STDOUT_FILENO))
    writeAll(STDOUT_FILENO, harmless(Bytes));
  else
    writeAll(STDOUT_FILENO, Bytes);
}

void printFullPiece(std::string& Bytes) {
  if (Bytes.size() < PrintPiece)
    return;
  printBytes(Bytes);
  Bytes.clear();
}

ReportOutput::ReportOutput(const host::Drives& Disk, bool Sjis, std::string Heading)
    : Disk(Disk), Sjis(Sjis), Heading(std::move(Heading)) {}

// Appends a line of the program's in the output's form. A foreign code in it
// (a keyword from a UTF-8 keyword file) is its character in UTF-8 and 〓 in
// Shift-JIS.
static void appendLine(ReportOutput& Out, std::string_view Line) {
  if (!Out.Disk.Foreign->Codes.empty()) {
    text::TextEncoder Encoder;
    Encoder.Form = {Out.Sjis ? text::TextEncoding::ShiftJis : text::TextEncoding::Utf8, false, 0};
    Encoder.Foreign = Out.Disk.Foreign.get();
    text::encodeText(Encoder, Line, Out.Pending);
    text::finishEncoding(Encoder, Out.Pending);
  } else if (Out.Sjis) {
    Out.Pending += Line;
  } else if (++Out.Lines > ReportOutput::TableLines) {
    // A long report goes through the program's own table of CP932, which
    // takes a few milliseconds to make: a short one, through the converter.
    text::appendUtf8(Out.Pending, Line);
  } else {
    Out.Pending += text::sjisToUtf8(Line);
  }
  Out.Pending += Out.Sjis ? "\r\n" : "\n";
}

// Writes what is pending; to a terminal, control bytes show harmlessly.
static void writePending(ReportOutput& Out) {
  if (isTerminal(STDOUT_FILENO))
    writeAll(STDOUT_FILENO, Out.Sjis ? harmlessSjis(Out.Pending) : harmless(Out.Pending));
  else
    writeAll(STDOUT_FILENO, Out.Pending);
  Out.Pending.clear();
  Out.Started = true;
}

// The heading goes before the first line.
static void putHeading(ReportOutput& Out) {
  if (Out.Headed)
    return;
  Out.Headed = true;
  Out.Pending.reserve(PrintPiece);  // more as it grows: a short report takes no more
  std::string_view Heading = Out.Heading;
  for (std::size_t End; (End = Heading.find("\r\n")) != std::string_view::npos;
       Heading.remove_prefix(End + 2))
    appendLine(Out, Heading.substr(0, End));
}

// Held back until the report is done, outgrows HeldBytes or has its text
// read, then written as it grows.
static void writeWhenDue(ReportOutput& Out) {
  const bool Holding = !(Out.Started || Out.Known);
  if (Out.Pending.size() >= (Holding ? ReportOutput::HeldBytes : PrintPiece)) {
    writePending(Out);
    return;
  }
  // A report held past its first piece takes its whole room in one step: grown
  // by doubling, it would hold the old room beside the new, three times what
  // it needs, at the moment it is largest.
  const std::size_t Room = ReportOutput::HeldBytes + PrintPiece;
  if (Holding && Out.Pending.size() >= PrintPiece / 2 && Out.Pending.capacity() < Room)
    Out.Pending.reserve(Room);
}

void ReportOutput::putLine(std::string_view Line) {
  putHeading(*this);
  appendLine(*this, Line);
  writeWhenDue(*this);
}

void ReportOutput::textRead() {
  Known = true;
}

std::string ReportOutput::formOf(std::string_view Text) const {
  if (Sjis) return std::string(Text);
  std::string Form;
  text::appendUtf8(Form, Text);
  return Form;
}

void ReportOutput::putFormedLine(std::string_view Line) {
  putHeading(*this);
  Pending += Line;
  Pending += Sjis ? "\r\n" : "\n";
  writeWhenDue(*this);
}

void ReportOutput::finish() {
  putHeading(*this);  // a report of no lines still has its heading
  writePending(*this);
}

void putReportLines(ReportOutput& Out, const output::ReportBuffer& Report) {
  output::putReportLines(Report, Out);
}

void printReportLines(const host::Drives& Disk, const output::ReportBuffer& Report, bool Sjis) {
  ReportOutput Out(Disk, Sjis);
  putReportLines(Out, Report);
  Out.finish();
}

std::string fileHeading(const std::string& File, bool First) {
  return std::string(First ? "" : "\r\n") + "==> " + File + " <==\r\n";
}

} // namespace cli
