/*
 * Turns a table of UTF-8 fields into text, either aligned for reading or separated for a
 * spreadsheet. The aligned form passes over headings and rows twice: the first pass finds the
 * column widths through displayWidth, the second pads to them, so both must treat short rows
 * alike. CSV and TSV need no widths and share helpers that take the field escaping and the line
 * maker as functions.
 */
#include "output/table.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace output {

// Code points that take two columns (East Asian Wide and Fullwidth), by
// range, in order.
static constexpr std::pair<std::uint32_t, std::uint32_t> WideRanges[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
    {0x3041, 0x3096},   {0x309B, 0xA4CF},   {0xA960, 0xA97F},   {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD},
    {0x30000, 0x3FFFD}};

// Code points that take no column: combining marks, zero-width characters
// and variation selectors.
static constexpr std::pair<std::uint32_t, std::uint32_t> ZeroRanges[] = {
    {0x0300, 0x036F}, {0x200B, 0x200F}, {0x3099, 0x309A}, {0xFE00, 0xFE0F}, {0xE0100, 0xE01EF}};

// The ranges must ascend without overlapping. The search finds the first range that starts after
// Code, so the one before it is the sole candidate: for 0x3097 that is 0x3041 to 0x3096, which
// ends too early, and the answer is false.
template <std::size_t N>
static bool inRanges(const std::pair<std::uint32_t, std::uint32_t> (&Ranges)[N], std::uint32_t Code) {
  auto It = std::upper_bound(std::begin(Ranges), std::end(Ranges), Code,
                             [](std::uint32_t C, const auto& R) { return C < R.first; });
  return It != std::begin(Ranges) && Code <= std::prev(It)->second;
}

int displayWidth(std::string_view Utf8) {
  int Width = 0;
  for (std::size_t Pos = 0; Pos < Utf8.size();) {
    auto Byte = static_cast<unsigned char>(Utf8[Pos]);
    // A stray continuation byte (0x80 to 0xBF) gets length 1 and so takes one column.
    std::size_t Length = Byte < 0x80 ? 1 : Byte >= 0xF0 ? 4 : Byte >= 0xE0 ? 3 : Byte >= 0xC0 ? 2 : 1;
    // A character cut off by the end of the text is taken byte by byte, so that the loop below
    // stays inside the text.
    if (Pos + Length > Utf8.size()) Length = 1;
    // The mask keeps the payload bits of the lead byte. For E3 81 82 it is 0x0F, which leaves 3,
    // and the next two bytes make that 0x3042, two columns wide.
    std::uint32_t Code = Length == 1 ? Byte : Byte & (0x7F >> Length);
    for (std::size_t I = 1; I < Length; ++I)
      Code = Code << 6 | (static_cast<unsigned char>(Utf8[Pos + I]) & 0x3F);
    Pos += Length;
    Width += inRanges(ZeroRanges, Code) ? 0 : inRanges(WideRanges, Code) ? 2 : 1;
  }
  return Width;
}

std::string alignedTable(const Table& T) {
  std::vector<int> Widths(T.Headings.size(), 0);
  auto measure = [&](const std::vector<std::string>& Row) {
    // With three headings, a row of two fields has just its first one measured. Fields beyond the
    // headings are neither measured nor printed.
    const std::size_t Measured = Row.size() < Widths.size() ? Row.size() - 1 : Widths.size();
    for (std::size_t I = 0; I < Measured; ++I)
      Widths[I] = std::max(Widths[I], displayWidth(Row[I]));
  };
  measure(T.Headings);
  for (const auto& Row : T.Rows)
    measure(Row);
  std::string Out;
  auto line = [&](const std::vector<std::string>& Row) {
    std::string Line;
    for (std::size_t I = 0; I < Widths.size() && I < Row.size(); ++I) {
      const std::string& Field = Row[I];
      // This field was not measured and may be wider than its column, so it must leave the loop
      // before the padding below, whose length could be negative.
      if (I + 1 == Row.size() && Row.size() < Widths.size()) {
        Line += "  " + Field;
        break;
      }
      const std::string Pad(static_cast<std::size_t>(Widths[I] - displayWidth(Field)), ' ');
      if (I > 0) Line += "  ";
      // Columns past the end of RightAligned are left-aligned.
      Line += I < T.RightAligned.size() && T.RightAligned[I] ? Pad + Field : Field + Pad;
    }
    // For a line of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line
    // is erased.
    Line.erase(Line.find_last_not_of(' ') + 1);
    Out += Line;
    Out += '\n';
  };
  line(T.Headings);
  for (const auto& Row : T.Rows)
    line(Row);
  return Out;
}

static std::string csvField(const std::string& Field) {
  if (Field.find_first_of(",\"\r\n") == std::string::npos) return Field;
  std::string Quoted = "\"";
  for (char Byte : Field) {
    if (Byte == '"') Quoted += '"';
    Quoted += Byte;
  }
  return Quoted + "\"";
}

// Doubling the backslash keeps a written \t distinct from a real TAB, so the field can be read
// back exactly.
static std::string tsvField(const std::string& Field) {
  std::string Escaped;
  for (char Byte : Field) {
    switch (Byte) {
    case '\t': Escaped += "\\t"; break;
    case '\r': Escaped += "\\r"; break;
    case '\n': Escaped += "\\n"; break;
    case '\\': Escaped += "\\\\"; break;
    default: Escaped += Byte;
    }
  }
  return Escaped;
}

static std::string separated(const std::vector<std::string>& Row, char Separator,
                             std::string (*Field)(const std::string&)) {
  std::string Line;
  for (std::size_t I = 0; I < Row.size(); ++I) {
    if (I > 0) Line += Separator;
    Line += Field(Row[I]);
  }
  Line += '\n';
  return Line;
}

std::string csvLine(const std::vector<std::string>& Row) { return separated(Row, ',', csvField); }
std::string tsvLine(const std::vector<std::string>& Row) { return separated(Row, '\t', tsvField); }

static std::string separated(const Table& T, std::string (*line)(const std::vector<std::string>&)) {
  std::string Out = line(T.Headings);
  for (const auto& Row : T.Rows)
    Out += line(Row);
  return Out;
}

std::string csvTable(const Table& T) { return separated(T, csvLine); }
std::string tsvTable(const Table& T) { return separated(T, tsvLine); }

} // namespace output
