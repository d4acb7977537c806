// page/html.h: the pieces of the HTML page that everything written into it
// goes through: text escaped for element content and attribute values alike,
// and the numbers of the page in one form.
#pragma once
#include <string>
#include <string_view>

namespace page {

/// The character reference of a byte that markup could read as its own
/// (& < > " ' = `), null for any other byte.
constexpr const char* markupReference(unsigned char Byte) {
  switch (Byte) {
  case '&': return "&amp;";
  case '<': return "&lt;";
  case '>': return "&gt;";
  case '"': return "&quot;";
  case '\'': return "&#39;";
  case '=': return "&#61;";
  case '`': return "&#96;";
  default: return nullptr;
  }
}

/// The visible symbol of a control character (C0 or DEL): ␀ ... ␟, ␡.
constexpr char32_t controlPicture(char32_t Code) { return Code == 0x7F ? 0x2421 : 0x2400 + Code; }

/// Appends a UTF-8 text, escaped so that it can stand in element content or
/// in a quoted or unquoted attribute value and never be read as markup: & < >
/// " ' = and ` become character references; control characters (C0, DEL and
/// C1, TAB kept) become their visible symbols (ESC shows as ␛, the C1 ones
/// as �); a byte that is not UTF-8 becomes U+FFFD.
void appendEscaped(std::string& Out, std::string_view Utf8);

/// The escaped form of a text, as appendEscaped gives it.
std::string escaped(std::string_view Utf8);

/// A file name as one relative URL path segment: every byte but the letters,
/// digits and - . _ ~ percent-encoded, so "a b#.html" links to itself.
std::string urlSegment(std::string_view Name);

/// A number given in hundredths, cut as the reports cut it: 666 is "6.66",
/// 680 is "6.8", 700 is "7".
std::string hundredthsText(long long Hundredths);

} // namespace page
