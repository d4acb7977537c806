#include "text/encoding.h"

#include "text/textForm.h"
#include "text/sjis.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include <iconv.h>

namespace text {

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
  // The converters are the C library's own: one that cannot be loaded is
  // short of memory (or of files), not a text that cannot be converted.
  Converter(const char* To, const char* From) : Cd(::iconv_open(To, From)) {
    if (Cd == reinterpret_cast<iconv_t>(-1)) throw std::bad_alloc();
  }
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

const std::uint32_t* utf8Forms() {
  static const std::unique_ptr<std::uint32_t[]> Table = [] {
    auto T = std::make_unique<std::uint32_t[]>(0x10000);
    for (unsigned Code = 0; Code < 0x10000; ++Code) {
      char32_t C = cp932Character(Code);
      if (C == 0 || C >= 0x10000) C = U'\uFFFD';  // every character of CP932 is below U+10000
      if (C < 0x80)
        T[Code] = 1u << 24 | C;
      else if (C < 0x800)
        T[Code] = 2u << 24 | (0x80 | (C & 0x3F)) << 8 | (0xC0 | C >> 6);
      else
        T[Code] = 3u << 24 | (0x80 | (C & 0x3F)) << 16 | (0x80 | (C >> 6 & 0x3F)) << 8 | (0xE0 | C >> 12);
    }
    return T;
  }();
  return Table.get();
}

void appendUtf8(std::string& Out, std::string_view Sjis) {
  const std::uint32_t* Forms = utf8Forms();
  // Written through a pointer into room for the longest form (three bytes
  // for each byte, and one that a form's four-byte store may pass over),
  // then cut to what was written.
  const std::size_t Start = Out.size();
  Out.resize(Start + 3 * Sjis.size() + 1);
  char* At = Out.data() + Start;
  const auto* In = reinterpret_cast<const unsigned char*>(Sjis.data());
  const auto* const End = In + Sjis.size();
  while (In != End) {
    const unsigned char Byte = *In;
    if (Byte < 0x80) {
      // CP932 keeps ASCII as it is: up to eight bytes a step, as far as the
      // first byte from 0x80 (the room holds a whole word from here on).
      if (End - In >= 8) {
        std::uint64_t Word;
        std::memcpy(&Word, In, 8);
        const std::uint64_t High = Word & 0x8080808080808080ULL;
        const std::size_t Plain = High ? static_cast<std::size_t>(std::countr_zero(High)) / 8 : 8;
        std::memcpy(At, &Word, 8);
        At += Plain;
        In += Plain;
        continue;
      }
      *At++ = static_cast<char>(Byte);
      ++In;
      continue;
    }
    const bool Pair = text::isLeadByte(Byte) && End - In >= 2;
    const std::uint32_t Form = Forms[Pair ? Byte << 8 | In[1] : Byte];
    std::memcpy(At, &Form, 4);
    At += Form >> 24;
    In += Pair ? 2 : 1;
  }
  Out.resize(static_cast<std::size_t>(At - Out.data()));
}

std::optional<std::string> utf8ToSjis(std::string_view Utf8) {
  static thread_local const Converter ToSjis("CP932", "UTF-8");
  return convert(ToSjis.Cd, Utf8, false);
}

std::string sjisText(std::string_view Utf8) {
  // The program's own texts all have a Shift-JIS form.
  std::optional<std::string> Sjis = utf8ToSjis(Utf8);
  if (!Sjis) throw std::bad_alloc();
  return std::move(*Sjis);
}

} // namespace text
