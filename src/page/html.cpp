/*
 * Turns text, file names and figures into strings ready to be written into a page. Escaping walks
 * its input once, copying unchanged stretches whole and replacing only the characters between
 * them. No state is kept between calls.
 */
#include "page/html.h"

#include "text/utf8.h"

namespace page {

static constexpr char32_t Replacement = 0xFFFD;

void appendEscaped(std::string& Out, std::string_view Utf8) {
  std::size_t Plain = 0;  // start of the bytes that go out as they are
  for (std::size_t Pos = 0; Pos < Utf8.size();) {
    const unsigned char Byte = static_cast<unsigned char>(Utf8[Pos]);
    const char* Reference = markupReference(Byte);
    char32_t Code = 0;
    std::size_t Length = 1;
    if (!Reference) {
      // Printable ASCII needs no decoding; Plain stays put, so the byte goes out later with its
      // stretch.
      if (Byte >= 0x20 && Byte < 0x7F) {
        ++Pos;
        continue;
      }
      Length = text::utf8Sequence(Utf8, Pos, Code);
      bool Shown = Length > 0 && Code != 0x7F && !(Code >= 0x80 && Code <= 0x9F) &&
                   (Code >= 0x20 || Code == '\t');
      if (Shown) {
        Pos += Length;
        continue;
      }
      if (Length == 0) {
        // A byte that does not decode is replaced alone, so reading resumes at the very next one.
        Length = 1;
        Code = Replacement;
      } else if (Code < 0x20 || Code == 0x7F) {
        Code = controlPicture(Code);
      } else {
        Code = Replacement;
      }
    }
    // The pending stretch must go out before the replacement to keep the order; it is empty when
    // two replaced characters touch.
    Out.append(Utf8.substr(Plain, Pos - Plain));
    if (Reference)
      Out += Reference;
    else
      text::appendUtf8(Out, Code);
    Pos += Length;
    Plain = Pos;
  }
  Out.append(Utf8.substr(Plain));
}

std::string escaped(std::string_view Utf8) {
  std::string Out;
  appendEscaped(Out, Utf8);
  return Out;
}

std::string urlSegment(std::string_view Name) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string Out;
  for (char C : Name) {
    // Unsigned, since a negative char would index outside Hex below; 0xE3 becomes %E3.
    const unsigned char Byte = static_cast<unsigned char>(C);
    bool Kept = (Byte >= 'a' && Byte <= 'z') || (Byte >= 'A' && Byte <= 'Z') ||
                (Byte >= '0' && Byte <= '9') || Byte == '-' || Byte == '.' || Byte == '_' ||
                Byte == '~';
    if (Kept) {
      Out += C;
    } else {
      Out += '%';
      Out += Hex[Byte >> 4];
      Out += Hex[Byte & 15];
    }
  }
  return Out;
}

std::string hundredthsText(long long Hundredths) {
  std::string Out;
  if (Hundredths < 0) {
    // The sign is written apart because -5 / 100 is 0 and would lose it: -5 gives "-0.05".
    Out += '-';
    Hundredths = -Hundredths;
  }
  Out += std::to_string(Hundredths / 100);
  long long Cents = Hundredths % 100;
  if (Cents != 0) {
    Out += '.';
    // The tens digit is written even when 0, so 605 gives "6.05", not "6.5".
    Out += static_cast<char>('0' + Cents / 10);
    if (Cents % 10 != 0)
      Out += static_cast<char>('0' + Cents % 10);
  }
  return Out;
}

} // namespace page
