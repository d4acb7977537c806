/*
 * Pins down the Shift-JIS text functions with tables of inputs and wanted results: counting,
 * cutting and finding by characters, character and JIS codes, upper case, byte operations, and
 * numbers to and from text. Readable fixtures are written in UTF-8 and go through sjis; malformed
 * or single bytes are given in hexadecimal. Positions count from 1 throughout. Arguments that a
 * function refuses raise a run-time error, whose number errorOf turns into a value to compare.
 */
#include "text/sjis.h"

#include "testutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testutil::errorOf;
using testutil::sjis;

TEST(CharCount, TwoByteCharactersCountOnceAndALoneLeadByteNotAtAll) {
  struct Case { std::string Text; int Want; };
  // The literal "\x88\x0A" "a" is in two parts because a hexadecimal escape takes in every hex
  // digit that follows, and the a would become part of it.
  const Case Cases[] = {
      {"", 0},
      {sjis("漢a"), 2},
      {"\x61\x8A\xBF", 2},          // lead byte 0x8A takes 0xBF
      {"\x61\x8A", 1},              // lone lead byte at the end
      {"\x88\x0A" "a", 2},          // a lead byte takes even a line feed
      {sjis("ｱｲ"), 2},              // half-width katakana are one byte each
      {sjis("ソ\\"), 2},             // ソ ends in 0x5C, the same byte as the backslash
  };
  for (const Case& C : Cases) {
    // PrintToString escapes bytes that cannot be printed, so a failure on a malformed text stays
    // readable.
    SCOPED_TRACE(testing::PrintToString(C.Text));
    EXPECT_EQ(text::charCount(C.Text), C.Want);
  }
}

TEST(CharSubstring, CutsByCharacters) {
  struct Case { std::string Text; int P, N; std::string Want; };
  const std::string Kanji = sjis("漢字です");
  // A count that runs past the end is cut short, and a position past the end gives an empty text.
  // A lone lead byte can be taken at its position although charCount does not count it.
  const Case Cases[] = {
      {Kanji, 2, 2, sjis("字で")},
      {Kanji, 3, 99, sjis("です")},
      {Kanji, 5, 1, ""},
      {Kanji, 1, 0, ""},
      {"\x61\x8A", 2, 1, "\x8A"},    // the lone lead byte is taken on its own
      {"\x61\x8A", 3, 1, ""},
      {"\x88\x0D" "a", 1, 1, "\x88\x0D"}, // a malformed pair is still one character
      {sjis("ソa"), 2, 1, "a"},       // the trail byte 0x5C is no boundary
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::PrintToString(C.Text) + " " + std::to_string(C.P) + "," +
                 std::to_string(C.N));
    EXPECT_EQ(text::charSubstring(C.Text, C.P, C.N), C.Want);
  }
}

TEST(CharFind, MatchesOnlyAtCharacterBoundaries) {
  struct Case { std::string Haystack, Needle; int Want; };
  // Want is a position in characters: b is the sixth byte of 漢字ab but its fourth character. 亜亜 is
  // 0x88 0x9F 0x88 0x9F, so the needle 0x9F 0x88 is there as bytes but begins inside a character.
  // An empty needle is found at 1, except in an empty text.
  const Case Cases[] = {
      {sjis("漢字ab"), "b", 4},
      {sjis("漢字ab"), sjis("字a"), 2},
      {sjis("亜亜"), "\x9F\x88", 0},  // the end of one character and the start of the next
      {sjis("ソ"), "\\", 0},          // 0x5C only as a trail byte
      {sjis("ソ\\"), "\\", 2},
      {"abc", "c", 3},
      {"abc", "abcd", 0},
      {"abc", "", 1},
      {"", "", 0},
      {"", "a", 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::PrintToString(C.Haystack) + " / " + testing::PrintToString(C.Needle));
    EXPECT_EQ(text::charFind(C.Haystack, C.Needle), C.Want);
  }
}

TEST(CharCode, SerialCodesOfKnownCharacters) {
  struct Case { std::string Text; int Code; };
  // Two-byte codes follow the 256 one-byte ones, 188 for each lead byte. 亜 is 0x88 0x9F: 7 leads
  // after 0x81 give 1316, and its trail is number 94 from 0x40 once 0x7F is skipped, so 256 + 1316
  // + 94 = 1666. Lead 0xE0 follows 0x9F directly as number 31.
  const Case Cases[] = {
      {"A", 65},
      {"\xFF", 255},
      {"\x88", 0x88},      // a lone lead byte is a one-byte text
      {"\x81\x40", 256},   // first two-byte character
      {"\x81\x7E", 318},
      {"\x81\x80", 319},   // trail bytes skip 0x7F
      {sjis("亜"), 1666},
      {"\xE0\x40", 256 + 188 * 31},
      {"\xFC\xFC", 11535}, // last two-byte character
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::PrintToString(C.Text));
    EXPECT_EQ(text::charCode(C.Text), C.Code);
    // codeChar gives back one character, so the way back is compared only for a one-byte text or
    // one that begins with a lead byte.
    if (C.Text.size() == 1 || text::isLeadByte(static_cast<unsigned char>(C.Text[0]))) {
      EXPECT_EQ(text::codeChar(C.Code), C.Text);
    }
  }
  EXPECT_EQ(text::charCode(sjis("亜a")), 1666) << "only the first character counts";
}

