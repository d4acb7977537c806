/*
 * Checks that utf8Sequence returns the byte length of a well-formed sequence and 0 for a malformed
 * one, and that it reads back in full what appendUtf8 writes.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, ReadsWellFormedSequencesAndRefusesTheRest) {
  struct Case {
    std::string_view Text;
    std::size_t Length;
    char32_t Character;
  };
  const Case Cases[] = {
      {"a", 1, U'a'},           {"\u00e9", 2, U'\u00e9'},      {"漢", 3, U'漢'},
      {"𠮷", 4, U'𠮷'},          {"\xc0\xbc", 0, 0},            // overlong <
      {"\xe0\x80\x80", 0, 0},   {"\xed\xa0\x80", 0, 0},        // overlong, surrogate
      {"\xf4\x90\x80\x80", 0, 0},  {"\x80", 0, 0},            // past U+10FFFF, a stray continuation
      {"\xe6\xbc", 0, 0},       {"\xe6" "a", 0, 0},            // cut short, broken
  };
  for (const Case& C : Cases) {
    char32_t Character = 0;
    EXPECT_EQ(text::utf8Sequence(C.Text, 0, Character), C.Length) << C.Text;
    // Where the length is 0 the decoded character is not checked, so the table's 0 is only a
    // filler.
    if (C.Length) {
      EXPECT_EQ(Character, C.Character) << C.Text;
    }
  }
}

TEST(Utf8, WritesEveryLengthAndReadsItBack) {
  // One character for each length from 1 to 4 bytes, then the highest code point.
  for (char32_t Character : {U'a', U'\u00e9', U'漢', U'𠮷', char32_t(0x10FFFF)}) {
    std::string Out;
    text::appendUtf8(Out, Character);
    char32_t Back = 0;
    EXPECT_EQ(text::utf8Sequence(Out, 0, Back), Out.size());
    EXPECT_EQ(Back, Character);
  }
}

} // namespace
