#include "analysis/endings.h"

#include "analysis/reading.h"
#include "analysis/textBlocks.h"
#include "output/echo.h"
#include "text/encoding.h"
#include "host/files.h"
#include "host/runTimeError.h"
#include "output/report.h"
#include "text/sjis.h"

#include <bit>
#include <cstring>
#include <vector>

namespace analysis {

// The categories in report order, in Shift-JIS. Each group opens with its
// one-character ending, which its longer endings follow; その他 takes
// everything else.
static constexpr std::array<std::string_view, EndingCategoryCount> SjisEndings = {
    "\x82\xA2",                          // い
    "\x82\xC8\x82\xA2",                  // ない
    "\x82\xB3\x82\xA2",                  // さい
    "\x82\xA4",                          // う
    "\x82\xC5\x82\xB5\x82\xE5\x82\xA4",  // でしょう
    "\x82\xDC\x82\xB5\x82\xE5\x82\xA4",  // ましょう
    "\x82\xE6\x82\xA4",                  // よう
    "\x82\xEB\x82\xA4",                  // ろう
    "\x82\xB7",                          // す
    "\x82\xC5\x82\xB7",                  // です
    "\x82\xDC\x82\xB7",                  // ます
    "\x82\xBD",                          // た
    "\x82\xC5\x82\xB5\x82\xBD",          // でした
    "\x82\xDC\x82\xB5\x82\xBD",          // ました
    "\x82\xBE",                          // だ
    "\x82\xE9",                          // る
    "\x82\xC5\x82\xA0\x82\xE9",          // である
    "\x82\xB7\x82\xE9",                  // する
    "\x82\xF1",                          // ん
    "\x82\xDC\x82\xB9\x82\xF1",          // ません
    "\x82\xBB\x82\xCC\x91\xBC",          // その他
};
// clang-format off
constexpr std::array<Style, EndingCategoryCount> EndingStyles = {
    Style::Plain,  Style::Plain,  Style::Polite,               // い ない さい
    Style::Plain,  Style::Polite, Style::Polite, Style::Plain, // う でしょう ましょう よう
    Style::Plain,                                              // ろう
    Style::Plain,  Style::Polite, Style::Polite,               // す です ます
    Style::Plain,  Style::Polite, Style::Polite,               // た でした ました
    Style::Plain,                                              // だ
    Style::Plain,  Style::Plain,  Style::Plain,                // る である する
    Style::Plain,  Style::Polite,                              // ん ません
    Style::Other};                                             // その他
// clang-format on
static constexpr std::array<int, 7> GroupStarts = {0, 3, 8, 11, 14, 15, 18};
static constexpr int OtherCategory = EndingCategoryCount - 1;

// A window of up to eight bytes as one number, its last byte lowest, and
// its length; an ending is compared with the window's low bytes.
struct PackedWindow {
  std::uint64_t Bytes;
  std::size_t Length;
};
static constexpr PackedWindow pack(std::string_view Text) {
  std::uint64_t Bytes = 0;
  for (char Byte : Text)
    Bytes = Bytes << 8 | static_cast<unsigned char>(Byte);
  return {Bytes, Text.size()};
}
static constexpr std::array<PackedWindow, EndingCategoryCount> PackedEndings = [] {
  std::array<PackedWindow, EndingCategoryCount> Packed{};
  for (std::size_t I = 0; I < SjisEndings.size(); ++I)
    Packed[I] = pack(SjisEndings[I]);
  return Packed;
}();

static constexpr bool endsWith(PackedWindow Window, PackedWindow Ending) {
  const std::uint64_t Low =
      Ending.Length == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * Ending.Length)) - 1;
  return Window.Length >= Ending.Length && (Window.Bytes & Low) == Ending.Bytes;
}

// The group of each last character, by its trail byte when its lead byte is
// 0x82 (every group's character is a hiragana): the index in GroupStarts, or
// -1 for none.
static constexpr std::array<signed char, 256> GroupByTrail = [] {
  std::array<signed char, 256> Groups{};
  Groups.fill(-1);
  for (std::size_t G = 0; G < GroupStarts.size(); ++G) {
    const PackedWindow Ending = PackedEndings[static_cast<std::size_t>(GroupStarts[G])];
    Groups[Ending.Bytes & 0xFF] = static_cast<signed char>(G);
  }
  return Groups;
}();
static_assert([] {
  for (int Start : GroupStarts)
    if (PackedEndings[static_cast<std::size_t>(Start)].Length != 2 ||
        PackedEndings[static_cast<std::size_t>(Start)].Bytes >> 8 != 0x82)
      return false;
  return true;
}());

static int classifyPacked(PackedWindow Window) {
  if (Window.Length < 2 || (Window.Bytes >> 8 & 0xFF) != 0x82)
    return OtherCategory;
  const int G = GroupByTrail[Window.Bytes & 0xFF];
  if (G < 0)
    return OtherCategory;
  const int First = GroupStarts[static_cast<std::size_t>(G)];
  const int Last = static_cast<std::size_t>(G) + 1 < GroupStarts.size()
                       ? GroupStarts[static_cast<std::size_t>(G) + 1]
                       : OtherCategory;
  int Found = First;
  for (int I = First + 1; I < Last; ++I)
    if (endsWith(Window, PackedEndings[static_cast<std::size_t>(I)]))
      Found = I;
  return Found;
}

int classifyEnding(std::string_view Window) {
  return classifyPacked(pack(Window.substr(Window.size() > 8 ? Window.size() - 8 : 0)));
}

// The endings as the report writes them.
static const std::vector<std::string>& sjisEndings() {
  static const std::vector<std::string> Endings(SjisEndings.begin(), SjisEndings.end());
  return Endings;
}

