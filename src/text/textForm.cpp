// text/textForm.cpp: the detection of a file's form, its conversion into
// the internal form and back. The CP932 mapping is iconv's, asked once per
// code and remembered, so a conversion costs a table lookup per character.
#include "text/textForm.h"

#include "text/encoding.h"
#include "text/instructionSet.h"
#include "text/sjis.h"
#include "text/utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

#include <iconv.h>

#ifdef VERDAX_X86
#include <immintrin.h>
#endif

namespace text {

bool parseEncodingChoice(std::string_view Name, EncodingChoice& Choice) {
  std::string Lower;
  for (char B : Name)
    Lower += B >= 'A' && B <= 'Z' ? static_cast<char>(B - 'A' + 'a') : B;
  if (Lower == "auto")
    Choice = EncodingChoice::Auto;
  else if (Lower == "sjis" || Lower == "shift-jis" || Lower == "shift_jis" || Lower == "cp932")
    Choice = EncodingChoice::ShiftJis;
  else if (Lower == "utf-8" || Lower == "utf8")
    Choice = EncodingChoice::Utf8;
  else
    return false;
  return true;
}

// ---------------------------------------------------------------------------
// The CP932 mapping.

static constexpr char32_t NoCharacter = 0;
static constexpr std::uint16_t Unknown = 0xFFFF;  // not yet asked
static constexpr std::uint16_t NoCode = 0xFFFE;   // no Shift-JIS form

// Converts one character with an open conversion; the output's size, or 0.
static std::size_t convertOne(iconv_t Cd, const char* In, std::size_t InSize, char* Out,
                              std::size_t OutSize) {
  char* InPtr = const_cast<char*>(In);
  char* OutPtr = Out;
  std::size_t InLeft = InSize, OutLeft = OutSize;
  ::iconv(Cd, nullptr, nullptr, nullptr, nullptr);
  if (::iconv(Cd, &InPtr, &InLeft, &OutPtr, &OutLeft) == static_cast<std::size_t>(-1) || InLeft != 0)
    return 0;
  return OutSize - OutLeft;
}

// The Unicode character of every CP932 code, built at the first use.
static const std::array<char32_t, 0x10000>& cp932Characters() {
  static const std::unique_ptr<std::array<char32_t, 0x10000>> Table = [] {
    auto T = std::make_unique<std::array<char32_t, 0x10000>>();
    T->fill(NoCharacter);
    iconv_t Cd = ::iconv_open("UTF-32LE", "CP932");
    if (Cd == reinterpret_cast<iconv_t>(-1))
      return T;
    auto ask = [&](unsigned Code, const char* Bytes, std::size_t Size) {
      unsigned char Out[8];
      if (convertOne(Cd, Bytes, Size, reinterpret_cast<char*>(Out), sizeof Out) == 4)
        (*T)[Code] = Out[0] | Out[1] << 8 | Out[2] << 16 | static_cast<char32_t>(Out[3]) << 24;
    };
    for (unsigned Byte = 0; Byte < 0x100; ++Byte)
      if (!text::isLeadByte(static_cast<unsigned char>(Byte))) {
        const char In = static_cast<char>(Byte);
        ask(Byte, &In, 1);
      }
    for (unsigned Lead = 0x81; Lead <= 0xFC; ++Lead)
      for (unsigned Trail = 0x40; Trail <= 0xFC; ++Trail)
        if (text::isLeadByte(static_cast<unsigned char>(Lead)) && !isForeignCode(Lead, Trail)) {
          const char In[2] = {static_cast<char>(Lead), static_cast<char>(Trail)};
          ask(Lead << 8 | Trail, In, 2);
        }
    ::iconv_close(Cd);
    return T;
  }();
  return *Table;
}

char32_t cp932Character(unsigned Code) { return Code < 0x10000 ? cp932Characters()[Code] : 0; }

// The CP932 code of a character of the Basic Multilingual Plane, or NoCode;
// each character is asked once (the encoder's own choice among duplicates,
// and its one-way mappings such as U+301C to 0x8160, hold so).
namespace {
struct Cp932Codes {
  // One more than there are characters, for the 32-bit loads of the
  // vector decoding, which take the code after each one too.
  std::array<std::uint16_t, 0x10001> ByCharacter;
  iconv_t Cd;
  ~Cp932Codes() {
    if (Cd != reinterpret_cast<iconv_t>(-1)) ::iconv_close(Cd);
  }
};
} // namespace

// The answers fill in as characters are asked, through a converter that
// holds the state of its conversion: each thread has a table of its own
// (the summary reads several texts at once). The table is reached through a
// plain pointer, which costs nothing to reach, unlike the table's owner,
// whose every use goes through the check that it was made.
static Cp932Codes& cp932Codes() {
  static thread_local Cp932Codes* Ready = nullptr;
  if (!Ready) {
    static thread_local const std::unique_ptr<Cp932Codes> Table = [] {
      auto T = std::make_unique<Cp932Codes>();
      T->ByCharacter.fill(Unknown);
      T->Cd = ::iconv_open("CP932", "UTF-32LE");
      return T;
    }();
    Ready = Table.get();
  }
  return *Ready;
}

static std::uint16_t cp932Code(char32_t Character) {
  if (Character >= 0x10000 || (Character >= 0xD800 && Character <= 0xDFFF))
    return NoCode;
  Cp932Codes* const Table = &cp932Codes();
  std::uint16_t& Code = Table->ByCharacter[Character];
  if (Code != Unknown)
    return Code;
  Code = NoCode;
  if (Table->Cd == reinterpret_cast<iconv_t>(-1))
    return Code;
  const unsigned char In[4] = {static_cast<unsigned char>(Character),
                               static_cast<unsigned char>(Character >> 8), 0, 0};
  unsigned char Out[4];
  std::size_t Size = convertOne(Table->Cd, reinterpret_cast<const char*>(In), 4,
                                reinterpret_cast<char*>(Out), sizeof Out);
  if (Size == 1)
    Code = Out[0];
  else if (Size == 2)
    Code = static_cast<std::uint16_t>(Out[0] << 8 | Out[1]);
  return Code;
}

// ---------------------------------------------------------------------------
// Foreign codes.

// The codes of each kind, in the order they are given.
static constexpr unsigned IdeographLeads[] = {0xEB, 0xEC, 0xEF};
static constexpr unsigned OtherLeads[] = {0x85, 0x86};
static constexpr std::size_t TrailsPerLead = 188;  // 0x40-0x7E, 0x80-0xFC

static std::uint16_t nthCode(const unsigned* Leads, std::size_t N) {
  unsigned Lead = Leads[N / TrailsPerLead];
  unsigned Trail = 0x40 + static_cast<unsigned>(N % TrailsPerLead);
  if (Trail >= 0x7F)
    ++Trail;
  return static_cast<std::uint16_t>(Lead << 8 | Trail);
}

// The place of a code among the codes of its kind, or -1.
static long codeIndex(const unsigned* Leads, std::size_t LeadCount, std::uint16_t Code) {
  unsigned Lead = Code >> 8, Trail = Code & 0xFF;
  for (std::size_t I = 0; I < LeadCount; ++I)
    if (Leads[I] == Lead && Trail >= 0x40 && Trail <= 0xFC && Trail != 0x7F)
      return static_cast<long>(I * TrailsPerLead + (Trail < 0x7F ? Trail - 0x40 : Trail - 0x41));
  return -1;
}

// The CJK ideographs: the unified ones with their extensions and the
// compatibility ones.
static bool isIdeograph(char32_t C) {
  return (C >= 0x3400 && C <= 0x4DBF) || (C >= 0x4E00 && C <= 0x9FFF) ||
         (C >= 0xF900 && C <= 0xFAFF) || (C >= 0x20000 && C <= 0x2FA1F) ||
         (C >= 0x30000 && C <= 0x323AF);
}

std::uint16_t foreignCode(ForeignCharacters& Foreign, char32_t Character) {
  if (auto Known = Foreign.Codes.find(Character); Known != Foreign.Codes.end())
    return Known->second;
  bool Ideograph = isIdeograph(Character);
  std::vector<char32_t>& Given = Ideograph ? Foreign.Ideographs : Foreign.Others;
  const unsigned* Leads = Ideograph ? IdeographLeads : OtherLeads;
  std::size_t Room = (Ideograph ? std::size(IdeographLeads) : std::size(OtherLeads)) * TrailsPerLead;
  if (Given.size() + 1 >= Room)
    return nthCode(Leads, Room - 1);  // the row ran out: the last code, for all the rest
  std::uint16_t Code = nthCode(Leads, Given.size());
  Given.push_back(Character);
  Foreign.Codes.emplace(Character, Code);
  return Code;
}

char32_t foreignCharacter(const ForeignCharacters& Foreign, std::uint16_t Code) {
  long I = codeIndex(IdeographLeads, std::size(IdeographLeads), Code);
  if (I >= 0)
    return static_cast<std::size_t>(I) < Foreign.Ideographs.size() ? Foreign.Ideographs[I] : 0;
  I = codeIndex(OtherLeads, std::size(OtherLeads), Code);
  if (I >= 0)
    return static_cast<std::size_t>(I) < Foreign.Others.size() ? Foreign.Others[I] : 0;
  return 0;
}

// ---------------------------------------------------------------------------
// UTF-8 and UTF-16 sequences.

// The length of a UTF-8 sequence by its first byte; 0 for a byte that starts none.
static constexpr std::array<unsigned char, 256> makeSequenceLengths() {
  std::array<unsigned char, 256> Lengths{};
  for (int B = 0; B < 0x80; ++B)
    Lengths[B] = 1;
  for (int B = 0xC2; B <= 0xDF; ++B)
    Lengths[B] = 2;
  for (int B = 0xE0; B <= 0xEF; ++B)
    Lengths[B] = 3;
  for (int B = 0xF0; B <= 0xF4; ++B)
    Lengths[B] = 4;
  return Lengths;
}
static constexpr std::array<unsigned char, 256> SequenceLengths = makeSequenceLengths();

// The character of a whole UTF-8 sequence of Length bytes, or -1 when it is
// malformed (a bad continuation, an overlong form, a surrogate, past U+10FFFF).
static long utf8Character(const unsigned char* S, std::size_t Length) {
  for (std::size_t I = 1; I < Length; ++I)
    if ((S[I] & 0xC0) != 0x80)
      return -1;
  switch (Length) {
  case 2:
    return (S[0] & 0x1F) << 6 | (S[1] & 0x3F);
  case 3: {
    long C = (S[0] & 0x0F) << 12 | (S[1] & 0x3F) << 6 | (S[2] & 0x3F);
    return C < 0x800 || (C >= 0xD800 && C <= 0xDFFF) ? -1 : C;
  }
  case 4: {
    long C = (S[0] & 0x07L) << 18 | (S[1] & 0x3F) << 12 | (S[2] & 0x3F) << 6 | (S[3] & 0x3F);
    return C < 0x10000 || C > 0x10FFFF ? -1 : C;
  }
  default:
    return -1;
  }
}

// utf8Character of a sequence of three bytes (most of a Japanese text),
// inline in the loops that read a text.
static inline long threeByteCharacter(const unsigned char* S) {
  if (((S[1] & 0xC0) ^ 0x80) | ((S[2] & 0xC0) ^ 0x80))
    return -1;
  const long C = (S[0] & 0x0F) << 12 | (S[1] & 0x3F) << 6 | (S[2] & 0x3F);
  return C < 0x800 || (C >= 0xD800 && C <= 0xDFFF) ? -1 : C;
}

// ---------------------------------------------------------------------------
// Runs of plain UTF-8, 16 or 32 bytes at a time.
//
// Most of a UTF-8 text is runs of whole, valid characters with no line end
// in them, which neither pass needs to look at one by one. Each 16 bytes are
// checked at once by three table lookups on the high and low halves of each
// byte and the one before it, and a test that the bytes two and three after
// a lead of three and four bytes are continuations (the lookup check of
// Keiser and Lemire, "Validating UTF-8 in less than one instruction per
// byte"): a bad continuation, a lead without its continuations, an overlong
// form, a surrogate and a character past U+10FFFF each set a bit.

#ifdef VERDAX_X86
namespace {
constexpr unsigned char TooShort = 1 << 0;   // a lead, then no continuation
constexpr unsigned char TooLong = 1 << 1;    // a continuation after ASCII
constexpr unsigned char Overlong3 = 1 << 2;  // E0 80-9F
constexpr unsigned char TooLarge = 1 << 3;   // F4 90-BF, F5-FF
constexpr unsigned char Surrogate = 1 << 4;  // ED A0-BF
constexpr unsigned char Overlong2 = 1 << 5;  // C0, C1
constexpr unsigned char TooLarge1000 = 1 << 6;
constexpr unsigned char Overlong4 = 1 << 6;  // F0 80-8F
constexpr unsigned char TwoConts = 1 << 7;   // a continuation after a continuation
constexpr unsigned char Carry = TooShort | TooLong | TwoConts;
constexpr unsigned char Large = TooLarge | TooLarge1000;

alignas(16) constexpr unsigned char FirstHigh[16] = {
    TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong,
    TwoConts, TwoConts, TwoConts, TwoConts,
    TooShort | Overlong2, TooShort, TooShort | Overlong3 | Surrogate,
    TooShort | TooLarge | TooLarge1000 | Overlong4};
alignas(16) constexpr unsigned char FirstLow[16] = {
    Carry | Overlong3 | Overlong2 | Overlong4, Carry | Overlong2, Carry, Carry,
    Carry | TooLarge, Carry | Large, Carry | Large, Carry | Large,
    Carry | Large, Carry | Large, Carry | Large, Carry | Large,
    Carry | Large, Carry | Large | Surrogate, Carry | Large, Carry | Large};
alignas(16) constexpr unsigned char SecondHigh[16] = {
    TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort,
    TooLong | Overlong2 | TwoConts | Overlong3 | TooLarge1000 | Overlong4,
    TooLong | Overlong2 | TwoConts | Overlong3 | TooLarge,
    TooLong | Overlong2 | TwoConts | Surrogate | TooLarge,
    TooLong | Overlong2 | TwoConts | Surrogate | TooLarge,
    TooShort, TooShort, TooShort, TooShort};
} // namespace

__attribute__((target("ssse3"))) static std::size_t plainUtf8Ssse3(const unsigned char* Bytes,
                                                                   std::size_t Size, bool& High) {
  const __m128i Nibble = _mm_set1_epi8(0x0F);
  const __m128i FirstHighTable = _mm_load_si128(reinterpret_cast<const __m128i*>(FirstHigh));
  const __m128i FirstLowTable = _mm_load_si128(reinterpret_cast<const __m128i*>(FirstLow));
  const __m128i SecondHighTable = _mm_load_si128(reinterpret_cast<const __m128i*>(SecondHigh));
  __m128i Previous = _mm_setzero_si128();  // as if ASCII came before
  __m128i Highs = _mm_setzero_si128();
  std::size_t I = 0;
  for (; I + 16 <= Size; I += 16) {
    const __m128i In = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Bytes + I));
    const __m128i Stops = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(In, _mm_set1_epi8(0x0A)), _mm_cmpeq_epi8(In, _mm_set1_epi8(0x0D))),
        _mm_cmpeq_epi8(In, _mm_set1_epi8(0x1A)));
    const __m128i Before1 = _mm_alignr_epi8(In, Previous, 15);
    const __m128i Before2 = _mm_alignr_epi8(In, Previous, 14);
    const __m128i Before3 = _mm_alignr_epi8(In, Previous, 13);
    const __m128i Special = _mm_and_si128(
        _mm_and_si128(_mm_shuffle_epi8(FirstHighTable, _mm_and_si128(_mm_srli_epi16(Before1, 4), Nibble)),
                      _mm_shuffle_epi8(FirstLowTable, _mm_and_si128(Before1, Nibble))),
        _mm_shuffle_epi8(SecondHighTable, _mm_and_si128(_mm_srli_epi16(In, 4), Nibble)));
    const __m128i ThirdOrFourth = _mm_and_si128(
        _mm_or_si128(_mm_subs_epu8(Before2, _mm_set1_epi8(static_cast<char>(0xE0 - 0x80))),
                     _mm_subs_epu8(Before3, _mm_set1_epi8(static_cast<char>(0xF0 - 0x80)))),
        _mm_set1_epi8(static_cast<char>(0x80)));
    const __m128i Fault = _mm_xor_si128(ThirdOrFourth, Special);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(Fault, _mm_setzero_si128())) != 0xFFFF)
      break;
    if (const unsigned StopBits = static_cast<unsigned>(_mm_movemask_epi8(Stops))) {
      // Valid throughout: the run ends at the first line end or Ctrl-Z.
      const unsigned Before = static_cast<unsigned>(__builtin_ctz(StopBits));
      High = _mm_movemask_epi8(Highs) != 0 ||
             (static_cast<unsigned>(_mm_movemask_epi8(In)) & ((1u << Before) - 1)) != 0;
      return I + Before;
    }
    Highs = _mm_or_si128(Highs, In);
    Previous = In;
  }
  High = _mm_movemask_epi8(Highs) != 0;
  return I;
}

