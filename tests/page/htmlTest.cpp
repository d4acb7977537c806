/*
 * Checks the helpers that make text fit for a page: escaping for markup, encoding for a link and
 * formatting of hundredths.
 */
#include "page/html.h"

#include <gtest/gtest.h>

namespace {

TEST(Escaped, MarkupCharactersBecomeReferences) {
  EXPECT_EQ(page::escaped("<script>alert('x')</script>"),
            "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;");
  // The equals sign and the backquote are replaced as well, which matters where an attribute value
  // is written without quotes.
  EXPECT_EQ(page::escaped("a=\"b\" & `c`"), "a&#61;&quot;b&quot; &amp; &#96;c&#96;");
  EXPECT_EQ(page::escaped("</textarea>"), "&lt;/textarea&gt;");
}

TEST(Escaped, ControlCharactersShowAsSymbolsAndTabStays) {
  EXPECT_EQ(page::escaped("a\x1b[2Jb"), "a\u241b[2Jb");
  // The length is given because the text begins with a NUL, at which a plain C string would end.
  EXPECT_EQ(page::escaped(std::string("\0\t\r\n\x7f", 5)), "\u2400\t\u240d\u240a\u2421");
  EXPECT_EQ(page::escaped("\xc2\x9b"), "\ufffd");  // C1 CSI
}

TEST(Escaped, JapaneseStaysAndBrokenUtf8BecomesReplacement) {
  EXPECT_EQ(page::escaped("漢字と𠮷"), "漢字と𠮷");
  // The literal is split because "b" would otherwise be read as another hexadecimal digit of the
  // escape.
  EXPECT_EQ(page::escaped("a\xff" "b"), "a\ufffd" "b");
  EXPECT_EQ(page::escaped("\xe6\xbc"), "\ufffd\ufffd");          // cut short
  EXPECT_EQ(page::escaped("\xc0\xbc"), "\ufffd\ufffd");          // overlong <
  EXPECT_EQ(page::escaped("\xed\xa0\x80"), "\ufffd\ufffd\ufffd");  // a surrogate
}

TEST(UrlSegment, KeepsUnreservedAndEncodesTheRest) {
  EXPECT_EQ(page::urlSegment("essay-1_a.txt.html"), "essay-1_a.txt.html");
  EXPECT_EQ(page::urlSegment("a b#?/\".html"), "a%20b%23%3F%2F%22.html");
  EXPECT_EQ(page::urlSegment("作文.html"), "%E4%BD%9C%E6%96%87.html");
}

TEST(HundredthsText, CutsAsTheReportsDo) {
  // Trailing zeros go, and so does the point when nothing follows it, while 5 is padded to 0.05.
  EXPECT_EQ(page::hundredthsText(666), "6.66");
  EXPECT_EQ(page::hundredthsText(680), "6.8");
  EXPECT_EQ(page::hundredthsText(700), "7");
  EXPECT_EQ(page::hundredthsText(5), "0.05");
  EXPECT_EQ(page::hundredthsText(0), "0");
}

} // namespace
