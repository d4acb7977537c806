// kanji/gradeTable.h: the 1006 kanji taught in elementary school, by grade,
// the lookup table built from them, and the grade code of any character:
// 1-6 the school grade, 0 a JIS level 1 kanji taught in no grade, 7 a JIS
// level 2 kanji or an IBM extension kanji (lead bytes 0xFA-0xFC, which have
// no JIS code), or NotKanji.
#pragma once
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
inline constexpr int InvalidTrail = -2;  // a lead byte and a byte that cannot follow it

/// Grade codes 0-6 of the level 1 kanji, by JIS code minus GradeTableBase;
/// all 0 when created.
struct GradeTable {
  std::array<unsigned char, GradeTableSize> Grades{};
};

/// Sets the grade of every listed kanji in a freshly created table.
void buildGradeTable(GradeTable& Table, const std::array<int, 6>& Sizes);

/// The grade code of every two-byte character, by its lead byte x 256 + its
/// trail byte, so that a scan classifies a character with one lookup: 0-7,
/// NotKanji, or InvalidTrail for a pair that is no character (error 5).
struct PairGrades {
  std::array<signed char, 65536> Grades{};
};

/// Fills the lookup from a built grade table.
void buildPairGrades(PairGrades& Pairs, const GradeTable& Table);

/// Grade code of the first character of a text, or NotKanji; one-byte
/// characters (a lead byte that ends the text among them) are no kanji.
/// Error 5 for an empty text or an invalid trail byte.
int kanjiGrade(const GradeTable& Table, std::string_view Character);

} // namespace kanji
