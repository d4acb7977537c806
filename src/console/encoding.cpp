#include "console/encoding.h"

#include "console/textForm.h"
#include "text/sjis.h"

#include <cerrno>

#include <iconv.h>

namespace console {

// Runs one whole conversion, from the converter's initial state. Skip, when
// set, replaces an unconvertible Shift-JIS character by U+FFFD instead of
// failing.
static std::optional<std::string> convert(iconv_t Cd, std::string_view In, bool Skip) {
  if (Cd == reinterpret_cast<iconv_t>(-1))
    return std::nullopt;
  ::iconv(Cd, nullptr, nullptr, nullptr, nullptr);
  std::string Out;
  Out.resize(In.size() * 2 + 16);
  char* InPtr = const_cast<char*>(In.data());
  size_t InLeft = In.size();
  size_t Done = 0;
  while (InLeft > 0) {
    char* OutPtr = Out.data() + Done;
    size_t OutLeft = Out.size() - Done;
    size_t R = ::iconv(Cd, &InPtr, &InLeft, &OutPtr, &OutLeft);
    Done = Out.size() - OutLeft;
    if (R != static_cast<size_t>(-1))
      break;
    if (errno == E2BIG) {
      Out.resize(Out.size() * 2);
      continue;
    }
    if (!Skip)
      return std::nullopt;
    // EILSEQ or EINVAL: drop one character of Shift-JIS (two bytes after a
    // lead byte) and show U+FFFD in its place.
    unsigned char B = static_cast<unsigned char>(*InPtr);
    size_t Length = text::isLeadByte(B) && InLeft >= 2 ? 2 : 1;
    InPtr += Length;
    InLeft -= Length;
    Out.resize(Done);
    Out += "\xEF\xBF\xBD";
    Done = Out.size();
    Out.resize(Done + InLeft * 2 + 16);
  }
  Out.resize(Done);
  return Out;
}

namespace {
// Each direction's converter is opened once and kept: opening one costs far
// more than converting a line with it. A converter holds the state of its
// conversion, so every thread (the summary reads several texts at once) has
// converters of its own.
struct Converter {
  iconv_t Cd;
  Converter(const char* To, const char* From) : Cd(::iconv_open(To, From)) {}
  ~Converter() {
    if (Cd != reinterpret_cast<iconv_t>(-1)) ::iconv_close(Cd);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
};
} // namespace

std::string sjisToUtf8(std::string_view Sjis) {
  static thread_local const Converter ToUtf8("UTF-8", "CP932");
  return convert(ToUtf8.Cd, Sjis, true).value_or(std::string());
}

void appendUtf8(std::string& Out, std::string_view Sjis) {
  auto put = [&Out](char32_t C) {
    if (C < 0x800) {
      Out += static_cast<char>(0xC0 | C >> 6);
    } else {
      if (C < 0x10000) {
        Out += static_cast<char>(0xE0 | C >> 12);
      } else {
        Out += static_cast<char>(0xF0 | C >> 18);
        Out += static_cast<char>(0x80 | (C >> 12 & 0x3F));
      }
      Out += static_cast<char>(0x80 | (C >> 6 & 0x3F));
    }
    Out += static_cast<char>(0x80 | (C & 0x3F));
  };
  for (std::size_t I = 0; I < Sjis.size();) {
    const auto Byte = static_cast<unsigned char>(Sjis[I]);
    if (Byte < 0x80) {  // CP932 keeps ASCII as it is
      Out += static_cast<char>(Byte);
      ++I;
      continue;
    }
    const bool Pair = text::isLeadByte(Byte) && I + 1 < Sjis.size();
    const unsigned Code = Pair ? Byte << 8 | static_cast<unsigned char>(Sjis[I + 1]) : Byte;
    const char32_t C = cp932Character(Code);
    // No character: U+FFFD for the whole pair, as the converter skips it.
    put(C == 0 ? U'\uFFFD' : C);
    I += Pair ? 2 : 1;
  }
}

std::optional<std::string> utf8ToSjis(std::string_view Utf8) {
  static thread_local const Converter ToSjis("CP932", "UTF-8");
  return convert(ToSjis.Cd, Utf8, false);
}

std::string sjisText(std::string_view Utf8) { return utf8ToSjis(Utf8).value(); }

} // namespace console