const std::string& endingName(int Category) {
  return sjisEndings().at(static_cast<std::size_t>(Category));
}

StyleVerdict styleVerdict(std::uint64_t Plain, std::uint64_t Polite, Style First) {
  StyleVerdict Verdict;
  if (Plain == 0 && Polite == 0) return Verdict;
  Verdict.Kind = Polite == 0 ? VerdictKind::Plain : Plain == 0 ? VerdictKind::Polite : VerdictKind::Mixed;
  Verdict.Majority = Plain > Polite ? Style::Plain : Polite > Plain ? Style::Polite : First;
  Verdict.Breaks = Verdict.Majority == Style::Plain ? Polite : Plain;
  return Verdict;
}

std::size_t windowBytes(const EndingWindow& Window, char* Out) {
  std::size_t Length = 0;
  for (int Shift = 48; Shift >= 0; Shift -= 16) {
    auto Character = static_cast<std::uint32_t>((Window.Characters >> Shift) & 0xFFFF);
    if (Character == 0) continue;
    if (Character >= 0x8100) Out[Length++] = static_cast<char>(Character >> 8);
    Out[Length++] = static_cast<char>(Character & 0xFF);
  }
  return Length;
}

int classifyWindow(const EndingWindow& Window) {
  char Bytes[8];
  return classifyEnding(std::string_view(Bytes, windowBytes(Window, Bytes)));
}

// The bytes from the fourth character before Pos up to Pos, where Pos
// begins a character: the window of the terminator that begins there. Four
// characters take at most eight bytes, so the starts among the eight bytes
// before Pos tell (FourthStart); fewer than four mean that the text begins
// among them.
static std::string_view windowBefore(const TextBlocks& Blocks, std::size_t Pos) {
  const std::size_t Block = Pos / text::ScanBlockBytes, Bit = Pos % text::ScanBlockBytes;
  // The starts of the 64 bytes before Pos, the byte just before it highest.
  std::uint64_t Starts = Blocks.Masks[Block - 1].Starts;
  if (Bit)
    Starts = Starts >> Bit | Blocks.Masks[Block].Starts << (64 - Bit);
  const int Fourth = FourthStart[Starts >> 56];
  const std::size_t First = Fourth < 0 ? static_cast<std::size_t>(Blocks.TextStart)
                                       : Pos - 8 + static_cast<std::size_t>(Fourth);
  return {reinterpret_cast<const char*>(Blocks.Bytes.get() + First), Pos - First};
}

// The category of the sentence whose terminator begins at Pos.
static int endingAt(const TextBlocks& Blocks, std::size_t Pos, std::string_view& Window) {
  Window = windowBefore(Blocks, Pos);
  // The eight bytes before Pos are always in the buffer, the window among them.
  std::uint64_t Bytes;
  std::memcpy(&Bytes, Blocks.Bytes.get() + Pos - 8, 8);
  Bytes = Window.empty() ? 0
                         : __builtin_bswap64(Bytes) << (64 - 8 * Window.size()) >>
                               (64 - 8 * Window.size());
  return classifyPacked({Bytes, Window.size()});
}

// Calls Each(Pos) for every terminator among the bytes given this time,
// with Pos where it begins: terminators are marked at their trail byte.
template <typename EachTerminator>
static void forTerminators(const TextBlocks& Blocks, EachTerminator Each) {
  for (std::size_t B = Blocks.From / text::ScanBlockBytes; B * text::ScanBlockBytes < Blocks.To; ++B)
    for (std::uint64_t Ends = Blocks.Masks[B].Terminators & givenBits(Blocks, B); Ends; Ends &= Ends - 1)
      Each(B * text::ScanBlockBytes + static_cast<std::size_t>(std::countr_zero(Ends)) - 1);
}

void countEndingsIn(const TextBlocks& Blocks, EndingCounts& Counts) {
  forTerminators(Blocks, [&](std::size_t Pos) {
    std::string_view Window;
    Counts[static_cast<std::size_t>(endingAt(Blocks, Pos, Window))] += 1;
  });
}

EndingCounts countEndings(host::InputFile& File, output::Echo& Echo) {
  EndingCounts Counts{};
  // Two blocks back: a terminator whose trail byte opens a chunk begins in
  // the block before it, and its window reaches into the block before that.
  TextBlocks Blocks = openBlocks(File, EndingWants, EndingLookBack);
  const bool Shows = Echo.shows();
  walkText(Blocks, Echo, [&] {
    if (!Shows) {
      countEndingsIn(Blocks, Counts);
      return;
    }
    forTerminators(Blocks, [&](std::size_t Pos) {
      std::string_view Window;
      Counts[static_cast<std::size_t>(endingAt(Blocks, Pos, Window))] += 1;
      char Shown[11];
      std::memcpy(Shown, Window.data(), Window.size());
      std::memcpy(Shown + Window.size(), "   ", 3);
      Echo.text(std::string_view(Shown, Window.size() + 3));
    });
  });
  return Counts;
}

void sentenceEndingReport(const EndingCounts& Counts, output::ReportBuffer& Report) {
  const std::vector<std::string>& Endings = sjisEndings();
  const std::string Unit = text::sjisText("個");
  output::setLine(Report, 0, text::sjisText("文末表現の統計"));
  for (int I = 0; I < EndingCategoryCount; ++I) {
    // The label is the ending padded with blanks to 8 bytes, then "=".
    const std::string& Ending = Endings[static_cast<std::size_t>(I)];
    std::string Line = Ending + std::string(8 - Ending.size(), ' ') + "=";
    Line += text::numberText(static_cast<double>(Counts[static_cast<std::size_t>(I)])) + Unit;
    output::setLine(Report, I + 1, std::move(Line));
  }
  Report.ReportLineCount = EndingCategoryCount + 1;
}

}  // namespace analysis
