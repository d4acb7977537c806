#include "kanji/headings.h"

#include "text/encoding.h"
#include "text/sjis.h"

#include <cstring>

namespace kanji {

// A number as the program prints it: its text form and one blank. The
// count is whole, so it is formatted as an integer (as numberText would).
static std::string printed(std::uint64_t Number) {
  std::string Text;
  if (Number < 10000000)
    text::appendNumberText(Text, static_cast<long long>(Number));
  else
    Text = text::numberText(static_cast<double>(Number));
  return Text + " ";
}

std::string pageHeading(std::uint64_t Page) {
  static const std::string Open = text::sjisText("【"), Close = text::sjisText("ﾍﾟｰｼﾞ】");
  return Open + printed(Page) + Close;
}

static const std::string& lineSuffix() {
  static const std::string Suffix = text::sjisText("行目");
  return Suffix;
}

std::string lineHeading(std::uint64_t Line) { return printed(Line) + lineSuffix(); }

std::size_t putLineHeading(char* To, std::uint64_t Line) {
  if (Line >= 10000000) {
    const std::string Heading = lineHeading(Line);
    std::memcpy(To, Heading.data(), Heading.size());
    return Heading.size();
  }
  // " 1234567 行目": the number as numberText gives a whole number below 10^7.
  char Digits[8];
  char* At = Digits + sizeof Digits;
  do {
    *--At = static_cast<char>('0' + Line % 10);
    Line /= 10;
  } while (Line);
  const auto Count = static_cast<std::size_t>(Digits + sizeof Digits - At);
  To[0] = ' ';
  std::memcpy(To + 1, At, Count);
  To[Count + 1] = ' ';
  const std::string& Suffix = lineSuffix();
  std::memcpy(To + Count + 2, Suffix.data(), Suffix.size());
  return Count + 2 + Suffix.size();
}

} // namespace kanji
