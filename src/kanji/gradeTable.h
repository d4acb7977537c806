// kanji/gradeTable.h: the 1006 kanji taught in elementary school, by grade,
// the lookup table built from them, and the grade code of any character:
// 1-6 the school grade, 0 a JIS level 1 kanji taught in no grade, 7 a JIS
// level 2 kanji or an IBM extension kanji (lead bytes 0xFA-0xFC, which have
// no JIS code), or NotKanji.
#pragma once
#include "console/runTimeError.h"
#include "text/sjis.h"

#include <array>
#include <string_view>

namespace kanji {

/// The kanji of grades 1 to 6 in Shift-JIS, one text per grade, two bytes
/// per kanji, in the order of the grade allocation table.
extern const std::array<std::string_view, 6> KanjiGradeList;

/// The last index (count - 1) of each grade's kanji; the builder takes the
/// number of entries from here.
inline constexpr std::array<int, 6> GradeListSizes{79, 159, 199, 199, 184, 180};

inline constexpr int GradeTableBase = 0x2120;   // JIS code of entry 0
inline constexpr int GradeTableSize = 11828;    // up to 0x4F53, the last level 1 kanji
inline constexpr int FirstLevel1 = 0x3021;
inline constexpr int LastLevel1 = 0x4F53;
inline constexpr int FirstLevel2 = 0x5021;
inline constexpr int NotKanji = -1;

/// Grade codes 0-6 of the level 1 kanji, by JIS code minus GradeTableBase;
/// all 0 when created.
struct GradeTable {
  std::array<unsigned char, GradeTableSize> Grades{};
};

/// Sets the grade of every listed kanji in a freshly created table.
void buildGradeTable(GradeTable& Table, const std::array<int, 6>& Sizes);

/// Grade code of a two-byte character: error 5 for an invalid trail byte.
/// Characters with lead bytes 0xF0-0xFC are the IBM extension kanji
/// (0xFA5C-0xFC4B, grade code 7) or no kanji (user-defined characters and
/// the IBM extension symbols).
inline int pairGrade(const GradeTable& Table, unsigned char Lead, unsigned char Trail) {
  if (Trail < 0x40 || Trail == 0x7F || Trail > 0xFC)
    console::raiseError(5);
  if (Lead >= 0xF0) {
    int Code = Lead << 8 | Trail;
    return Code >= 0xFA5C && Code <= 0xFC4B ? 7 : NotKanji;
  }
  int LeadIndex = Lead <= 0x9F ? Lead - 0x81 : Lead - 0xC1;
  int TrailIndex = Trail <= 0x7E ? Trail - 0x40 : Trail - 0x41;
  int Serial = 188 * LeadIndex + TrailIndex;
  int Jis = (Serial / 94 + 0x21) << 8 | (Serial % 94 + 0x21);
  if (Jis >= FirstLevel1 && Jis <= LastLevel1)
    return Table.Grades[static_cast<std::size_t>(Jis - GradeTableBase)];
  return Jis >= FirstLevel2 ? 7 : NotKanji;
}

/// Grade code of the first character of a text, or NotKanji; one-byte
/// characters (a lead byte that ends the text among them) are no kanji.
/// Error 5 for an empty text or an invalid trail byte.
int kanjiGrade(const GradeTable& Table, std::string_view Character);

} // namespace kanji
