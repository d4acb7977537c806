// The report buffer: its lines, set one by one or given out in order.
#include "output/report.h"

#include "text/encoding.h"
#include "host/runTimeError.h"

#include <cassert>
#include <string>
#include <string_view>
#include <utility>

namespace output {

using text::sjisText;

void setLine(ReportBuffer& Report, int Index, std::string Line) {
  if (Index < 0)
    text::raiseError(9);  // "配列の添字が許される範囲にありません"
  if (static_cast<std::size_t>(Index) >= Report.ReportLines.size())
    Report.ReportLines.resize(static_cast<std::size_t>(Index) + 1);
  Report.ReportLines[static_cast<std::size_t>(Index)] = std::move(Line);
  Report.Held.reset();  // a new report is being written
}

void ReportFiller::putLine(std::string_view Line) { setLine(Report, Count++, std::string(Line)); }

// Line I of the report; a count past the buffer is a fault of the analysis,
// and its missing lines are empty rather than read out of bounds.
static std::string_view reportLine(const ReportBuffer& Report, int I) {
  assert(static_cast<std::size_t>(I) < Report.ReportLines.size() && "report count past the buffer");
  if (static_cast<std::size_t>(I) >= Report.ReportLines.size())
    return {};
  return Report.ReportLines[static_cast<std::size_t>(I)];
}

void putReportLines(const ReportBuffer& Report, LineSink& Out) {
  if (Report.Held) {
    Report.Held->putLines(Out);
    return;
  }
  for (int I = 0; I < Report.ReportLineCount; ++I)
    Out.putLine(reportLine(Report, I));
}

std::string reportFileText(const ReportBuffer& Report) {
  std::string Text;
  struct Joined final : LineSink {
    std::string& Text;
    explicit Joined(std::string& Into) : Text(Into) {}
    void putLine(std::string_view Line) override {
      Text += Line;
      Text += "\r\n";
    }
  } Sink(Text);
  putReportLines(Report, Sink);
  return Text;
}

} // namespace output
