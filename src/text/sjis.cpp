// text/sjis.cpp: the Shift-JIS character model. Scanning never looks at a
// trail byte (a malformed pair is still one character); only the code
// operations insist on a valid one.
#include "text/sjis.h"

#include "text/runTimeError.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstring>

namespace text {

// Serial codes: 0-255 are one-byte characters, 256-11535 the two-byte ones in
// lead-then-trail order, 188 trail bytes per lead byte.
static constexpr int FirstSerial = 256;
static constexpr int LastSerial = 11535;
static constexpr int TrailsPerLead = 188;
static constexpr int LastJisSerial = 9091; // the last character of lead byte 0xEF

static unsigned char byteAt(std::string_view Text, std::size_t Pos) {
  return static_cast<unsigned char>(Text[Pos]);
}

// Bytes taken by the character at Pos: a lead byte takes the next one with it.
// A lead byte that ends the text gives 2 as well, which runs past the end;
// callers decide what that means.
static std::size_t stepAt(std::string_view Text, std::size_t Pos) {
  return isLeadByte(byteAt(Text, Pos)) ? 2 : 1;
}

int charCount(std::string_view Text) {
  int Count = 0;
  std::size_t Pos = 0;
  while (Pos < Text.size()) {
    Pos += stepAt(Text, Pos);
    if (Pos > Text.size())
      break; // a lone lead byte at the end is no character
    ++Count;
  }
  return Count;
}

std::string charSubstring(std::string_view Text, int P, int N) {
  if (P < 1 || N < 0)
    raiseError(5);
  std::size_t Pos = 0;
  for (int Skipped = 0; Skipped < P - 1; ++Skipped) {
    if (Pos >= Text.size())
      return "";
    Pos += stepAt(Text, Pos);
  }
  if (Pos >= Text.size())
    return "";
  std::size_t End = Pos;
  for (int Taken = 0; Taken < N && End < Text.size(); ++Taken)
    End += stepAt(Text, End);
  if (End > Text.size())
    End = Text.size(); // a lone lead byte at the end comes along on its own
  return std::string(Text.substr(Pos, End - Pos));
}

int charFind(std::string_view Haystack, std::string_view Needle) {
  if (Haystack.empty())
    return 0;
  if (Needle.empty())
    return 1;
  int Position = 1;
  for (std::size_t Pos = 0; Pos < Haystack.size(); Pos += stepAt(Haystack, Pos), ++Position) {
    if (Haystack.size() - Pos < Needle.size())
      break;
    if (Haystack.compare(Pos, Needle.size(), Needle) == 0)
      return Position;
  }
  return 0;
}

int charCode(std::string_view Text) {
  if (Text.empty())
    raiseError(5);
  unsigned char Lead = byteAt(Text, 0);
  if (Text.size() == 1 || !isLeadByte(Lead))
    return Lead;
  unsigned char Trail = byteAt(Text, 1);
  if (!isTrailByte(Trail))
    raiseError(5);
  int LeadIndex = Lead <= 0x9F ? Lead - 0x81 : Lead - 0xC1;
  int TrailIndex = Trail <= 0x7E ? Trail - 0x40 : Trail - 0x41;
  return FirstSerial + TrailsPerLead * LeadIndex + TrailIndex;
}

std::string codeChar(int Code) {
  if (Code < 0 || Code > LastSerial)
    raiseError(5);
  if (Code < FirstSerial)
    return std::string(1, static_cast<char>(Code));
  int LeadIndex = (Code - FirstSerial) / TrailsPerLead;
  int TrailIndex = (Code - FirstSerial) % TrailsPerLead;
  int Lead = LeadIndex <= 0x1E ? 0x81 + LeadIndex : 0xC1 + LeadIndex;
  int Trail = TrailIndex <= 0x3E ? 0x40 + TrailIndex : 0x41 + TrailIndex;
  return {static_cast<char>(Lead), static_cast<char>(Trail)};
}

std::string jisCodeText(std::string_view Text) {
  int Code = charCode(Text);
  if (Code < FirstSerial)
    return std::to_string(Code);
  if (Code > LastJisSerial)
    raiseError(5);
  static constexpr char Hex[] = "0123456789ABCDEF";
  const int Jis = jisCode(byteAt(Text, 0), byteAt(Text, 1));
  return {Hex[Jis >> 12], Hex[(Jis >> 8) & 15], Hex[(Jis >> 4) & 15], Hex[Jis & 15]};
}

int jisCodeValue(std::string_view Text) {
  const int Code = charCode(Text);
  if (Code >= FirstSerial && Code <= LastJisSerial)
    return jisCode(byteAt(Text, 0), byteAt(Text, 1));
  return static_cast<int>(textNumber("&H" + jisCodeText(Text)));
}

std::string upperCase(std::string_view Text) {
  std::string Upper(Text);
  for (std::size_t Pos = 0; Pos < Upper.size(); Pos += stepAt(Upper, Pos)) {
    unsigned char Byte = byteAt(Upper, Pos);
    if (Byte >= 'a' && Byte <= 'z') {
      Upper[Pos] = static_cast<char>(Byte - 'a' + 'A');
    } else if (Byte == 0x82 && Pos + 1 < Upper.size()) {
      unsigned char Trail = byteAt(Upper, Pos + 1);
      if (Trail >= 0x81 && Trail <= 0x9A) // full-width ａ-ｚ to Ａ-Ｚ
        Upper[Pos + 1] = static_cast<char>(Trail - 0x21);
    }
  }
  return Upper;
}

std::string repeatChar(int N, int Code) {
  if (N <= 0)
    return "";
  return std::string(static_cast<std::size_t>(N), static_cast<char>(Code));
}

int byteLength(std::string_view Text) { return static_cast<int>(Text.size()); }

std::string leftBytes(std::string_view Text, int N) {
  if (N <= 0)
    return "";
  return std::string(Text.substr(0, static_cast<std::size_t>(N)));
}

std::string rightBytes(std::string_view Text, int N) {
  if (N <= 0)
    return "";
  std::size_t Count = static_cast<std::size_t>(N);
  if (Count >= Text.size())
    return std::string(Text);
  return std::string(Text.substr(Text.size() - Count));
}

std::string midBytes(std::string_view Text, int P, int N) {
  if (P < 1)
    raiseError(5);
  std::size_t Start = static_cast<std::size_t>(P - 1);
  if (Start >= Text.size())
    return "";
  if (N < 0)
    return std::string(Text.substr(Start));
  return std::string(Text.substr(Start, static_cast<std::size_t>(N)));
}

// The significant digits of a magnitude, rounded half up to at most seven,
// trailing zeros dropped, with the place of the point: the value is
// 0.Digits x 10^PointPlace.
struct DecimalDigits {
  char Digits[8];   // '1'-'9' first; not terminated
  int DigitCount;   // 1-7
  int PointPlace;   // digits before the point when positive
};

// Rounds the decimal form, not the binary value: the shortest text that reads
// back as the same double is what the caller meant (6.66 rather than
// 6.6600000000000001421), and it is that text whose eighth digit decides.
static DecimalDigits roundToSevenDigits(double Magnitude) {
  char Buffer[64];
  auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Magnitude,
                              std::chars_format::scientific);
  // The form is d[.ddd]e±xx.
  char Mantissa[32];
  int MantissaCount = 0;
  const char* Cursor = Buffer;
  for (; Cursor < Result.ptr && *Cursor != 'e'; ++Cursor)
    if (*Cursor != '.' && MantissaCount < static_cast<int>(sizeof Mantissa))
      Mantissa[MantissaCount++] = *Cursor;
  int Exponent = 0;
  if (Cursor < Result.ptr) {
    ++Cursor;
    if (*Cursor == '+')
      ++Cursor;
    std::from_chars(Cursor, Result.ptr, Exponent);
  }
  DecimalDigits D{};
  D.PointPlace = Exponent + 1;
  D.DigitCount = MantissaCount < 7 ? MantissaCount : 7;
  std::memcpy(D.Digits, Mantissa, static_cast<std::size_t>(D.DigitCount));
  if (MantissaCount > 7 && Mantissa[7] >= '5') {
    int I = D.DigitCount - 1;
    while (I >= 0 && D.Digits[I] == '9')
      D.Digits[I--] = '0';
    if (I >= 0) {
      ++D.Digits[I];
    } else { // 9999999.5 and the like: a carry out of the first digit
      D.Digits[0] = '1';
      ++D.PointPlace;
    }
  }
  while (D.DigitCount > 1 && D.Digits[D.DigitCount - 1] == '0')
    --D.DigitCount;
  return D;
}

