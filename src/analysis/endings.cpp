#include "analysis/endings.h"

#include "analysis/reading.h"
#include "console/echo.h"
#include "console/encoding.h"
#include "console/files.h"
#include "console/runTimeError.h"
#include "output/report.h"
#include "text/sjis.h"

#include <vector>

namespace analysis {

// The categories in report order. Each group opens with its one-character
// ending, which its longer endings follow; その他 takes everything else.
static constexpr std::array<std::string_view, EndingCategoryCount> EndingNames = {
    "い",   "ない", "さい",   "う",   "でしょう", "ましょう", "よう",
    "ろう", "す",   "です",   "ます", "た",       "でした",   "ました",
    "だ",   "る",   "である", "する", "ん",       "ません",   "その他"};
static constexpr std::array<int, 7> GroupStarts = {0, 3, 8, 11, 14, 15, 18};
static constexpr int OtherCategory = EndingCategoryCount - 1;

// The endings in Shift-JIS, made once.
static const std::vector<std::string>& sjisEndings() {
  static const std::vector<std::string> Endings = [] {
    std::vector<std::string> Converted;
    for (std::string_view Name : EndingNames)
      Converted.push_back(console::sjisText(Name));
    return Converted;
  }();
  return Endings;
}

int classifyEnding(std::string_view Window) {
  const std::vector<std::string>& Endings = sjisEndings();
  for (std::size_t G = 0; G < GroupStarts.size(); ++G) {
    int First = GroupStarts[G];
    int Last = G + 1 < GroupStarts.size() ? GroupStarts[G + 1] : OtherCategory;
    if (!Window.ends_with(Endings[First])) continue;
    int Found = First;
    for (int I = First + 1; I < Last; ++I)
      if (Window.ends_with(Endings[I])) Found = I;
    return Found;
  }
  return OtherCategory;
}

const std::string& endingName(int Category) {
  return sjisEndings().at(static_cast<std::size_t>(Category));
}

// A character of the window as one number: 0 for an empty place, 0x100 plus
// the byte for a one-byte character, lead x 256 + trail (0x8100 or more) for
// a two-byte one. The window is four of them in one word, oldest highest.
static constexpr std::uint32_t oneByte(int Byte) { return 0x100u | static_cast<unsigned>(Byte); }

// The window's characters joined, oldest first, into Out; returns the length.
static std::size_t windowBytes(std::uint64_t Window, char* Out) {
  std::size_t Length = 0;
  for (int Shift = 48; Shift >= 0; Shift -= 16) {
    auto Character = static_cast<std::uint32_t>((Window >> Shift) & 0xFFFF);
    if (Character == 0) continue;
    if (Character >= 0x8100) Out[Length++] = static_cast<char>(Character >> 8);
    Out[Length++] = static_cast<char>(Character & 0xFF);
  }
  return Length;
}

EndingCounts countEndings(console::InputFile& File, console::Echo& Echo) {
  EndingCounts Counts{};
  std::uint64_t Window = 0; // the four characters before the one just read
  unsigned UntilPoll = BreakPollInterval;
  for (int Code; (Code = readCharacter(File)) >= 0;) {
    const std::uint32_t Character = Code < 0x100 ? oneByte(Code) : static_cast<std::uint32_t>(Code);
    if (isTerminatorPair(static_cast<unsigned char>(Character >> 8),
                         static_cast<unsigned char>(Character))) {
      char Shown[11];
      std::size_t Length = windowBytes(Window, Shown);
      Counts[static_cast<std::size_t>(classifyEnding(std::string_view(Shown, Length)))] += 1;
      Shown[Length] = Shown[Length + 1] = Shown[Length + 2] = ' ';
      Echo.text(std::string_view(Shown, Length + 3));
    }
    Window = Window << 16 | Character;
    if (--UntilPoll == 0) {
      UntilPoll = BreakPollInterval;
      Echo.pollBreak();
    }
  }
  return Counts;
}

void sentenceEndingReport(const EndingCounts& Counts, output::ReportBuffer& Report) {
  const std::vector<std::string>& Endings = sjisEndings();
  const std::string Unit = console::sjisText("個");
  output::setLine(Report, 0, console::sjisText("文末表現の統計"));
  for (int I = 0; I < EndingCategoryCount; ++I) {
    // The label is the ending padded with blanks to 8 bytes, then "=".
    const std::string& Ending = Endings[static_cast<std::size_t>(I)];
    std::string Line = Ending + std::string(8 - Ending.size(), ' ') + "=";
    Line += text::numberText(static_cast<double>(Counts[static_cast<std::size_t>(I)])) + Unit;
    output::setLine(Report, I + 1, std::move(Line));
  }
  Report.ReportLineCount = EndingCategoryCount + 1;
}

} // namespace analysis