// The faults of 32 bytes of UTF-8, In, that follow Previous: a byte not 0
// where one is.
__attribute__((target("avx2"), always_inline)) static inline __m256i utf8FaultsAvx2(const __m256i Previous,
                                                                                  const __m256i In) {
  const __m256i Nibble = _mm256_set1_epi8(0x0F);
  const __m256i FirstHighTable =
      _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(FirstHigh)));
  const __m256i FirstLowTable =
      _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(FirstLow)));
  const __m256i SecondHighTable =
      _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(SecondHigh)));
  // The last half of Previous and the first of In, for the bytes before each byte.
  const __m256i Across = _mm256_permute2x128_si256(Previous, In, 0x21);
  const __m256i Before1 = _mm256_alignr_epi8(In, Across, 15);
  const __m256i Before2 = _mm256_alignr_epi8(In, Across, 14);
  const __m256i Before3 = _mm256_alignr_epi8(In, Across, 13);
  const __m256i Special = _mm256_and_si256(
      _mm256_and_si256(
          _mm256_shuffle_epi8(FirstHighTable, _mm256_and_si256(_mm256_srli_epi16(Before1, 4), Nibble)),
          _mm256_shuffle_epi8(FirstLowTable, _mm256_and_si256(Before1, Nibble))),
      _mm256_shuffle_epi8(SecondHighTable, _mm256_and_si256(_mm256_srli_epi16(In, 4), Nibble)));
  const __m256i ThirdOrFourth = _mm256_and_si256(
      _mm256_or_si256(_mm256_subs_epu8(Before2, _mm256_set1_epi8(static_cast<char>(0xE0 - 0x80))),
                      _mm256_subs_epu8(Before3, _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80)))),
      _mm256_set1_epi8(static_cast<char>(0x80)));
  return _mm256_xor_si256(ThirdOrFourth, Special);
}

