// output/report.h: the report buffer that every analysis fills, and the sinks
// that its lines go to.
//
// The folder output/: what every analysis writes into and through: the
// report buffer, the line sinks, the progress echo, tables and the one JSON
// writer. No device: the screen, the printer and standard output sit above.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace output {

/// Where the lines of a report go as they are made: the report buffer, or
/// (on the command line) straight out, for a report too long to hold.
struct LineSink {
  virtual void putLine(std::string_view Line) = 0;
  /// Says that the text has been read whole and no longer fails the report:
  /// what the sink holds back for that may go out.
  virtual void textRead() {}
  /// The form in which the sink writes Text, a text of the program's with no
  /// foreign code, so that a line made of such forms and ASCII (which every
  /// form keeps) can be given to putFormedLine as it stands; the program's
  /// own form unless the sink converts.
  virtual std::string formOf(std::string_view Text) const { return std::string(Text); }
  /// A line already in the sink's form, as made from formOf and ASCII.
  virtual void putFormedLine(std::string_view Line) { putLine(Line); }

protected:
  ~LineSink() = default;
};

/// A report held in a compact form of its own (the tallies of a count,
/// whose lines can run to millions), its lines made each time they are
/// given out.
struct HeldReport {
  virtual ~HeldReport() = default;
  /// Gives every line of the report to Out, in order.
  virtual void putLines(LineSink& Out) const = 0;
};

/// Lines 0 to ReportLineCount - 1 are the report; line 0 is normally its
/// title. The buffer holds lines 0 to 400 from the start and grows when a
/// report needs more. A count of 0 means that no report exists yet. A held
/// report stands for lines 0 to ReportLineCount - 1 while it is set; setting
/// a line drops it.
struct ReportBuffer {
  std::vector<std::string> ReportLines = std::vector<std::string>(401);
  int ReportLineCount = 0;
  std::shared_ptr<const HeldReport> Held;
};

/// The sink that fills a report buffer from line 0; Count lines so far.
struct ReportFiller final : LineSink {
  ReportBuffer& Report;
  int Count = 0;
  explicit ReportFiller(ReportBuffer& Into) : Report(Into) {}
  void putLine(std::string_view Line) override;
};

/// Sets line Index, growing the buffer when needed.
void setLine(ReportBuffer& Report, int Index, std::string Line);

/// Gives lines 0 to count - 1 to Out, in order.
void putReportLines(const ReportBuffer& Report, LineSink& Out);

/// The bytes of the report file: lines 0 to count - 1, each ended by CR LF.
std::string reportFileText(const ReportBuffer& Report);

} // namespace output
