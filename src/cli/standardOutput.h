// cli/standardOutput.h: report lines and bytes on standard output, written in
// pieces as they are made, and made harmless where they go to a terminal.
#pragma once
#include "host/drives.h"
#include "output/report.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

/// What a command prints goes out in pieces of this size as it is made, so
/// that its memory stays flat however long the output.
inline constexpr std::size_t PrintPiece = 64 << 10;

/// Report lines on standard output as they are made, UTF-8 and LF or (Sjis)
/// Shift-JIS and CR LF, after a heading when one is given. A foreign code
/// in them (a keyword from a UTF-8 keyword file) is its character in UTF-8
/// and 〓 in Shift-JIS; to a terminal, control bytes show harmlessly.
/// Nothing is written until the report is finished, has outgrown HeldBytes
/// or has its text read whole, so that a report that fails early (a
/// run-time error) leaves nothing on standard output; past that it is
/// written as it grows, so that its memory stays flat however long it is.
struct ReportOutput final : output::LineSink {
  static constexpr std::size_t HeldBytes = 4 << 20;
  const host::Drives& Disk;
  bool Sjis;
  static constexpr long TableLines = 1000;
  std::string Heading;   // program text before the first line, "" for none
  bool Started = false;  // something has been written
  bool Known = false;    // the text is read: nothing is held back
  bool Headed = false;   // the heading is in Pending or written
  long Lines = 0;
  std::string Pending;   // in the output's form
  ReportOutput(const host::Drives& Disk, bool Sjis, std::string Heading = {});
  void putLine(std::string_view Line) override;
  void textRead() override;
  std::string formOf(std::string_view Text) const override;
  void putFormedLine(std::string_view Line) override;
  /// Writes what is held: the report is complete.
  void finish();
};

/// Puts report lines 0 to count - 1.
void putReportLines(ReportOutput& Out, const output::ReportBuffer& Report);
/// Writes report lines 0 to count - 1 to standard output.
void printReportLines(const host::Drives& Disk, const output::ReportBuffer& Report, bool Sjis);
/// Writes bytes to standard output; errors 61 and 71 as writing fails.
void printBytes(std::string_view Bytes);
/// Writes Bytes to standard output and empties them once they hold a piece.
void printFullPiece(std::string& Bytes);
/// The line that names a file before its report, as head has it: "==> FILE
/// <==", after an empty line but before the first; lines end in CR LF.
std::string fileHeading(const std::string& File, bool First);

/// Whether the descriptor is a terminal, where a control byte from a file
/// must not go raw.
bool isTerminal(int Fd);
/// A UTF-8 text made harmless for a terminal: control characters other than
/// the line end and the tab show in caret form (ESC as ^[), as cat -v shows
/// them.
std::string harmless(std::string_view Utf8);
/// Shift-JIS bytes made harmless for a terminal: control bytes other than CR,
/// LF and the tab in caret form; every other byte stays.
std::string harmlessSjis(std::string_view Sjis);

} // namespace cli