// The same 32 bytes at a time.
__attribute__((target("avx2"))) static std::size_t plainUtf8Avx2(const unsigned char* Bytes,
                                                                 std::size_t Size, bool& High) {
  __m256i Previous = _mm256_setzero_si256();
  __m256i Highs = _mm256_setzero_si256();
  std::size_t I = 0;
  for (; I + 32 <= Size; I += 32) {
    const __m256i In = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Bytes + I));
    const __m256i Stops = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi8(In, _mm256_set1_epi8(0x0A)),
                        _mm256_cmpeq_epi8(In, _mm256_set1_epi8(0x0D))),
        _mm256_cmpeq_epi8(In, _mm256_set1_epi8(0x1A)));
    const __m256i Fault = utf8FaultsAvx2(Previous, In);
    if (!_mm256_testz_si256(Fault, Fault))
      break;
    if (const unsigned StopBits = static_cast<unsigned>(_mm256_movemask_epi8(Stops))) {
      const unsigned Before = static_cast<unsigned>(__builtin_ctz(StopBits));
      High = _mm256_movemask_epi8(Highs) != 0 ||
             (static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(In))) &
              ((std::uint64_t{1} << Before) - 1)) != 0;
      return I + Before;
    }
    Highs = _mm256_or_si256(Highs, In);
    Previous = In;
  }
  High = _mm256_movemask_epi8(Highs) != 0;
  return I;
}

// The first pass over a text that is UTF-8 throughout: whole blocks of the
// file checked as one, 32 bytes at a time, with no stop at line ends (the
// pass needs only to know whether there is any fault, CR, LF or Ctrl-Z, and
// any byte of 0x80 or more). The bytes are checked as if ASCII came before
// and after them.
namespace {
struct WholeCheck {
  __m256i Previous, Faults, Highs, Crs, Lfs, Ends;
};
} // namespace

// 32 bytes of the check.
__attribute__((target("avx2"), always_inline)) static inline void checkWhole(WholeCheck& Check,
                                                                              const __m256i In) {
  Check.Faults = _mm256_or_si256(Check.Faults, utf8FaultsAvx2(Check.Previous, In));
  Check.Highs = _mm256_or_si256(Check.Highs, In);
  Check.Crs = _mm256_or_si256(Check.Crs, _mm256_cmpeq_epi8(In, _mm256_set1_epi8(0x0D)));
  Check.Lfs = _mm256_or_si256(Check.Lfs, _mm256_cmpeq_epi8(In, _mm256_set1_epi8(0x0A)));
  Check.Ends = _mm256_or_si256(Check.Ends, _mm256_cmpeq_epi8(In, _mm256_set1_epi8(0x1A)));
  Check.Previous = In;
}

__attribute__((target("avx2"))) static bool wholeUtf8Avx2(const unsigned char* Bytes,
                                                          std::size_t Size, unsigned& Found) {
  const __m256i Zero = _mm256_setzero_si256();
  WholeCheck Check{Zero, Zero, Zero, Zero, Zero, Zero};
  std::size_t I = 0;
  for (; I + 32 <= Size; I += 32)
    checkWhole(Check, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Bytes + I)));
  // The rest, and the end of the last bytes, against zeros (ASCII).
  alignas(32) unsigned char Rest[32] = {};
  std::memcpy(Rest, Bytes + I, Size - I);
  checkWhole(Check, _mm256_load_si256(reinterpret_cast<const __m256i*>(Rest)));
  if (!_mm256_testz_si256(Check.Faults, Check.Faults) || !_mm256_testz_si256(Check.Ends, Check.Ends))
    return false;
  Found = 0;
  if (!_mm256_testz_si256(Check.Crs, Check.Crs))
    Found |= FoundCr;
  if (!_mm256_testz_si256(Check.Lfs, Check.Lfs))
    Found |= FoundLf;
  if (_mm256_movemask_epi8(Check.Highs) != 0)
    Found |= FoundHigh;
  return true;
}

