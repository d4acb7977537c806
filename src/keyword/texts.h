// keyword/texts.h: screen texts that more than one keyword task shows.
#pragma once
#include <string_view>

namespace keyword {

inline constexpr std::string_view KeywordPrompt = "\x8C\x9F\x8D\xF5\x82\xB7\x82\xE9\x8C\xEA\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81\x44"; // 検索する語を入力して下さい．
inline constexpr std::string_view SearchingSuffix = "\x82\xF0\x8C\x9F\x8D\xF5\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\xA1"; // を検索しています｡
inline constexpr std::string_view CountSuffix = "\x8C\xC2\x82\xA0\x82\xE8\x82\xDC\x82\xB5\x82\xBD\x81\x44"; // 個ありました．
inline constexpr std::string_view TitleOpen = "\x81\x75";                  // 「
inline constexpr std::string_view FullWidthBlank = "\x81\x40";             // 　

} // namespace keyword