std::string numberText(double Number) {
  std::string Text(1, Number < 0 ? '-' : ' ');
  double Magnitude = Number < 0 ? -Number : Number;
  if (Magnitude == 0)
    return Text + "0";
  if (!(Magnitude <= 1.7976931348623157e308)) // infinity or NaN: no digits to give
    return Text + (Magnitude != Magnitude ? "NaN" : "Inf");

  DecimalDigits D = roundToSevenDigits(Magnitude);
  int BeforePoint = D.PointPlace > 0 ? D.PointPlace : 0;
  int AfterPoint = D.DigitCount - D.PointPlace > 0 ? D.DigitCount - D.PointPlace : 0;
  if (BeforePoint <= 7 && AfterPoint <= 7) {
    if (D.PointPlace <= 0) {
      Text += '.';
      Text.append(static_cast<std::size_t>(-D.PointPlace), '0');
      Text.append(D.Digits, static_cast<std::size_t>(D.DigitCount));
    } else if (D.PointPlace >= D.DigitCount) {
      Text.append(D.Digits, static_cast<std::size_t>(D.DigitCount));
      Text.append(static_cast<std::size_t>(D.PointPlace - D.DigitCount), '0');
    } else {
      Text.append(D.Digits, static_cast<std::size_t>(D.PointPlace));
      Text += '.';
      Text.append(D.Digits + D.PointPlace, static_cast<std::size_t>(D.DigitCount - D.PointPlace));
    }
    return Text;
  }
  Text += D.Digits[0];
  if (D.DigitCount > 1) {
    Text += '.';
    Text.append(D.Digits + 1, static_cast<std::size_t>(D.DigitCount - 1));
  }
  int Exponent = D.PointPlace - 1;
  Text += Exponent < 0 ? "E-" : "E+";
  int ExponentMagnitude = Exponent < 0 ? -Exponent : Exponent;
  if (ExponentMagnitude < 10)
    Text += '0';
  Text += std::to_string(ExponentMagnitude);
  return Text;
}