// The decoding of runs of three-byte characters (the kana and kanji of a
// Japanese text), eight at a time: the bytes of each character gathered
// into a lane of 32 bits and checked for the shape of a three-byte
// sequence (a lead 0xE0-0xEF, two continuations), the character made and
// checked (no overlong form, no surrogate), and its CP932 code looked up in
// Codes. The groups are taken while every character of a group has a code
// of two bytes in the table; how many bytes of In were taken is returned,
// their internal form written at Out.
__attribute__((target("avx2"))) static std::size_t threeByteGroupsAvx2(const std::uint16_t* Codes,
                                                                       const unsigned char* In,
                                                                       std::size_t Size,
                                                                       unsigned char*& Out) {
  // Lane k: the bytes of character k, last first, as b2 | b1 << 8 | b0 << 16.
  // The first four characters are bytes 0-11 of the low half, the others
  // bytes 0-11 of the high half, loaded from In + 12.
  const __m256i Spread = _mm256_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1,
                                          2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
  // Each code's lead and trail byte, in order, in the low 8 bytes of each half.
  const __m256i Swap = _mm256_setr_epi8(1, 0, 5, 4, 9, 8, 13, 12, -1, -1, -1, -1, -1, -1, -1, -1,
                                        1, 0, 5, 4, 9, 8, 13, 12, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m256i ShapeMask = _mm256_set1_epi32(0x00F0C0C0), Shape = _mm256_set1_epi32(0x00E08080);
  const __m256i Low16 = _mm256_set1_epi32(0xFFFF);
  std::size_t I = 0;
  for (; I + 28 <= Size; I += 24) {
    const __m256i Raw =
        _mm256_set_m128i(_mm_loadu_si128(reinterpret_cast<const __m128i*>(In + I + 12)),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(In + I)));
    const __m256i Bytes = _mm256_shuffle_epi8(Raw, Spread);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(Bytes, ShapeMask), Shape)) != -1)
      break;
    const __m256i C = _mm256_or_si256(
        _mm256_or_si256(_mm256_and_si256(Bytes, _mm256_set1_epi32(0x3F)),
                        _mm256_and_si256(_mm256_srli_epi32(Bytes, 2), _mm256_set1_epi32(0xFC0))),
        _mm256_and_si256(_mm256_srli_epi32(Bytes, 4), _mm256_set1_epi32(0xF000)));
    const __m256i Code =
        _mm256_and_si256(_mm256_i32gather_epi32(reinterpret_cast<const int*>(Codes), C, 2), Low16);
    const __m256i Bad = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(0x800), C),
                        _mm256_cmpeq_epi32(_mm256_and_si256(C, _mm256_set1_epi32(0xF800)),
                                           _mm256_set1_epi32(0xD800))),
        _mm256_or_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(0x100), Code),
                        _mm256_cmpgt_epi32(Code, _mm256_set1_epi32(NoCode - 1))));
    if (!_mm256_testz_si256(Bad, Bad))
      break;  // an overlong form, a surrogate, or a code not of two bytes
    const __m256i Pairs = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(Code, Swap), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out), _mm256_castsi256_si128(Pairs));
    Out += 16;
  }
  return I;
}

// How many bytes at the end of a block start a character that the next
// block completes: 0 to 3.
static std::size_t cutCharacter(const unsigned char* Bytes, std::size_t Size) {
  for (std::size_t Back = 1; Back <= 3 && Back <= Size; ++Back) {
    const unsigned char B = Bytes[Size - Back];
    if ((B & 0xC0) != 0x80)
      return SequenceLengths[B] > Back ? Back : 0;
  }
  return 0;
}

#endif

// Which of them the instruction set in use takes: 2 the one of 32 bytes, 1
// of 16, 0 none.
static int vectorKind() {
  const InstructionSet Level = activeInstructionSet();
  return Level == InstructionSet::Avx2 ? 2 : Level >= InstructionSet::Ssse3 ? 1 : 0;
}

bool checkWholeUtf8(const unsigned char* Bytes, std::size_t Size, unsigned& Found) {
#ifdef VERDAX_X86
  if (vectorKind() == 2)
    return wholeUtf8Avx2(Bytes, Size, Found);
#endif
  (void)Bytes;
  (void)Size;
  (void)Found;
  return false;
}

// The bytes that end a run of plain UTF-8: the line ends and the Ctrl-Z.
static bool endsRun(unsigned char B) { return B == 0x0A || B == 0x0D || B == 0x1A; }

// The length of the longest start of Bytes that is whole characters of valid
// UTF-8 with no LF, CR or Ctrl-Z among them: up to the first of those, or a
// multiple of 16 or 32 bytes less a character cut at its end. High tells
// whether it holds a byte of 0x80 or more. 0 where the processor has no
// vector instructions for it.
static std::size_t plainUtf8Run(const unsigned char* Bytes, std::size_t Size, bool& High) {
  High = false;
#ifdef VERDAX_X86
  std::size_t Run = vectorKind() == 2 ? plainUtf8Avx2(Bytes, Size, High)
                    : vectorKind() == 1 ? plainUtf8Ssse3(Bytes, Size, High)
                                      : 0;
  // The last bytes were checked against those before them only: a
  // character they cut off, or a byte that starts none (which only the
  // byte after it shows), is left to the next look.
  for (std::size_t Back = 1; Back <= 3 && Back <= Run; ++Back) {
    const unsigned char B = Bytes[Run - Back];
    if ((B & 0xC0) == 0x80)
      continue;
    if (SequenceLengths[B] > Back || SequenceLengths[B] == 0)
      Run -= Back;
    break;
  }
  return Run;
#else
  (void)Bytes;
  (void)Size;
  return 0;
#endif
}

static unsigned unitAt(TextEncoding Encoding, const unsigned char* S) {
  return Encoding == TextEncoding::Utf16Le ? S[0] | S[1] << 8 : S[0] << 8 | S[1];
}

// ---------------------------------------------------------------------------
// The first pass.

// Notes one character of the text for the scan: its line ends and the end.
static void noteCharacter(FormScan& Scan, char32_t C) {
  if (C == 0x0D) {
    Scan.HasCr = true;
    ++Scan.Line;
    Scan.AfterCr = true;
    return;
  }
  if (C == 0x0A) {
    Scan.HasLf = true;
    if (!Scan.AfterCr)
      ++Scan.Line;
  }
  if (C == 0x1A)
    Scan.Ended = true;
  Scan.AfterCr = false;
}

static void noteFault(FormScan& Scan) {
  if (Scan.Valid)
    Scan.BadLine = Scan.Line;
  Scan.Valid = false;
}

// Whether the scan still has something to learn.
static bool wantsMore(const FormScan& Scan) {
  if (Scan.Ended)
    return false;
  return !(Scan.HasCr && (!Scan.Valid || Scan.Choice == EncodingChoice::ShiftJis));
}

// Bytes that a UTF-8 check can pass over without a look: ASCII but for the
// line ends and the Ctrl-Z.
static constexpr std::array<bool, 256> makePlainBytes() {
  std::array<bool, 256> Plain{};
  for (int B = 0; B < 0x80; ++B)
    Plain[B] = B != 0x0A && B != 0x0D && B != 0x1A;
  return Plain;
}
static constexpr std::array<bool, 256> PlainBytes = makePlainBytes();

// Scans bytes that are not being checked as UTF-8 any more: only the CR and
// the Ctrl-Z matter.
static void scanPlainBytes(FormScan& Scan, const unsigned char* Bytes, std::size_t Size) {
  const void* Cr = std::memchr(Bytes, 0x0D, Size);
  const void* End = std::memchr(Bytes, 0x1A, Size);
  if (End && (!Cr || End < Cr)) {
    Scan.Ended = true;
    Cr = nullptr;
  }
  if (Cr)
    Scan.HasCr = true;
  if (End)
    Scan.Ended = true;
  if (!Scan.HasLf)
    Scan.HasLf = std::memchr(Bytes, 0x0A, End ? static_cast<const unsigned char*>(End) - Bytes : Size);
}

