// analysis/endings.h: the sentence-ending analysis. The text is read
// character by character (line ends are characters like any other); at each
// terminator the four characters before it, oldest first, make the window
// whose last bytes sort the sentence into one of 21 ending categories.
#pragma once
#include "analysis/textBlocks.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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

inline constexpr int EndingCategoryCount = 21;

/// Sentences per category, in report order (い, ない, さい, う, ... ません, その他).
using EndingCounts = std::array<std::uint64_t, EndingCategoryCount>;

/// Index in report order of the category of a window (0 to 8 bytes, oldest
/// character first): its last character chooses the group, a longer ending
/// of that group takes the sentence from the group's own; compared as bytes.
/// Anything else, the empty window included, is その他 (the last index).
int classifyEnding(std::string_view Window);

/// The ending of a category as the report names it ("その他" for the last).
const std::string& endingName(int Category);

/// The two styles of Japanese prose that sentence endings mark: plain (常体,
/// だ, である, ない ...) and polite (敬体, です, ます, ません ...); the
/// endings that mark neither are Other.
enum class Style { Plain, Polite, Other };

/// The style of each category, in report order, beside the categories.
extern const std::array<Style, EndingCategoryCount> EndingStyles;

/// The style of a category.
inline Style endingStyle(int Category) { return EndingStyles.at(static_cast<std::size_t>(Category)); }

/// What the plain and polite sentences of a text make of it: one style, both
/// (mixed), or neither.
enum class VerdictKind { Plain, Polite, Mixed, None };

struct StyleVerdict {
  VerdictKind Kind = VerdictKind::None;
  /// The style the text keeps: the majority of its plain and polite
  /// sentences, and on a tie the style of the first of them; Other when it
  /// has none.
  Style Majority = Style::Other;
  /// Sentences of the other style: the text's style breaks.
  std::uint64_t Breaks = 0;
};

/// The verdict on a text of so many plain and polite sentences; First is the
/// style of its first plain or polite sentence, which settles a tie.
StyleVerdict styleVerdict(std::uint64_t Plain, std::uint64_t Polite, Style First);

/// The four characters read before the current one, oldest first, as the
/// sentence-ending analysis keeps them: never cleared, line ends included.
struct EndingWindow {
  /// Each character as one number: 0 for an empty place, 0x100 plus the
  /// byte for a one-byte character, lead x 256 + trail (0x8100 or more) for a
  /// two-byte one; the oldest in the highest 16 bits.
  std::uint64_t Characters = 0;

  /// Appends a character as readCharacter gives it, dropping the oldest.
  void push(int Code) {
    Characters = Characters << 16 | (Code < 0x100 ? 0x100u | static_cast<unsigned>(Code)
                                                  : static_cast<unsigned>(Code));
  }
};

/// The window's characters joined, oldest first, into Out (room for 8
/// bytes); returns their length.
std::size_t windowBytes(const EndingWindow& Window, char* Out);
/// The category of the sentence that a terminator after the window ends.
int classifyWindow(const EndingWindow& Window);

/// For the character starts among the eight bytes before a character (bit 7
/// the byte just before it), the bit of the fourth start counted back, or -1
/// when there are fewer than four. Four characters take at most eight bytes,
/// so this finds where the window of a terminator begins.
inline constexpr std::array<signed char, 256> FourthStart = [] {
  std::array<signed char, 256> Fourth{};
  for (int Starts = 0; Starts < 256; ++Starts) {
    Fourth[static_cast<std::size_t>(Starts)] = -1;
    for (int Bit = 7, Found = 0; Bit >= 0; --Bit)
      if ((Starts >> Bit & 1) && ++Found == 4) {
        Fourth[static_cast<std::size_t>(Starts)] = static_cast<signed char>(Bit);
        break;
      }
  }
  return Fourth;
}();

/// Reads the whole text, echoing each window and three blanks before every
/// terminator, and counts the sentences per category. Error 62 when the
/// text ends in a lead byte; errors of reading are thrown on.
EndingCounts countEndings(host::InputFile& Text, output::Echo& Echo);

/// The masks and the look-back that countEndingsIn needs of a reading.
inline constexpr unsigned EndingWants = text::ScanTerminators;
inline constexpr std::size_t EndingLookBack = 2 * text::ScanBlockBytes;

/// Counts the sentences ended by the terminators among the bytes given this
/// time (From to To) into Counts, as countEndings counts them, for a
/// reading shared with other scans. The caller raises error 62 at the end.
void countEndingsIn(const TextBlocks& Blocks, EndingCounts& Counts);

/// Fills the 22 lines of the sentence-ending report.
void sentenceEndingReport(const EndingCounts& Counts, output::ReportBuffer& Report);

} // namespace analysis
