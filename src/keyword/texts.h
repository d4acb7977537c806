// keyword/texts.h: texts that both the counts and the example listing use.
#pragma once
#include "text/encoding.h"

#include <string>
#include <string_view>

namespace keyword {

/// "を検索しています｡", shown after the keyword while it is looked for.
inline const std::string& searchingSuffix() {
  static const std::string Text = text::sjisText("を検索しています｡");
  return Text;
}

/// "個ありました．", after a count in a report line.
inline const std::string& countSuffix() {
  static const std::string Text = text::sjisText("個ありました．");
  return Text;
}

/// The full-width blank "　", compared byte by byte.
inline constexpr std::string_view FullWidthBlank = "\x81\x40";

} // namespace keyword