static void scanUtf8(FormScan& Scan, const unsigned char* Bytes, std::size_t Size) {
  std::size_t I = 0;
  if (Scan.PendingLength > 0) {
    // Complete the sequence cut by the last block.
    std::size_t Want = SequenceLengths[Scan.Pending[0]];
    while (Scan.PendingLength < Want && I < Size && (Bytes[I] & 0xC0) == 0x80)
      Scan.Pending[Scan.PendingLength++] = Bytes[I++];
    if (Scan.PendingLength < Want && I == Size)
      return;
    if (Scan.PendingLength < Want || utf8Character(Scan.Pending, Want) < 0)
      noteFault(Scan);
    Scan.AfterCr = false;
    Scan.PendingLength = 0;
  }
#ifdef VERDAX_X86
  if (Scan.Quick && vectorKind() == 2 && Scan.Valid) {
    // The block at once, but for a character that the next block completes;
    // a block with a fault or a Ctrl-Z is scanned again below.
    const std::size_t Cut = cutCharacter(Bytes + I, Size - I);
    unsigned Found = 0;
    if (wholeUtf8Avx2(Bytes + I, Size - I - Cut, Found)) {
      Scan.HasCr = Scan.HasCr || (Found & FoundCr) != 0;
      Scan.HasLf = Scan.HasLf || (Found & FoundLf) != 0;
      Scan.HighByte = Scan.HighByte || (Found & FoundHigh) != 0 || Cut > 0;
      Scan.LinesUnknown = true;
      std::memcpy(Scan.Pending, Bytes + Size - Cut, Cut);
      Scan.PendingLength = Cut;
      return;
    }
  }
#endif
  std::size_t NextRun = I;  // where a run of plain UTF-8 is looked for next
  while (I < Size) {
    if (!Scan.Valid) {
      scanPlainBytes(Scan, Bytes + I, Size - I);
      return;
    }
    if (I >= NextRun) {
      bool High;
      const std::size_t Run = plainUtf8Run(Bytes + I, Size - I, High);
      Scan.HighByte = Scan.HighByte || High;
      if (Run > 0)
        Scan.AfterCr = false;
      I += Run;
      if (I == Size)
        break;
      // After a line end (a CR LF too), the next run starts right behind
      // it; after a fault, or where line ends follow each other, 32 bytes on.
      NextRun = I + (Run > 0 && endsRun(Bytes[I]) ? 2 : 32);
    }
    unsigned char B = Bytes[I];
    if (PlainBytes[B]) {
      ++I;
      while (I < Size && PlainBytes[Bytes[I]])
        ++I;
      Scan.AfterCr = false;
      continue;
    }
    if (B < 0x80) {
      noteCharacter(Scan, B);
      ++I;
      if (Scan.Ended)
        return;
      continue;
    }
    Scan.HighByte = true;
    if ((B & 0xF0) == 0xE0) {
      // A run of whole three-byte characters, most of a Japanese text, in
      // one tight loop; what ends the run is looked at below.
      const std::size_t Start = I;
      while (I + 3 <= Size) {
        const unsigned char B0 = Bytes[I], B1 = Bytes[I + 1], B2 = Bytes[I + 2];
        if ((B0 & 0xF0) != 0xE0 || (B1 & 0xC0) != 0x80 || (B2 & 0xC0) != 0x80 ||
            (B0 == 0xE0 && B1 < 0xA0) || (B0 == 0xED && B1 >= 0xA0))
          break;
        I += 3;
      }
      if (I > Start) {
        Scan.AfterCr = false;
        continue;
      }
    }
    std::size_t Length = SequenceLengths[B];
    if (Length == 0) {
      noteFault(Scan);
      continue;
    }
    if (I + Length > Size) {
      // The rest of a cut sequence comes with the next block.
      bool Continuations = true;
      for (std::size_t K = I + 1; K < Size; ++K)
        Continuations = Continuations && (Bytes[K] & 0xC0) == 0x80;
      if (!Continuations) {
        noteFault(Scan);
        continue;
      }
      std::memcpy(Scan.Pending, Bytes + I, Size - I);
      Scan.PendingLength = Size - I;
      return;
    }
    if ((Length == 3 ? threeByteCharacter(Bytes + I) : utf8Character(Bytes + I, Length)) < 0) {
      noteFault(Scan);
      continue;
    }
    Scan.AfterCr = false;
    I += Length;
  }
}

static void scanUtf16(FormScan& Scan, const unsigned char* Bytes, std::size_t Size) {
  std::size_t I = 0;
  auto takeUnit = [&](unsigned& Unit) {
    unsigned char Two[2];
    std::size_t Have = 0;
    if (Scan.PendingLength == 1) {
      Two[Have++] = Scan.Pending[0];
    }
    while (Have < 2 && I < Size)
      Two[Have++] = Bytes[I++];
    if (Have < 2) {
      Scan.Pending[0] = Two[0];
      Scan.PendingLength = Have;
      return false;
    }
    Scan.PendingLength = 0;
    Unit = unitAt(Scan.Marked, Two);
    return true;
  };
  unsigned Unit;
  while (!Scan.Ended && takeUnit(Unit)) {
    if (Scan.Pending[3] != 0) {  // a high surrogate waits for its low one
      Scan.Pending[3] = 0;
      if (Unit < 0xDC00 || Unit > 0xDFFF)
        noteFault(Scan);
      else {
        Scan.AfterCr = false;
        continue;
      }
    }
    if (Unit >= 0xD800 && Unit <= 0xDBFF) {
      Scan.Pending[3] = 1;
      continue;
    }
    if (Unit >= 0xDC00 && Unit <= 0xDFFF) {
      noteFault(Scan);
      continue;
    }
    noteCharacter(Scan, Unit);
  }
}

bool scanForm(FormScan& Scan, const unsigned char* Bytes, std::size_t Size) {
  if (!Scan.Started) {
    Scan.Started = true;
    auto startsWith = [&](std::string_view Mark) {
      return Size >= Mark.size() && std::memcmp(Bytes, Mark.data(), Mark.size()) == 0;
    };
    if (Scan.Choice != EncodingChoice::ShiftJis && startsWith("\xEF\xBB\xBF")) {
      Scan.Marked = TextEncoding::Utf8;
      Scan.MarkBytes = 3;
    } else if (Scan.Choice == EncodingChoice::Auto && startsWith("\xFF\xFE")) {
      Scan.Marked = TextEncoding::Utf16Le;
      Scan.MarkBytes = 2;
    } else if (Scan.Choice == EncodingChoice::Auto && startsWith("\xFE\xFF")) {
      Scan.Marked = TextEncoding::Utf16Be;
      Scan.MarkBytes = 2;
    }
    Bytes += Scan.MarkBytes;
    Size -= Scan.MarkBytes;
  }
  if (!wantsMore(Scan))
    return false;
  if (Scan.Marked == TextEncoding::Utf16Le || Scan.Marked == TextEncoding::Utf16Be)
    scanUtf16(Scan, Bytes, Size);
  else if (Scan.Choice == EncodingChoice::ShiftJis)
    scanPlainBytes(Scan, Bytes, Size);
  else
    scanUtf8(Scan, Bytes, Size);
  return wantsMore(Scan);
}

void finishScan(FormScan& Scan) {
  // Pending[3] is the high surrogate's flag of UTF-16; in UTF-8 it holds the
  // last byte of a four-byte sequence that was cut between blocks.
  const bool Utf16 = Scan.Marked == TextEncoding::Utf16Le || Scan.Marked == TextEncoding::Utf16Be;
  if (!Scan.Ended && (Scan.PendingLength > 0 || (Utf16 && Scan.Pending[3] != 0)))
    noteFault(Scan);  // the text ends inside a character
}

TextForm scannedForm(const FormScan& Scan, std::uint64_t& BadLine) {
  TextForm Form;
  Form.MarkBytes = Scan.MarkBytes;
  if (Scan.MarkBytes > 0)
    Form.Encoding = Scan.Marked;
  else if (Scan.Choice == EncodingChoice::Utf8)
    Form.Encoding = TextEncoding::Utf8;
  else if (Scan.Choice == EncodingChoice::Auto && Scan.Valid && Scan.HighByte)
    Form.Encoding = TextEncoding::Utf8;
  Form.LfLines = !Scan.HasCr && Scan.HasLf;
  BadLine = Form.Encoding != TextEncoding::ShiftJis && !Scan.Valid ? Scan.BadLine : 0;
  return Form;
}

// ---------------------------------------------------------------------------
// Into the internal form.

static constexpr unsigned char GetaMark[2] = {0x81, 0xAC};  // 〓

// Puts one character of the text, not ASCII, in the internal form.
static unsigned char* putCharacter(TextDecoder& Decoder, char32_t C, unsigned char* Out) {
  std::uint16_t Code = cp932Code(C);
  if (Code == NoCode) {
    Decoder.MetForeign = true;
    Code = Decoder.Foreign ? foreignCode(*Decoder.Foreign, C)
                           : static_cast<std::uint16_t>(GetaMark[0] << 8 | GetaMark[1]);
  }
  if (Code < 0x100) {
    *Out++ = static_cast<unsigned char>(Code);
  } else {
    *Out++ = static_cast<unsigned char>(Code >> 8);
    *Out++ = static_cast<unsigned char>(Code);
  }
  return Out;
}

// Puts one ASCII character (or a control) in the internal form; false at the
// Ctrl-Z that ends the text.
static inline bool putAscii(TextDecoder& Decoder, unsigned char B, unsigned char*& Out) {
  if (B == 0x0A && Decoder.Form.LfLines)
    *Out++ = 0x0D;
  *Out++ = B;
  if (B == 0x1A) {
    Decoder.Ended = true;
    return false;
  }
  return true;
}

