#include "kanji/headings.h"

#include "console/encoding.h"
#include "text/sjis.h"

namespace kanji {

// A number as the program prints it: its text form and one blank.
static std::string printed(std::uint64_t Number) {
  return text::numberText(static_cast<double>(Number)) + " ";
}

std::string pageHeading(std::uint64_t Page) {
  static const std::string Open = console::sjisText("【"), Close = console::sjisText("ﾍﾟｰｼﾞ】");
  return Open + printed(Page) + Close;
}

std::string lineHeading(std::uint64_t Line) {
  static const std::string Suffix = console::sjisText("行目");
  return printed(Line) + Suffix;
}

} // namespace kanji
