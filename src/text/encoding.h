// text/encoding.h: conversion between the program's Shift-JIS texts and the
// host's UTF-8, used only at the edges (terminal, typed keys, host file names,
// printer, command line). The mapping is CP932, iconv's, and only iconv's:
// the program's table of it (cp932Character, utf8Forms) is made by asking
// iconv each code, and a short text goes through iconv itself, which spares
// the making of the table; both give the same bytes.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace text {

/// UTF-8 form of a Shift-JIS text; a byte or pair without a Unicode form
/// becomes U+FFFD, so the result is always valid UTF-8.
std::string sjisToUtf8(std::string_view Sjis);

/// Appends the UTF-8 form of a Shift-JIS text, the same bytes as
/// sjisToUtf8 gives, through the program's own table of CP932 (made once, at
/// the first call): for the many lines of a long report.
void appendUtf8(std::string& Out, std::string_view Sjis);

/// The UTF-8 form of every CP932 code (a byte outside the lead range, or a
/// lead byte x 256 + the byte after it) as the converter gives it: its bytes
/// from the lowest, and their number in the top byte. A code without a
/// character is U+FFFD, as the converter skips it. Made at the first call.
const std::uint32_t* utf8Forms();

/// Shift-JIS form of a UTF-8 text; nullopt when some character has no
/// Shift-JIS form or the text is not valid UTF-8.
std::optional<std::string> utf8ToSjis(std::string_view Utf8);

/// Shift-JIS form of one of the program's own texts, written in UTF-8 in the
/// source; every such text has one.
std::string sjisText(std::string_view Utf8);

} // namespace text
