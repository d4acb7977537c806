// kanji/usageReport.h: kanji-menu item 1, the usage-rate report. The target
// text is read once; every kanji is shown with its grade while it is read,
// and the kanji of each grade code and the characters of the text are counted.
#pragma once
#include "kanji/gradeTable.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace console {
struct Console;
}
namespace output {
class Echo;
}
namespace host {
struct InputFile;
}
namespace output {
struct ReportBuffer;
}
namespace analysis {
struct TextBlocks;
}

namespace kanji {

/// What the scan counted: the kanji of each grade code 0-7 and the counted
/// characters (every character but the bytes 0-10, form feed, carriage
/// return and the half-width and full-width spaces).
struct UsageCounts {
  std::array<std::uint64_t, 8> GradeTally{};
  std::uint64_t Characters = 0;
};

/// The kanji met in a text, by lead byte x 256 + trail byte.
using KanjiSet = std::bitset<65536>;

/// The heading that the echo of the scan starts with, on a cleared screen.
void showScanHeading(output::Echo& Echo);

/// The characters of each script in a text and the runs they make, for its
/// readability. A run is one or more characters of a script in a row: any
/// other character ends it, a line end, a space and a punctuation mark among
/// them. The kanji are those with a grade code and 々 〆 〇; the hiragana
/// ぁ-ん ゝ ゞ; the katakana ァ-ヶ ヽ ヾ ー and the half-width ｦ-ﾟ; the
/// letters A-Z a-z and their full-width forms. Commas are 、 and ，.
struct ScriptRuns {
  enum Script { Letters, Hiragana, Kanji, Katakana, ScriptCount };
  std::array<std::uint64_t, ScriptCount> Characters{};
  std::array<std::uint64_t, ScriptCount> Runs{};
  std::uint64_t Commas = 0;
};

/// Reads the text to its end and counts its kanji and characters, echoing
/// every kanji with its grade and the number of every line and page. Errors
/// 5 and 62 for malformed text. Every kanji met is added to Seen when it is
/// given, and the runs of the scripts to Runs in the same reading.
UsageCounts countKanjiUsage(host::InputFile& Text, output::Echo& Echo, const GradeTable& Table,
                            KanjiSet* Seen = nullptr, ScriptRuns* Runs = nullptr);

/// The same counts, nothing shown, taken from a reading that other scans
/// share (analysis::ChunkRider): the reading carries the masks of wants()
/// and keeps LookBack and LookAhead bytes around the bytes it gives.
class UsageCounter {
public:
  UsageCounter(const GradeTable& Table, KanjiSet* Seen, ScriptRuns* Runs);
  ~UsageCounter();
  static unsigned wants(bool Runs);
  static constexpr std::size_t LookBack = 64, LookAhead = 64;
  /// Counts the bytes given this time (From to To); error 5 for a pair with
  /// an invalid trail byte. The caller raises error 62 at the end.
  void take(const analysis::TextBlocks& Blocks);
  /// The counts of the bytes taken; the runs go to the Runs given.
  UsageCounts counts() const;

private:
  struct State;
  std::unique_ptr<State> S;
};

/// Writes the ten report lines for the counts; a text with no counted
/// character gets a line 9 that says the rate cannot be given.
void fillUsageReport(output::ReportBuffer& Report, const UsageCounts& Counts);

} // namespace kanji
