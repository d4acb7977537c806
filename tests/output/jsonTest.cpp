/*
 * Checks the exact text that the JSON writer and the table formatters produce. Calls on a
 * JsonWriter append to its Text, so nesting follows from the order of begin, key, value and end
 * calls, and each case starts a new writer. The table test formats one Table as aligned text, then
 * gives it new rows for CSV and TSV.
 */
#include "output/json.h"
#include "output/table.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(JsonWriter, NestsEscapesAndWritesNumbersAsNumbers) {
  output::JsonWriter W;
  W.Indent = false;
  output::beginObject(W);
  output::key(W, "file");
  output::value(W, "作文 \"1\"\\\t\n\x01\x7F");
  output::key(W, "counts");
  output::beginArray(W);
  output::value(W, 0);
  // The largest 64-bit unsigned value; passing through a double or a signed type would change it.
  output::value(W, static_cast<std::uint64_t>(18446744073709551615ull));
  output::value(W, -3LL);
  output::endArray(W);
  output::key(W, "empty");
  output::beginArray(W);
  output::endArray(W);
  output::key(W, "nested");
  output::beginObject(W);
  output::key(W, "rate");
  output::value(W, 0.1);
  output::key(W, "bad");
  // JSON has no infinity, so null is expected.
  output::value(W, std::numeric_limits<double>::infinity());
  output::key(W, "yes");
  output::value(W, true);
  output::endObject(W);
  output::endObject(W);
  EXPECT_EQ(W.Text,
            "{\"file\":\"作文 \\\"1\\\"\\\\\\t\\n\\u0001\\u007f\",\"counts\":[0,18446744073709551615,-3],"
            "\"empty\":[],\"nested\":{\"rate\":0.1,\"bad\":null,\"yes\":true}}");
}

TEST(JsonWriter, IndentsMembersAndReplacesBytesThatAreNotUtf8) {
  output::JsonWriter W;
  output::beginArray(W);
  output::beginObject(W);
  output::key(W, "a");
  // One U+FFFD replaces each bad byte, not each sequence: two for the first pair, three for the
  // surrogate.
  output::value(W, "\x82\xA0 \xED\xA0\x80 ok");  // Shift-JIS あ, a UTF-16 surrogate
  output::endObject(W);
  output::endArray(W);
  EXPECT_EQ(W.Text, "[\n  {\n    \"a\": \"\xEF\xBF\xBD\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD ok\"\n  }\n]");
}

TEST(JsonWriter, HundredthsAreExact) {
  struct Case {
    long long Hundredths;
    const char* Want;
  };
  // Trailing zeros go, and the point with them: 680 gives 6.8, 500 gives 5. A zero after the point
  // stays, 5 giving 0.05.
  for (Case C : {Case{666, "6.66"}, Case{680, "6.8"}, Case{500, "5"}, Case{5, "0.05"}, Case{0, "0"},
                 Case{-250, "-2.5"}}) {
    output::JsonWriter W;
    output::hundredthsValue(W, C.Hundredths);
    EXPECT_EQ(W.Text, C.Want);
  }
}

TEST(Table, AlignsByDisplayWidthAndQuotesForSpreadsheets) {
  EXPECT_EQ(output::displayWidth("abc"), 3);
  EXPECT_EQ(output::displayWidth("常体"), 4);
  EXPECT_EQ(output::displayWidth("ｱｲ"), 2);       // half-width katakana
  EXPECT_EQ(output::displayWidth("か\xE3\x82\x99"), 2);  // a combining voicing mark
  EXPECT_EQ(output::displayWidth("𠮷"), 2);

  output::Table T;
  T.Headings = {"ファイル", "文", "文体"};
  T.RightAligned = {false, true, false};
  // The last row has two cells. Its message, 24 columns wide, neither widens the second column,
  // which stays at 2, nor is followed by padding.
  T.Rows = {{"a.txt", "12", "常体"}, {"作文.txt", "3", "混在"}, {"lost.txt", "ファイルが見つかりません"}};
  EXPECT_EQ(output::alignedTable(T),
            "ファイル  文  文体\n"
            "a.txt     12  常体\n"
            "作文.txt   3  混在\n"
            "lost.txt  ファイルが見つかりません\n");

  // CSV quotes cells with a comma, quote or line feed and leaves tab and backslash alone. TSV does
  // the reverse: it escapes tab, line feed and backslash, doubling the last so that a literal \n
  // stays distinct.
  T.Rows = {{"a,b.txt", "say \"hi\"", "x\ny"}, {"a\tb", "c\\d", ""}};
  EXPECT_EQ(output::csvTable(T), "ファイル,文,文体\n\"a,b.txt\",\"say \"\"hi\"\"\",\"x\ny\"\na\tb,c\\d,\n");
  EXPECT_EQ(output::tsvTable(T), "ファイル\t文\t文体\na,b.txt\tsay \"hi\"\tx\\ny\na\\tb\tc\\\\d\t\n");
}

} // namespace
