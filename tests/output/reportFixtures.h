// reportFixtures.h: what the output tests share: a row as the user reads it,
// the blanks that blankRows leaves, and a report of numbered lines.
#pragma once
#include "console/console.h"
#include "output/report.h"
#include "testutil.h"

#include <string>
#include <string_view>

namespace reportFixtures {

/// A row in UTF-8 with its trailing blanks, half- and full-width, removed.
inline std::string shown(const console::Console& C, int Row) {
  std::string Text = testutil::row(C, Row);
  for (;;) {
    if (!Text.empty() && Text.back() == ' ')
      Text.pop_back();
    else if (Text.ends_with("　"))
      Text.resize(Text.size() - std::string_view("　").size());
    else
      return Text;
  }
}

/// N full-width blanks, as blankRows leaves them.
inline std::string blanks(int N) {
  std::string Text;
  for (int I = 0; I < N; ++I)
    Text += "　";
  return Text;
}

/// A report of Count lines "line 0", "line 1", ...
inline output::ReportBuffer reportOf(int Count) {
  output::ReportBuffer Report;
  for (int I = 0; I < Count; ++I)
    output::setLine(Report, I, "line " + std::to_string(I));
  Report.ReportLineCount = Count;
  return Report;
}

} // namespace reportFixtures
