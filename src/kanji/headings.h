// kanji/headings.h: the page and line headings that the kanji list and the
// scan of the usage-rate report put where the text turns a page (a form
// feed) or a line (a carriage return).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace kanji {

/// "【 N ﾍﾟｰｼﾞ】": the number as the program prints it, with its blank.
std::string pageHeading(std::uint64_t Page);
/// " N 行目".
std::string lineHeading(std::uint64_t Line);
/// The most bytes that putLineHeading puts.
inline constexpr std::size_t MaxLineHeading = 24;
/// Puts lineHeading(Line) at To, for a scan that writes one on every line;
/// returns its length.
std::size_t putLineHeading(char* To, std::uint64_t Line);

} // namespace kanji