TEST(CharCode, EveryCodeSurvivesTheRoundTrip) {
  // The range is complete: 256 one-byte codes and 60 lead bytes of 188 trails make 11536.
  for (int Code = 0; Code <= 11535; ++Code)
    ASSERT_EQ(text::charCode(text::codeChar(Code)), Code);
}

TEST(JisCode, CodeTextAndValue) {
  struct Case { std::string Text; std::string CodeText; int Value; };
  // A one-byte character has its decimal code as text, and the value reads those digits as
  // hexadecimal: 0xC8 is "200" and then 0x200. A two-byte character has the four hexadecimal
  // digits of its JIS code, so text and value agree.
  const Case Cases[] = {
      {std::string(1, '\0'), "0", 0},
      {"\x0A", "10", 16}, // line feed
      {"\x0C", "12", 18}, // form feed
      {"\x0D", "13", 19}, // carriage return
      {"\x1B", "27", 0x27},
      {" ", "32", 0x32},
      {"\xC8", "200", 0x200},
      {"\xFF", "255", 0x255},
      {sjis("亜"), "3021", 0x3021},
      {sjis("腕"), "4F53", 0x4F53},
      {"\x81\x40", "2121", 0x2121},
      {"\xEF\xFC", "7E7E", 0x7E7E}, // the last character with a JIS code
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::PrintToString(C.Text));
    EXPECT_EQ(text::jisCodeText(C.Text), C.CodeText);
    EXPECT_EQ(text::jisCodeValue(C.Text), C.Value);
  }
}

