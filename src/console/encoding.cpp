#include "console/encoding.h"

#include "text/sjis.h"

#include <cerrno>

#include <iconv.h>

namespace console {

// Runs one whole conversion. Skip, when set, replaces an unconvertible
// Shift-JIS character by U+FFFD instead of failing.
static std::optional<std::string> convert(const char* To, const char* From, std::string_view In,
                                          bool Skip) {
  iconv_t Cd = ::iconv_open(To, From);
  if (Cd == reinterpret_cast<iconv_t>(-1))
    return std::nullopt;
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
    if (!Skip) {
      ::iconv_close(Cd);
      return std::nullopt;
    }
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
  ::iconv_close(Cd);
  Out.resize(Done);
  return Out;
}

std::string sjisToUtf8(std::string_view Sjis) {
  return convert("UTF-8", "CP932", Sjis, true).value_or(std::string());
}

std::optional<std::string> utf8ToSjis(std::string_view Utf8) {
  return convert("CP932", "UTF-8", Utf8, false);
}

std::string sjisText(std::string_view Utf8) { return utf8ToSjis(Utf8).value(); }

} // namespace console
