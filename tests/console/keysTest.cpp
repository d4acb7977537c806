#include "console/keys.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <vector>

using console::Millis;

namespace {

struct Burst {
  std::string Bytes;  // arriving together
  int At;             // milliseconds
};

// The keys that bursts of bytes give, with expireEscape called at ExpireAt.
std::vector<console::Key> keysOf(const std::vector<Burst>& Bursts, int ExpireAt) {
  console::KeyParser P;
  for (const Burst& B : Bursts)
    for (char Byte : B.Bytes)
      console::feedByte(P, static_cast<unsigned char>(Byte), Millis(B.At));
  console::expireEscape(P, Millis(ExpireAt));
  std::vector<console::Key> Keys;
  while (auto K = console::takeKey(P))
    Keys.push_back(*K);
  return Keys;
}

TEST(KeyParser, SequencesOfTheCommonTerminals) {
  using namespace console;
  struct Case {
    const char* Bytes;
    std::vector<Key> Want;
  };
  const Case Cases[] = {
      {"\x1bOP\x1bOQ\x1bOR\x1bOS", {KeyF1, KeyF2, KeyF3, KeyF4}},              // xterm
      {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", {KeyF1, KeyF2, KeyF3, KeyF4, KeyF5}},  // VT220, rxvt
      {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {KeyF1, KeyF2, KeyF3, KeyF4, KeyF5}},       // Linux console
      {"\x1b[A\x1b[B\x1bOA\x1bOB", {KeyUp, KeyDown, KeyUp, KeyDown}},
      {"\x1b[1;5A\x1b[1;2P\x1b[13;2~", {KeyUp, KeyF1, KeyF3}},  // with modifiers
      {"\x1b[C\x1b[5~\x1b[200~x\x1bOH\x1b[?1;2c", {"x"}},      // unknown sequences are dropped whole
      {"\r\n\x7f\x08\x03\t", {KeyEnter, KeyBackspace, KeyBackspace, KeyBreak, "\t"}},
      {"a\r\nb\n\r\r\n", {"a", KeyEnter, "b", KeyEnter, KeyEnter, KeyEnter}},  // pasted CR LF is one Enter
      {"a\x1b", {"a"}},  // the Esc still waits
      {"\x1bO\r", {KeyEsc, "O", KeyEnter}},  // Esc, O and Enter typed at once
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(K.Bytes)));
    EXPECT_EQ(keysOf({{K.Bytes, 0}}, 10), K.Want);
  }
}

TEST(KeyParser, LoneEscIsToldFromASequenceByTime) {
  using namespace console;
  struct Case {
    std::vector<Burst> Bursts;
    int ExpireAt;
    std::vector<Key> Want;
  };
  const Case Cases[] = {
      {{{"\x1b", 0}}, 49, {}},
      {{{"\x1b", 0}}, 50, {KeyEsc}},
      {{{"\x1b", 0}, {"OP", 30}}, 200, {KeyF1}},           // a sequence split in two
      {{{"\x1b", 0}, {"[A", 60}}, 60, {KeyEsc, "[", "A"}},  // too late to be one
      {{{"\x1bO", 0}}, 50, {KeyEsc, "O"}},
      {{{"\x1b[1", 0}}, 50, {}},  // an unfinished sequence is dropped
      {{{"\x1b" "a", 0}}, 0, {KeyEsc, "a"}},  // Esc followed by a letter
      {{{"\x1b\x1b", 0}}, 50, {KeyEsc, KeyEsc}},
      {{{"\r", 0}, {"\n", 60}}, 60, {KeyEnter, KeyEnter}},  // an LF typed later is an Enter of its own
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(::testing::PrintToString(K.Bursts.front().Bytes) + " expired at " + std::to_string(K.ExpireAt));
    EXPECT_EQ(keysOf(K.Bursts, K.ExpireAt), K.Want);
  }
  KeyParser P;
  EXPECT_EQ(pendingDeadline(P), std::nullopt);
  feedByte(P, 0x1b, Millis(100));
  EXPECT_EQ(pendingDeadline(P), Millis(150));
}

TEST(KeyParser, TypedUtf8BecomesShiftJis) {
  using namespace console;
  EXPECT_EQ(keysOf({{"漢ｶa", 0}}, 0), (std::vector<Key>{testutil::sjis("漢"), testutil::sjis("ｶ"), "a"}));
  // U+00E9 and an emoji have no Shift-JIS form; a broken character is dropped.
  EXPECT_EQ(keysOf({{"\xc3\xa9\xf0\x9f\x98\x80\xe6\xbcz\xbf", 0}}, 0),
            (std::vector<Key>{KeyUnmappable, KeyUnmappable, "z"}));
}

} // namespace