TEST(TextErrors, InvalidArgumentsRaiseError5) {
  struct Case { const char* Name; std::function<void()> Operation; };
  // The bad trail bytes lie just outside the valid ranges or in the gap at 0x7F. charCode refuses
  // such pairs although charCount and charSubstring take them as one character. 0xFC 0xFC has a
  // character code, but its lead is beyond the last one with a JIS code.
  const Case Cases[] = {
      {"charCode of empty", [] { text::charCode(""); }},
      {"charCode after LF", [] { text::charCode("\x88\x0A"); }},
      {"charCode trail 0x7F", [] { text::charCode("\x88\x7F"); }},
      {"charCode trail 0xFD", [] { text::charCode("\x88\xFD"); }},
      {"charCode trail 0x3F", [] { text::charCode("\x88\x3F"); }},
      {"jisCodeText of empty", [] { text::jisCodeText(""); }},
      {"jisCodeText lead 0xF0", [] { text::jisCodeText("\xF0\x40"); }},
      {"jisCodeText after CR", [] { text::jisCodeText("\x88\x0D"); }},
      {"jisCodeValue lead 0xFC", [] { text::jisCodeValue("\xFC\xFC"); }},
      {"codeChar -1", [] { text::codeChar(-1); }},
      {"codeChar 11536", [] { text::codeChar(11536); }},
      {"charSubstring position 0", [] { text::charSubstring("abc", 0, 1); }},
      {"charSubstring count -1", [] { text::charSubstring("abc", 1, -1); }},
      {"midBytes position 0", [] { text::midBytes("abc", 0, 1); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // errorOf gives 0 when nothing is raised, so a call that is wrongly accepted fails here too.
    EXPECT_EQ(errorOf(C.Operation), 5);
  }
}

TEST(UpperCase, LatinLettersOnlyBothWidths) {
  struct Case { std::string Text, Want; };
  // Full-width ａ is 0x82 0x81 and Ａ is 0x82 0x60, so the trail falls by 0x21, against 0x20 for a
  // one-byte letter. This holds only after lead 0x82: メ is 0x83 0x81 and stays. The trail of д is
  // 0x74, the byte of a plain t, and must not change either.
  const Case Cases[] = {
      {sjis("ａｂcD１"), sjis("ＡＢCD１")},
      {sjis("ｚｙx"), sjis("ＺＹX")},
      {sjis("ｱｲｳﾝ"), sjis("ｱｲｳﾝ")},
      {sjis("Ｂメ"), sjis("Ｂメ")},    // trail bytes 0x61 and 0x81 are no letters here
      {sjis("αд"), sjis("αд")},
      {"a\x82", "A\x82"},               // lone lead byte copied
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testutil::utf8(C.Text));
    EXPECT_EQ(text::upperCase(C.Text), C.Want);
  }
}

TEST(ByteOperations, CountBytesNotCharacters) {
  const std::string Kanji = sjis("漢字");
  EXPECT_EQ(text::byteLength(Kanji), 4);
  // Three bytes of 漢字 end in the first half of 字: byte operations may split a character.
  EXPECT_EQ(text::leftBytes(Kanji, 3), "\x8A\xBF\x8E");
  EXPECT_EQ(text::leftBytes("abc", 9), "abc");
  EXPECT_EQ(text::leftBytes("abc", 0), "");
  EXPECT_EQ(text::rightBytes(Kanji, 1), "\x9A");
  EXPECT_EQ(text::rightBytes("abc", 9), "abc");
  EXPECT_EQ(text::midBytes("abcdef", 2, 3), "bcd");
  EXPECT_EQ(text::midBytes("abcdef", 5, 9), "ef");
  EXPECT_EQ(text::midBytes("abcdef", 3), "cdef");
  // The position just past the end gives an empty text, while position 0 raises error 5.
  EXPECT_EQ(text::midBytes("abc", 4, 1), "");
  EXPECT_EQ(text::repeatChar(3, 0), std::string(3, '\0'));
  EXPECT_EQ(text::repeatChar(0, 32), "");
}

TEST(NumberText, SignPlaceSevenDigitsAndExponentForm) {
  struct Case { double Number; const char* Want; };
  // The first place is a blank or a minus sign, and no zero stands before the point. Seven digits
  // are kept: 12345678 needs eight, so it is rounded to 1.234568E+07. A small number stays plain
  // while seven decimal places hold it, as .0000001 does; 0.01234567 would need eight and takes
  // the exponent form.
  const Case Cases[] = {
      {12, " 12"},
      {0, " 0"},
      {-3, "-3"},
      {0.5, " .5"},
      {-0.25, "-.25"},
      {45.67, " 45.67"},
      {100, " 100"},
      {12345678, " 1.234568E+07"},
      // Report averages are whole hundredths divided by 100.
      {666 / 100.0, " 6.66"},
      {250 / 100.0, " 2.5"},
      {3333 / 100.0, " 33.33"},
      {680 / 100.0, " 6.8"},
      {114 / 100.0, " 1.14"},
      {420 / 100.0, " 4.2"},
      {1 / 100.0, " .01"},
      {9999999, " 9999999"},
      {10000000, " 1E+07"},
      {1234567.5, " 1234568"},  // half up at the seventh digit
      {1234567.4, " 1234567"},
      {9999999.5, " 1E+07"},    // the carry adds a digit before the point
      // The decimal digits decide, not the binary value just below them.
      {1.0000045, " 1.000005"},
      {12345.675, " 12345.68"},
      {0.01234567, " 1.234567E-02"},
      {0.0000001, " .0000001"},
      {0.00000001, " 1E-08"},
      {-12345678, "-1.234568E+07"},
      {1e100, " 1E+100"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Want);
    EXPECT_EQ(text::numberText(C.Number), C.Want);
  }
}

TEST(AppendNumberText, WholeNumbersReadAsNumberTextGivesThem) {
  std::vector<long long> Numbers = {0, 7, -3, 10, 99, 100, 101, 9999999, -9999999, 10000000,
                                    12345678, -12345678, 123456789012};
  // Tripling and adding one (1, 4, 13, 40, 121) reaches every length up to seven digits in a few
  // steps, and each number is tried with both signs.
  for (long long Number = 1; Number < 10000000; Number = Number * 3 + 1) {
    Numbers.push_back(Number);
    Numbers.push_back(-Number);
  }
  for (long long Number = 0; Number < 2000; ++Number) Numbers.push_back(Number);
  for (long long Number : Numbers) {
    // The text begins with "x" to show that the number is added behind what is already there.
    std::string Out = "x";
    text::appendNumberText(Out, Number);
    // All these numbers are far below 2 to the 53rd power, so the change to double is exact.
    EXPECT_EQ(Out, "x" + text::numberText(static_cast<double>(Number))) << Number;
  }
}

TEST(TextNumber, DecimalAndHexadecimal) {
  struct Case { const char* Text; double Want; };
  // Reading stops at the first character that does not fit, without an error: "12x" gives 12, and
  // "x" or a bare "&H" gives 0. The prefix and the hexadecimal digits may be in either case, so
  // "&h4f53" is 20307.
  const Case Cases[] = {
      {"5", 5}, {"0", 0}, {"123", 123}, {"&H3021", 0x3021}, {"&h4f53", 0x4F53},
      {"&H", 0}, {"", 0}, {"x", 0}, {"12x", 12},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(text::textNumber(C.Text), C.Want);
  }
}

} // namespace
