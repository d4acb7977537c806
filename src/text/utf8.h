// text/utf8.h: UTF-8, as the edges of the program meet it: one character
// read from a text, one written.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace text {

/// The length of the well-formed UTF-8 sequence at Pos, with its character;
/// 0 when none starts there (a stray or cut continuation, an overlong form,
/// a surrogate, a code past U+10FFFF).
std::size_t utf8Sequence(std::string_view Text, std::size_t Pos, char32_t& Character);

/// Appends the UTF-8 form of a character (U+0000 to U+10FFFF).
void appendUtf8(std::string& Out, char32_t Character);

} // namespace text