// Bytes that go into the internal form unchanged.
static constexpr std::array<bool, 256> makeCopiedBytes() {
  std::array<bool, 256> Copied{};
  for (int B = 0; B < 0x80; ++B)
    Copied[B] = B != 0x0A && B != 0x1A;
  return Copied;
}
static constexpr std::array<bool, 256> CopiedBytes = makeCopiedBytes();

// Puts a code from the table of CP932 codes. Two bytes are always written
// (the room is there); the second is overwritten after a code of one byte.
static inline unsigned char* putCode(std::uint16_t Code, unsigned char* Out) {
  const bool Wide = Code >= 0x100;
  Out[0] = static_cast<unsigned char>(Wide ? Code >> 8 : Code);
  Out[1] = static_cast<unsigned char>(Code);
  return Out + (Wide ? 2 : 1);
}

// Decodes a run that plainUtf8Run found whole and valid, without checks:
// each character of three bytes (most of a Japanese text) through the table
// as long as the table knows its code.
static unsigned char* decodePlainRun(TextDecoder& Decoder, const std::uint16_t* Codes,
                                     const unsigned char* In, std::size_t Size, unsigned char* Out) {
  const unsigned char* const End = In + Size;
  while (In < End) {
    const unsigned B = In[0];
    if (B < 0x80) {
      *Out++ = static_cast<unsigned char>(B);
      ++In;
    } else if ((B & 0xF0) == 0xE0) {
      const unsigned C = (B & 0x0F) << 12 | (In[1] & 0x3F) << 6 | (In[2] & 0x3F);
      Out = Codes[C] < NoCode ? putCode(Codes[C], Out) : putCharacter(Decoder, C, Out);
      In += 3;
    } else {
      const std::size_t Length = SequenceLengths[B];
      Out = putCharacter(Decoder, static_cast<char32_t>(utf8Character(In, Length)), Out);
      In += Length;
    }
  }
  return Out;
}

static std::size_t decodeUtf8(TextDecoder& Decoder, const unsigned char* In, std::size_t Size,
                              unsigned char* Out, bool Last) {
  unsigned char* const Start = Out;
  const std::uint16_t* const Codes = cp932Codes().ByCharacter.data();
  std::size_t I = 0;
  if (Decoder.PendingLength > 0) {
    std::size_t Want = SequenceLengths[Decoder.Pending[0]];
    while (Decoder.PendingLength < Want && I < Size && (In[I] & 0xC0) == 0x80)
      Decoder.Pending[Decoder.PendingLength++] = In[I++];
    if (Decoder.PendingLength < Want && I == Size && !Last)
      return 0;
    long C = Decoder.PendingLength == Want ? utf8Character(Decoder.Pending, Want) : -1;
    Out = C < 0 ? std::copy(GetaMark, GetaMark + 2, Out) : putCharacter(Decoder, C, Out);
    Decoder.PendingLength = 0;
  }
  // Where a run of plain UTF-8 is looked for next; the processors that
  // decode three-byte characters a group at a time do not look for them.
  std::size_t NextRun = vectorKind() == 2 ? Size : I;
  while (I < Size) {
    if (I >= NextRun) {
      bool High;
      const std::size_t Run = plainUtf8Run(In + I, Size - I, High);
      Out = decodePlainRun(Decoder, Codes, In + I, Run, Out);
      I += Run;
      if (I == Size)
        break;
      // After a line end (a CR LF too), the next run starts right behind
      // it; after a fault, or where line ends follow each other, 32 bytes on.
      NextRun = I + (Run > 0 && endsRun(In[I]) ? 2 : 32);
    }
    unsigned char B = In[I];
    if (CopiedBytes[B]) {
      std::size_t Run = I + 1;
      while (Run < Size && CopiedBytes[In[Run]])
        ++Run;
      std::memcpy(Out, In + I, Run - I);
      Out += Run - I;
      I = Run;
      continue;
    }
    if (B < 0x80) {
      ++I;
      if (!putAscii(Decoder, B, Out))
        break;
      continue;
    }
    if ((B & 0xF0) == 0xE0) {
      // A run of whole three-byte characters: eight at a time where the
      // processor can, the rest one at a time; what ends the run is looked
      // at below.
      const std::size_t RunStart = I;
      for (;;) {
#ifdef VERDAX_X86
        if (vectorKind() == 2)
          I += threeByteGroupsAvx2(Codes, In + I, Size - I, Out);
#endif
        // Then eight characters (or what is left of the run) one at a time:
        // one that the groups did not take, and those after it.
        const std::size_t Before = I;
        for (int N = 0; N < 8 && I + 3 <= Size; ++N) {
          const unsigned char B0 = In[I], B1 = In[I + 1], B2 = In[I + 2];
          if ((B0 & 0xF0) != 0xE0 || (B1 & 0xC0) != 0x80 || (B2 & 0xC0) != 0x80 ||
              (B0 == 0xE0 && B1 < 0xA0) || (B0 == 0xED && B1 >= 0xA0))
            break;
          const unsigned C = (B0 & 0x0F) << 12 | (B1 & 0x3F) << 6 | (B2 & 0x3F);
          Out = Codes[C] < NoCode ? putCode(Codes[C], Out) : putCharacter(Decoder, C, Out);
          I += 3;
        }
        if (I - Before < 24)
          break;
      }
      if (I > RunStart)
        continue;
    }
    std::size_t Length = SequenceLengths[B];
    if (Length == 0) {
      Out = std::copy(GetaMark, GetaMark + 2, Out);
      ++I;
      continue;
    }
    if (I + Length > Size) {
      std::size_t Have = Size - I;
      bool Continuations = true;
      for (std::size_t K = 1; K < Have; ++K)
        Continuations = Continuations && (In[I + K] & 0xC0) == 0x80;
      if (!Last && Continuations) {
        std::memcpy(Decoder.Pending, In + I, Have);
        Decoder.PendingLength = Have;
        break;
      }
      Out = std::copy(GetaMark, GetaMark + 2, Out);
      ++I;
      continue;
    }
    long C = Length == 3 ? threeByteCharacter(In + I) : utf8Character(In + I, Length);
    if (C < 0) {
      Out = std::copy(GetaMark, GetaMark + 2, Out);
      ++I;
      continue;
    }
    Out = putCharacter(Decoder, static_cast<char32_t>(C), Out);
    I += Length;
  }
  return static_cast<std::size_t>(Out - Start);
}

static std::size_t decodeUtf16(TextDecoder& Decoder, const unsigned char* In, std::size_t Size,
                               unsigned char* Out, bool Last) {
  unsigned char* const Start = Out;
  const TextEncoding Encoding = Decoder.Form.Encoding;
  std::size_t I = 0;
  unsigned char Two[2];
  auto takeUnit = [&](unsigned& Unit) {
    std::size_t Have = 0;
    if (Decoder.PendingLength == 1)
      Two[Have++] = Decoder.Pending[0];
    while (Have < 2 && I < Size)
      Two[Have++] = In[I++];
    Decoder.PendingLength = 0;
    if (Have < 2) {
      Decoder.Pending[0] = Two[0];
      Decoder.PendingLength = Have;
      return false;
    }
    Unit = unitAt(Encoding, Two);
    return true;
  };
  unsigned Unit;
  while (takeUnit(Unit)) {
    unsigned High = Decoder.Pending[2] | Decoder.Pending[3] << 8;
    if (High != 0) {
      Decoder.Pending[2] = Decoder.Pending[3] = 0;
      if (Unit >= 0xDC00 && Unit <= 0xDFFF) {
        Out = putCharacter(Decoder, 0x10000 + ((High - 0xD800) << 10) + (Unit - 0xDC00), Out);
        continue;
      }
      Out = std::copy(GetaMark, GetaMark + 2, Out);
    }
    if (Unit >= 0xD800 && Unit <= 0xDBFF) {
      Decoder.Pending[2] = static_cast<unsigned char>(Unit);
      Decoder.Pending[3] = static_cast<unsigned char>(Unit >> 8);
      continue;
    }
    if (Unit >= 0xDC00 && Unit <= 0xDFFF) {
      Out = std::copy(GetaMark, GetaMark + 2, Out);
      continue;
    }
    if (Unit < 0x80) {
      if (!putAscii(Decoder, static_cast<unsigned char>(Unit), Out))
        return static_cast<std::size_t>(Out - Start);
      continue;
    }
    Out = putCharacter(Decoder, Unit, Out);
  }
  if (Last && (Decoder.PendingLength > 0 || Decoder.Pending[2] | Decoder.Pending[3])) {
    Out = std::copy(GetaMark, GetaMark + 2, Out);
    Decoder.PendingLength = 0;
    Decoder.Pending[2] = Decoder.Pending[3] = 0;
  }
  return static_cast<std::size_t>(Out - Start);
}