// "00" to "99", two digits a step for the numbers of the long reports.
static constexpr std::array<char, 200> DigitPairs = [] {
  std::array<char, 200> Pairs{};
  for (int N = 0; N < 100; ++N) {
    Pairs[static_cast<std::size_t>(2 * N)] = static_cast<char>('0' + N / 10);
    Pairs[static_cast<std::size_t>(2 * N + 1)] = static_cast<char>('0' + N % 10);
  }
  return Pairs;
}();

void appendNumberText(std::string& Out, long long Number) {
  if (Number <= -10000000 || Number >= 10000000) {
    Out += numberText(static_cast<double>(Number));
    return;
  }
  // The sign place and the digits, made from the end, go out in one piece.
  char Digits[9];
  char* At = Digits + sizeof Digits;
  auto Magnitude = static_cast<unsigned>(Number < 0 ? -Number : Number);
  for (; Magnitude >= 100; Magnitude /= 100) {
    At -= 2;
    std::memcpy(At, &DigitPairs[2 * (Magnitude % 100)], 2);
  }
  if (Magnitude >= 10) {
    At -= 2;
    std::memcpy(At, &DigitPairs[2 * Magnitude], 2);
  } else {
    *--At = static_cast<char>('0' + Magnitude);
  }
  *--At = Number < 0 ? '-' : ' ';
  Out.append(At, static_cast<std::size_t>(Digits + sizeof Digits - At));
}

static int hexDigitValue(char C) {
  if (C >= '0' && C <= '9')
    return C - '0';
  if (C >= 'A' && C <= 'F')
    return C - 'A' + 10;
  if (C >= 'a' && C <= 'f')
    return C - 'a' + 10;
  return -1;
}

// Reads as far as the text makes a number and ignores the rest, so a menu
// digit followed by anything still gives its digit.
double textNumber(std::string_view Text) {
  std::size_t Pos = 0;
  while (Pos < Text.size() && Text[Pos] == ' ')
    ++Pos;
  if (Text.size() - Pos >= 2 && Text[Pos] == '&' && (Text[Pos + 1] == 'H' || Text[Pos + 1] == 'h')) {
    double Value = 0;
    for (Pos += 2; Pos < Text.size() && hexDigitValue(Text[Pos]) >= 0; ++Pos)
      Value = Value * 16 + hexDigitValue(Text[Pos]);
    return Value;
  }
  bool Negative = false;
  if (Pos < Text.size() && (Text[Pos] == '-' || Text[Pos] == '+'))
    Negative = Text[Pos++] == '-';
  // Digits with at most one point; from_chars reads them without regard to locale.
  std::size_t End = Pos;
  bool SeenPoint = false;
  while (End < Text.size() &&
         ((Text[End] >= '0' && Text[End] <= '9') || (Text[End] == '.' && !SeenPoint))) {
    SeenPoint = SeenPoint || Text[End] == '.';
    ++End;
  }
  double Value = 0;
  std::from_chars(Text.data() + Pos, Text.data() + End, Value, std::chars_format::fixed);
  return Negative ? -Value : Value;
}

} // namespace text
