#include "text/encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The table gives what the converter gives, for every byte and every pair,
// alone and before more text: a lone lead byte at the end, pairs that are no
// character and bytes without a character included.
TEST(AppendUtf8, GivesWhatTheConverterGivesForEveryByteAndPair) {
  auto expectSame = [](const std::string& Sjis) {
    std::string Table = "<";
    text::appendUtf8(Table, Sjis);
    ASSERT_EQ(Table, "<" + text::sjisToUtf8(Sjis)) << "bytes " << std::hex
                                                      << static_cast<unsigned>(static_cast<unsigned char>(Sjis[0]));
  };
  for (int Byte = 0; Byte < 256; ++Byte) {
    expectSame(std::string(1, static_cast<char>(Byte)));
    expectSame(std::string(1, static_cast<char>(Byte)) + "a\r\n");
  }
  for (int Lead = 0x80; Lead < 0x100; ++Lead)
    for (int Trail = 0; Trail < 256; ++Trail)
      expectSame(std::string{static_cast<char>(Lead), static_cast<char>(Trail), 'x'});
  // ASCII goes eight bytes a step: every byte at every place of such a step.
  for (int Byte = 0; Byte < 256; ++Byte)
    for (std::size_t Place = 0; Place < 9; ++Place)
      expectSame(std::string(Place, ' ') + static_cast<char>(Byte) + "\x82\xa0" + "1234567 " +
                 static_cast<char>(Byte));
}

} // namespace