// A Shift-JIS text of LF lines: each LF becomes CR LF.
static std::size_t decodeLfLines(TextDecoder& Decoder, const unsigned char* In, std::size_t Size,
                                 unsigned char* Out) {
  unsigned char* const Start = Out;
  std::size_t I = 0;
  while (I < Size) {
    const void* Stop = std::memchr(In + I, 0x0A, Size - I);
    std::size_t Run = Stop ? static_cast<const unsigned char*>(Stop) - (In + I) : Size - I;
    const void* End = std::memchr(In + I, 0x1A, Run);
    if (End) {
      std::size_t Before = static_cast<const unsigned char*>(End) - (In + I);
      Out = std::copy(In + I, In + I + Before + 1, Out);
      Decoder.Ended = true;
      break;
    }
    Out = std::copy(In + I, In + I + Run, Out);
    I += Run;
    if (I < Size) {
      *Out++ = 0x0D;
      *Out++ = 0x0A;
      ++I;
    }
  }
  return static_cast<std::size_t>(Out - Start);
}

std::size_t decodeBlock(TextDecoder& Decoder, const unsigned char* In, std::size_t Size,
                        unsigned char* Out, bool Last) {
  if (Decoder.Ended)
    return 0;
  if (Decoder.MarkSkipped < Decoder.Form.MarkBytes) {
    std::size_t Skip = std::min(Size, Decoder.Form.MarkBytes - Decoder.MarkSkipped);
    In += Skip;
    Size -= Skip;
    Decoder.MarkSkipped += Skip;
  }
  switch (Decoder.Form.Encoding) {
  case TextEncoding::Utf8:
    return decodeUtf8(Decoder, In, Size, Out, Last);
  case TextEncoding::Utf16Le:
  case TextEncoding::Utf16Be:
    return decodeUtf16(Decoder, In, Size, Out, Last);
  case TextEncoding::ShiftJis:
    break;
  }
  return decodeLfLines(Decoder, In, Size, Out);
}

std::string utf8ToProgramText(ForeignCharacters& Foreign, std::string_view Utf8) {
  // ASCII is its own program text (a file name, mostly): no table is made for it.
  if (std::all_of(Utf8.begin(), Utf8.end(), [](char C) { return static_cast<unsigned char>(C) < 0x80; }))
    return std::string(Utf8);
  TextDecoder Decoder;
  Decoder.Form.Encoding = TextEncoding::Utf8;
  Decoder.Foreign = &Foreign;
  std::string Out(decodedCapacity(Utf8.size()), '\0');
  std::size_t Size = decodeUtf8(Decoder, reinterpret_cast<const unsigned char*>(Utf8.data()),
                                Utf8.size(), reinterpret_cast<unsigned char*>(Out.data()), true);
  Out.resize(Size);
  return Out;
}

// ---------------------------------------------------------------------------
// Out of the internal form.

static void putUnit(TextEncoding Encoding, unsigned Unit, std::string& Out) {
  char Lo = static_cast<char>(Unit), Hi = static_cast<char>(Unit >> 8);
  if (Encoding == TextEncoding::Utf16Le) {
    Out += Lo;
    Out += Hi;
  } else {
    Out += Hi;
    Out += Lo;
  }
}

static void putEncoded(const TextEncoder& Encoder, char32_t C, std::string& Out) {
  switch (Encoder.Form.Encoding) {
  case TextEncoding::Utf16Le:
  case TextEncoding::Utf16Be:
    if (C >= 0x10000) {
      putUnit(Encoder.Form.Encoding, 0xD800 + ((C - 0x10000) >> 10), Out);
      putUnit(Encoder.Form.Encoding, 0xDC00 + ((C - 0x10000) & 0x3FF), Out);
    } else {
      putUnit(Encoder.Form.Encoding, C, Out);
    }
    return;
  default:
    text::appendUtf8(Out, C);
  }
}

// The character of a code of the internal form, for the user.
static char32_t characterOf(const TextEncoder& Encoder, unsigned Code) {
  if (Code >= 0x100 && isForeignCode(Code >> 8, Code & 0xFF)) {
    char32_t C = Encoder.Foreign ? foreignCharacter(*Encoder.Foreign, static_cast<std::uint16_t>(Code)) : 0;
    return C != 0 ? C : 0x3013;  // 〓
  }
  char32_t C = cp932Character(Code);
  return C != 0 || Code == 0 ? C : 0xFFFD;
}

#ifdef VERDAX_X86
// The bytes of 0xLow-0xHigh, as a mask of bytes.
__attribute__((target("avx2"))) static inline __m256i bytesInRange(__m256i Bytes, int Low, int High) {
  return _mm256_cmpeq_epi8(_mm256_min_epu8(_mm256_max_epu8(Bytes, _mm256_set1_epi8(static_cast<char>(Low))),
                                           _mm256_set1_epi8(static_cast<char>(High))),
                           Bytes);
}

// Two masks of bytes as one of 64 bits.
__attribute__((target("avx2"))) static inline std::uint64_t bitsOf(__m256i First, __m256i Second) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(First))) |
         static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(Second))) << 32;
}

// 64 bytes of the internal form into UTF-8 at once, In starting a
// character: which bytes start characters (every byte but the one after a
// lead byte that starts one) comes from the lead bytes as a mask, and each
// character's UTF-8 form from Forms, a byte or a pair alike, with no branch
// on which it is. A lead byte at the block's end waits for the next block.
// How many bytes were taken (63 or 64) is returned, or 0 where the block
// holds what the loop of one at a time is for: a NUL, a lead byte of the
// rows of the foreign codes, (LfLines) a CR or an LF, or a character whose
// UTF-8 form is not of the length that its kind has most often.
__attribute__((target("avx2"))) static std::size_t blockToUtf8Avx2(const std::uint32_t* Forms,
                                                                   const unsigned char* In, bool LfLines,
                                                                   char*& Put) {
  const __m256i First = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(In));
  const __m256i Second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(In + 32));
  const std::uint64_t Leads = bitsOf(_mm256_or_si256(bytesInRange(First, 0x81, 0x9F), bytesInRange(First, 0xE0, 0xFC)),
                                     _mm256_or_si256(bytesInRange(Second, 0x81, 0x9F), bytesInRange(Second, 0xE0, 0xFC)));
  __m256i Special1 = _mm256_or_si256(_mm256_cmpeq_epi8(First, _mm256_setzero_si256()),
                                     _mm256_or_si256(bytesInRange(First, 0x85, 0x86), bytesInRange(First, 0xEB, 0xEF)));
  __m256i Special2 = _mm256_or_si256(_mm256_cmpeq_epi8(Second, _mm256_setzero_si256()),
                                     _mm256_or_si256(bytesInRange(Second, 0x85, 0x86), bytesInRange(Second, 0xEB, 0xEF)));
  if (LfLines) {
    Special1 = _mm256_or_si256(Special1, _mm256_or_si256(_mm256_cmpeq_epi8(First, _mm256_set1_epi8(0x0A)),
                                                         _mm256_cmpeq_epi8(First, _mm256_set1_epi8(0x0D))));
    Special2 = _mm256_or_si256(Special2, _mm256_or_si256(_mm256_cmpeq_epi8(Second, _mm256_set1_epi8(0x0A)),
                                                         _mm256_cmpeq_epi8(Second, _mm256_set1_epi8(0x0D))));
  }
  if (bitsOf(Special1, Special2) != 0)
    return 0;
  // A run of lead-range bytes starts a character (the block starts one, and
  // so does every byte after one outside the range); in it, leads and trail
  // bytes take turns. The runs that start at an even place are the bits
  // that adding their first bits clears.
  constexpr std::uint64_t Even = 0x5555555555555555;
  const std::uint64_t RunStarts = Leads & ~(Leads << 1);
  const std::uint64_t EvenRuns = Leads & ~(Leads + (RunStarts & Even));
  const std::uint64_t OddRuns = Leads & ~EvenRuns;
  const std::uint64_t LeadStarts = Leads & ~((EvenRuns & ~Even) | (OddRuns & Even));
  std::uint64_t Starts = ~(LeadStarts << 1);
  std::size_t Taken = 64;
  if (LeadStarts >> 63) {
    Taken = 63;
    Starts &= ~(std::uint64_t{1} << 63);
  }
  // Without a branch on the kind of each character (bytes and pairs
  // alternate as the text will), and with the place of the next one taken
  // from its kind, not from the table: ASCII takes one byte, any other
  // character three; a block where one takes another number (a Greek
  // letter, a sign such as §) is left to the loop of one at a time.
  char* Out = Put;
  std::uint32_t Wrong = 0;
  for (; Starts; Starts &= Starts - 1) {
    const unsigned At = static_cast<unsigned>(std::countr_zero(Starts));
    const unsigned Byte = In[At];
    const unsigned Pair = static_cast<unsigned>(LeadStarts >> At) & 1;
    const unsigned Code = Byte << (8 * Pair) | (In[(At + 1) & 63] & (0u - Pair));
    const std::uint32_t Form = Forms[Code];
    const unsigned Length = 1 + 2 * (Pair | Byte >> 7);
    Wrong |= (Form >> 24) ^ Length;
    std::memcpy(Out, &Form, 4);  // the fourth byte is overwritten next
    Out += Length;
  }
  if (Wrong != 0)
    return 0;
  Put = Out;
  return Taken;
}
#endif

