// kanji/gradeTable.h: the kanji taught in elementary school, by grade, in
// the allocation of 1989 (1006 kanji, the specified reports' own) or of 2020
// (1026), the lookup table built from one of them, and the grade code of any
// character: 1-6 the school grade, 0 a JIS level 1 kanji taught in no grade,
// 7 a JIS level 2 kanji or an IBM extension kanji (lead bytes 0xFA-0xFC, which
// have no JIS code), or NotKanji. Past grade 6 the outputs beyond the
// specified reports tell common-use kanji from kanji for names and others.
//
// The folder kanji/: the grade tables, the kanji usage figures and the two
// grade-annotated files, each a scan over bytes that reports to an Echo and
// writes to an output file; the prompts for them are screen/'s.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kanji {

/// The two grade allocations a table follows.
enum class GradeTableKind : unsigned char { Year1989, Year2020 };

/// The kind that "1989" or "2020" names; nullopt for any other name.
std::optional<GradeTableKind> gradeTableKind(std::string_view Name);
/// "1989" or "2020".
std::string_view gradeTableName(GradeTableKind Kind);

/// The kanji of grades 1 to 6 in Shift-JIS, one text per grade, two bytes
/// per kanji, in the order of the grade allocation table of 1989.
extern const std::array<std::string_view, 6> KanjiGradeList;
/// The same for the allocation of 2020, in JIS order, and the last index of
/// each grade's kanji (79, 159, 199, 201, 192, 190).
extern const std::array<std::string_view, 6> KanjiGradeList2020;
extern const std::array<int, 6> GradeListSizes2020;
/// The common-use kanji (常用漢字) that no grade of 2020 teaches and the kanji
/// for names (人名用漢字), those of JIS X 0208, in JIS order.
extern const std::string_view SecondaryKanji;
extern const std::string_view NameKanji;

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
  GradeTableKind Kind = GradeTableKind::Year1989;  // the allocation it was built from
};

/// Sets the grade of every kanji of the 1989 list in a freshly created table.
void buildGradeTable(GradeTable& Table, const std::array<int, 6>& Sizes);
/// Sets the grade of every kanji of the allocation of that kind in a freshly
/// created table.
void buildGradeTable(GradeTable& Table, GradeTableKind Kind);

/// The grade code of every two-byte character, by its lead byte x 256 + its
/// trail byte, so that a scan classifies a character with one lookup: 0-7,
/// NotKanji, or InvalidTrail for a pair that is no character (error 5).
struct PairGrades {
  std::array<signed char, 65536> Grades{};
};

/// Fills the lookup from a built grade table.
void buildPairGrades(PairGrades& Pairs, const GradeTable& Table);
/// The lookup of a built grade table as the scans share it: made the first
/// time a table of these grades is asked for and kept until the program
/// ends, since every kanji scan of every file of a class needs it. Safe to
/// call from several threads.
const PairGrades& sharedPairGrades(const GradeTable& Table);

/// True when every pair of a lead byte below 0x88 is NotKanji, or
/// InvalidTrail when its trail byte is no trail byte: then a scan need look
/// up only the pairs from lead byte 0x88 on (where the kanji begin).
bool lowLeadsHoldNoKanji(const PairGrades& Pairs);

/// Grade code of the first character of a text, or NotKanji; one-byte
/// characters (a lead byte that ends the text among them) are no kanji.
/// Error 5 for an empty text or an invalid trail byte.
int kanjiGrade(const GradeTable& Table, std::string_view Character);

// The classes of the kanji past grade 6, beside the grades 1-6 (as KANJIDIC
// numbers them, its G10 folded into G9).
inline constexpr int SecondaryClass = 8;  // common-use (常用), taught in secondary school
inline constexpr int NameClass = 9;       // for names (人名用)
inline constexpr int OtherClass = 10;     // any other kanji

/// The class of the first character of a text: its grade 1-6 in the table,
/// or for grade codes 0 and 7 SecondaryClass, NameClass or OtherClass by
/// today's lists (so under 1989 a kanji that 2020 added is common-use);
/// NotKanji and error 5 as for kanjiGrade.
int kanjiClass(const GradeTable& Table, std::string_view Character);

/// The class of every two-byte character, by its lead byte x 256 + its trail
/// byte, with NotKanji and InvalidTrail as in PairGrades.
struct PairClasses {
  std::array<signed char, 65536> Classes{};
};

/// Fills the lookup from a built grade table.
void buildPairClasses(PairClasses& Pairs, const GradeTable& Table);

} // namespace kanji
