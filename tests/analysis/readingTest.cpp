/*
 * Checks that readChars takes a requested number of one- or two-byte characters, treats Ctrl-Z as
 * the text's end and raises error 62 when the text runs out first.
 */
#include "analysis/reading.h"

#include "console/console.h"
#include "host/files.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using testutil::errorOf;
using testutil::sjis;

struct ReadCharsTest : testing::Test {
  testutil::TempDir Dir;
  std::unique_ptr<console::Console> C = testutil::makeConsole();

  host::InputFile open(std::string_view Bytes) {
    auto Path = Dir.Path / "text.txt";
    testutil::writeFile(Path, Bytes);
    return host::openInput(C->Disk, Path.string());
  }
};

TEST_F(ReadCharsTest, ReadsCharactersUpToCtrlZ) {
  // The literals are split because a hex escape takes every hex digit after it: "\x0Ab" would be
  // one escape, not a line feed and a b.
  host::InputFile File = open(sjis("a漢") + "\x88\x0A" + "b\r\x1A" + "cd");
  EXPECT_EQ(analysis::readChars(File, 1), "a");
  EXPECT_EQ(analysis::readChars(File, 1), sjis("漢"));
  EXPECT_EQ(analysis::readChars(File, 2), "\x88\x0A" "b"); // the pair is not checked
  EXPECT_EQ(analysis::readChars(File, 1), "\r");
  EXPECT_TRUE(host::atEnd(File)) << "the text ends before the Ctrl-Z";
  EXPECT_EQ(errorOf([&] { analysis::readChars(File, 1); }), 62);
}

TEST_F(ReadCharsTest, EndInsideARequestRaisesError62) {
  struct Case { const char* Name; std::string Bytes; int N; };
  // N counts characters, not bytes: "a\x88" holds two bytes but only one whole character, so
  // asking for two must fail.
  const Case Cases[] = {
      {"lead byte last", "a\x88", 2},
      {"lead byte before Ctrl-Z", "a\x88\x1A" "b", 2},
      {"count past the end", "ab", 3},
  };
  for (const Case& Row : Cases) {
    SCOPED_TRACE(Row.Name);
    host::InputFile File = open(Row.Bytes);
    EXPECT_EQ(errorOf([&] { analysis::readChars(File, Row.N); }), 62);
  }
}

} // namespace