// encodeText into UTF-8, a piece at a time through a buffer, each code through
// the table of UTF-8 forms; a foreign code goes the long way.
static void encodeUtf8(TextEncoder& Encoder, std::string_view Text, std::string& Out) {
  const std::uint32_t* const Forms = utf8Forms();
  const bool LfLines = Encoder.Form.LfLines;
  const auto* In = reinterpret_cast<const unsigned char*>(Text.data());
  const std::size_t Size = Text.size();
  std::size_t I = 0;
  if (Encoder.PendingLead >= 0 && Size > 0) {
    const unsigned Code = static_cast<unsigned>(Encoder.PendingLead) << 8 | In[0];
    Encoder.PendingLead = -1;
    putEncoded(Encoder, characterOf(Encoder, Code), Out);
    I = 1;
  }
  bool AfterCr = Encoder.AfterCr;
  constexpr std::size_t Piece = 1024;
  char Buffer[3 * Piece + 8];
  while (I < Size) {
    const std::size_t End = std::min(Size, I + Piece);
    char* Put = Buffer;
    while (I < End) {
#ifdef VERDAX_X86
      if (vectorKind() == 2 && I + 64 <= End) {
        if (const std::size_t Taken = blockToUtf8Avx2(Forms, In + I, LfLines, Put)) {
          I += Taken;
          AfterCr = false;  // the block held no CR
          continue;
        }
      }
#endif
      // Else up to eight characters one at a time.
      for (int N = 0; N < 8 && I < End; ++N) {
        unsigned B = In[I];
        if (B < 0x80) {
          ++I;
          if (LfLines) {
            if (B == 0x0A && AfterCr) {
              AfterCr = false;
              continue;  // the LF of a CR LF, written with the CR
            }
            AfterCr = B == 0x0D;
            if (B == 0x0D)
              B = 0x0A;
          }
          *Put++ = static_cast<char>(B);
          continue;
        }
        AfterCr = false;
        unsigned Code = B;
        if (text::isLeadByte(static_cast<unsigned char>(B))) {
          if (I + 1 == Size) {
            Encoder.PendingLead = static_cast<int>(B);
            ++I;
            break;
          }
          Code = B << 8 | In[I + 1];
        }
        if (Code < 0x100 || !isForeignCode(Code >> 8, Code & 0xFF)) {
          const std::uint32_t Form = Forms[Code];
          std::memcpy(Put, &Form, 4);  // the fourth byte is overwritten next
          Put += Form >> 24;
        } else {
          // A foreign code: its character, from the table of them.
          Out.append(Buffer, static_cast<std::size_t>(Put - Buffer));
          Put = Buffer;
          Encoder.AfterCr = AfterCr;
          putEncoded(Encoder, characterOf(Encoder, Code), Out);
        }
        I += Code >= 0x100 ? 2 : 1;
      }
    }
    Out.append(Buffer, static_cast<std::size_t>(Put - Buffer));
  }
  Encoder.AfterCr = AfterCr;
}

void encodeText(TextEncoder& Encoder, std::string_view Text, std::string& Out) {
  const bool Native = Encoder.Form.Encoding == TextEncoding::ShiftJis;
  const bool AnyForeign = Encoder.Foreign && !Encoder.Foreign->Codes.empty();
  if (Native && !Encoder.Form.LfLines && !AnyForeign) {
    Out.append(Text);
    return;
  }
  if (Encoder.Form.Encoding == TextEncoding::Utf8 && std::endian::native == std::endian::little) {
    encodeUtf8(Encoder, Text, Out);
    return;
  }
  for (std::size_t I = 0; I < Text.size(); ++I) {
    unsigned B = static_cast<unsigned char>(Text[I]);
    if (Encoder.PendingLead >= 0) {
      unsigned Code = static_cast<unsigned>(Encoder.PendingLead) << 8 | B;
      Encoder.PendingLead = -1;
      if (!Native) {
        putEncoded(Encoder, characterOf(Encoder, Code), Out);
      } else if (AnyForeign && isForeignCode(Code >> 8, Code & 0xFF) &&
                 foreignCharacter(*Encoder.Foreign, static_cast<std::uint16_t>(Code)) != 0) {
        Out += "\x81\xAC";  // Shift-JIS has no other form for it: 〓
      } else {
        Out += static_cast<char>(Code >> 8);
        Out += static_cast<char>(B);
      }
      continue;
    }
    if (Encoder.Form.LfLines) {
      if (B == 0x0A && Encoder.AfterCr) {
        Encoder.AfterCr = false;
        continue;  // the LF of a CR LF, written with the CR
      }
      Encoder.AfterCr = B == 0x0D;
      if (B == 0x0D)
        B = 0x0A;
    }
    if (text::isLeadByte(static_cast<unsigned char>(B))) {
      Encoder.PendingLead = static_cast<int>(B);
      continue;
    }
    if (Native || (B < 0x80 && Encoder.Form.Encoding == TextEncoding::Utf8))
      Out += static_cast<char>(B);
    else
      putEncoded(Encoder, characterOf(Encoder, B), Out);
  }
}

void finishEncoding(TextEncoder& Encoder, std::string& Out) {
  if (Encoder.PendingLead < 0)
    return;
  if (Encoder.Form.Encoding == TextEncoding::ShiftJis)
    Out += static_cast<char>(Encoder.PendingLead);
  else
    putEncoded(Encoder, 0xFFFD, Out);
  Encoder.PendingLead = -1;
}

std::string programTextToUtf8(const ForeignCharacters& Foreign, std::string_view Text) {
  if (Foreign.Codes.empty())
    return sjisToUtf8(Text);  // no table needed
  TextEncoder Encoder;
  Encoder.Form = {TextEncoding::Utf8, false, 0};
  Encoder.Foreign = &Foreign;
  std::string Out;
  encodeText(Encoder, Text, Out);
  finishEncoding(Encoder, Out);
  return Out;
}

std::string_view markBytes(const TextForm& Form) {
  if (Form.MarkBytes == 0)
    return {};
  switch (Form.Encoding) {
  case TextEncoding::Utf8:
    return "\xEF\xBB\xBF";
  case TextEncoding::Utf16Le:
    return "\xFF\xFE";
  case TextEncoding::Utf16Be:
    return "\xFE\xFF";
  case TextEncoding::ShiftJis:
    break;
  }
  return {};
}

} // namespace text
