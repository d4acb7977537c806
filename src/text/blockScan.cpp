// text/blockScan.cpp: the byte classes of a block are found by the form at
// hand (one byte at a time, or 16 or 32 bytes at a time); what follows from
// them (which bytes start a character, which trail bytes close a terminator)
// is the same bit arithmetic for every form.
#include "text/blockScan.h"

#include <array>

#if defined(__x86_64__) || defined(__i386__)
#define VERDAX_X86 1
#include <immintrin.h>
#endif

namespace text {

namespace {

// The classes of every byte of a block, before the character boundaries are known.
struct ByteClasses {
  std::uint64_t LeadRange = 0;  // 0x81-0x9F, 0xE0-0xFC
  std::uint64_t Is81 = 0;
  std::uint64_t TerminatorTrail = 0;  // 0x42, 0x44, 0x48, 0x49
  std::uint64_t Is40 = 0;
  std::uint64_t Returns = 0, Feeds = 0, Controls = 0, Spaces = 0, Voicing = 0, Stops = 0, Nuls = 0;
};

constexpr std::uint64_t EvenBits = 0x5555555555555555ULL;
constexpr std::uint64_t OddBits = ~EvenBits;

// The trail bytes of a block, from its lead-range bytes and whether its
// first byte is a trail. In a run of lead-range bytes the bytes at an odd
// distance from the run's first byte are trails, and so is the byte after
// a run of odd length. Adding a run's lowest bit clears the run and sets the
// bit after it, which tells the runs that start on even bits from the others.
constexpr std::uint64_t findTrails(std::uint64_t LeadRange, std::uint64_t FirstIsTrail) {
  const std::uint64_t Leadish = LeadRange & ~FirstIsTrail;
  const std::uint64_t RunStarts = Leadish & ~(Leadish << 1);
  const std::uint64_t EvenSum = Leadish + (RunStarts & EvenBits);
  const std::uint64_t EvenRuns = Leadish & ~EvenSum;
  const std::uint64_t EvenAfter = EvenSum & ~Leadish;
  const std::uint64_t OddSum = Leadish + (RunStarts & OddBits);
  const std::uint64_t OddRuns = Leadish & ~EvenRuns;
  const std::uint64_t OddAfter = OddSum & ~Leadish;
  return ((EvenRuns | EvenAfter) & OddBits) | ((OddRuns | OddAfter) & EvenBits) | FirstIsTrail;
}

// Inlined into each form's loop, whose target it takes.
[[gnu::always_inline]] inline BlockMasks finishBlock(const ByteClasses& Classes, ScanCarry& Carry) {
  BlockMasks Masks;
  const std::uint64_t Trails = findTrails(Classes.LeadRange, Carry.Trail);
  Masks.Starts = ~Trails;
  Masks.Leads = Classes.LeadRange & ~Trails;
  const std::uint64_t Lead81 = Classes.Is81 & ~Trails;
  const std::uint64_t After81 = Lead81 << 1 | Carry.Lead81;
  Masks.Terminators = Classes.TerminatorTrail & After81;
  Masks.FullSpaces = Classes.Is40 & After81;
  Masks.Returns = Classes.Returns;
  Masks.Feeds = Classes.Feeds;
  Masks.Controls = Classes.Controls;
  Masks.Spaces = Classes.Spaces;
  Masks.Voicing = Classes.Voicing;
  Masks.Stops = Classes.Stops;
  Masks.Nuls = Classes.Nuls;
  Carry.Trail = Masks.Leads >> 63;
  Carry.Lead81 = Lead81 >> 63;
  return Masks;
}

// One byte at a time, through a table of each byte's classes.
enum : std::uint16_t {
  ClassLead = 1, Class81 = 2, ClassTerminator = 4, Class40 = 8, ClassReturn = 16, ClassFeed = 32,
  ClassControl = 64, ClassSpace = 128, ClassVoicing = 256, ClassStop = 512, ClassNul = 1024,
};
constexpr std::array<std::uint16_t, 256> makeClassTable() {
  std::array<std::uint16_t, 256> Table{};
  for (int B = 0; B < 256; ++B) {
    std::uint16_t C = 0;
    if ((B >= 0x81 && B <= 0x9F) || (B >= 0xE0 && B <= 0xFC)) C |= ClassLead;
    if (B == 0x81) C |= Class81;
    if (B == 0x42 || B == 0x44 || B == 0x48 || B == 0x49) C |= ClassTerminator;
    if (B == 0x40) C |= Class40;
    if (B == '\r') C |= ClassReturn;
    if (B == '\n') C |= ClassFeed;
    if (B < 0x20) C |= ClassControl;
    if (B == 0x20) C |= ClassSpace;
    if (B == 0xDE || B == 0xDF) C |= ClassVoicing;
    if (B == 0x1A) C |= ClassStop;
    if (B == 0) C |= ClassNul;
    Table[static_cast<std::size_t>(B)] = C;
  }
  return Table;
}
constexpr std::array<std::uint16_t, 256> ClassTable = makeClassTable();

ByteClasses classifyScalar(const unsigned char* Block) {
  ByteClasses Classes;
  for (unsigned I = 0; I < ScanBlockBytes; ++I) {
    const std::uint64_t C = ClassTable[Block[I]];
    const std::uint64_t Bit = std::uint64_t{1} << I;
    if (!C) continue;
    Classes.LeadRange |= (C & ClassLead) ? Bit : 0;
    Classes.Is81 |= (C & Class81) ? Bit : 0;
    Classes.TerminatorTrail |= (C & ClassTerminator) ? Bit : 0;
    Classes.Is40 |= (C & Class40) ? Bit : 0;
    Classes.Returns |= (C & ClassReturn) ? Bit : 0;
    Classes.Feeds |= (C & ClassFeed) ? Bit : 0;
    Classes.Controls |= (C & ClassControl) ? Bit : 0;
    Classes.Spaces |= (C & ClassSpace) ? Bit : 0;
    Classes.Voicing |= (C & ClassVoicing) ? Bit : 0;
    Classes.Stops |= (C & ClassStop) ? Bit : 0;
    Classes.Nuls |= (C & ClassNul) ? Bit : 0;
  }
  return Classes;
}

void markPairsScalar(const unsigned char* Data, std::size_t Blocks, int First, unsigned char Last,
                     std::uint64_t& Carry, std::uint64_t* Out) {
  for (std::size_t B = 0; B < Blocks; ++B, Data += ScanBlockBytes) {
    std::uint64_t IsLast = 0, IsFirst = 0;
    for (unsigned I = 0; I < ScanBlockBytes; ++I) {
      IsLast |= std::uint64_t{Data[I] == Last} << I;
      IsFirst |= std::uint64_t{Data[I] == First} << I;
    }
    if (First < 0) {
      Out[B] = IsLast;
      continue;
    }
    Out[B] = IsLast & (IsFirst << 1 | Carry);
    Carry = IsFirst >> 63;
  }
}

#ifdef VERDAX_X86

// 16 bytes at a time; four pieces make a block.
struct Sse2Classes {
  static std::uint64_t mask(__m128i A, __m128i B, __m128i C, __m128i D) {
    return static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(A))) |
           static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(B))) << 16 |
           static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(C))) << 32 |
           static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(D))) << 48;
  }
};

// The byte classes of one vector of bytes, in vectors of the same width:
// R.Name[P] for piece P. One text for both widths, given their intrinsics.
#define VERDAX_CLASSIFY(V, SET1, XOR, AND, OR, EQ, GT, Bytes, R, P)                              \
  do {                                                                                           \
    const V X = XOR(Bytes, SET1(static_cast<char>(0x80))); /* the byte - 0x80, signed */        \
    R.Lead[P] = OR(AND(GT(X, SET1(0x00)), GT(SET1(0x20), X)),                                    \
                   AND(GT(X, SET1(0x5F)), GT(SET1(0x7D), X)));                                   \
    R.Is81[P] = EQ(Bytes, SET1(static_cast<char>(0x81)));                                        \
    R.Term[P] = OR(OR(EQ(Bytes, SET1(0x42)), EQ(Bytes, SET1(0x44))),                             \
                   OR(EQ(Bytes, SET1(0x48)), EQ(Bytes, SET1(0x49))));                            \
    R.Is40[P] = EQ(Bytes, SET1(0x40));                                                           \
    R.Cr[P] = EQ(Bytes, SET1('\r'));                                                             \
    R.Lf[P] = EQ(Bytes, SET1('\n'));                                                             \
    R.Ctl[P] = AND(GT(SET1(0x20), Bytes), GT(Bytes, SET1(-1)));                                  \
    R.Sp[P] = EQ(Bytes, SET1(0x20));                                                             \
    R.Voi[P] = EQ(OR(Bytes, SET1(1)), SET1(static_cast<char>(0xDF)));                            \
    R.Stop[P] = EQ(Bytes, SET1(0x1A));                                                           \
    R.Nul[P] = EQ(Bytes, SET1(0));                                                               \
  } while (0)

#define VERDAX_VECTOR_CLASSES(V, Pieces)                                                      \
  V Lead[Pieces], Is81[Pieces], Term[Pieces], Is40[Pieces], Cr[Pieces], Lf[Pieces], Ctl[Pieces],  \
      Sp[Pieces], Voi[Pieces], Stop[Pieces], Nul[Pieces];

ByteClasses classifySse2(const unsigned char* Block) {
  struct {
    VERDAX_VECTOR_CLASSES(__m128i, 4)
  } R;
  for (int P = 0; P < 4; ++P) {
    const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Block + 16 * P));
    VERDAX_CLASSIFY(__m128i, _mm_set1_epi8, _mm_xor_si128, _mm_and_si128, _mm_or_si128,
                    _mm_cmpeq_epi8, _mm_cmpgt_epi8, Bytes, R, P);
  }
  auto M = [](const __m128i* V) { return Sse2Classes::mask(V[0], V[1], V[2], V[3]); };
  ByteClasses Classes;
  Classes.LeadRange = M(R.Lead);
  Classes.Is81 = M(R.Is81);
  Classes.TerminatorTrail = M(R.Term);
  Classes.Is40 = M(R.Is40);
  Classes.Returns = M(R.Cr);
  Classes.Feeds = M(R.Lf);
  Classes.Controls = M(R.Ctl);
  Classes.Spaces = M(R.Sp);
  Classes.Voicing = M(R.Voi);
  Classes.Stops = M(R.Stop);
  Classes.Nuls = M(R.Nul);
  return Classes;
}

void markPairsSse2(const unsigned char* Data, std::size_t Blocks, int First, unsigned char Last,
                   std::uint64_t& Carry, std::uint64_t* Out) {
  const __m128i WantLast = _mm_set1_epi8(static_cast<char>(Last));
  const __m128i WantFirst = _mm_set1_epi8(static_cast<char>(First));
  for (std::size_t B = 0; B < Blocks; ++B, Data += ScanBlockBytes) {
    __m128i V[4];
    for (int P = 0; P < 4; ++P)
      V[P] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + 16 * P));
    const std::uint64_t IsLast =
        Sse2Classes::mask(_mm_cmpeq_epi8(V[0], WantLast), _mm_cmpeq_epi8(V[1], WantLast),
                          _mm_cmpeq_epi8(V[2], WantLast), _mm_cmpeq_epi8(V[3], WantLast));
    if (First < 0) {
      Out[B] = IsLast;
      continue;
    }
    const std::uint64_t IsFirst =
        Sse2Classes::mask(_mm_cmpeq_epi8(V[0], WantFirst), _mm_cmpeq_epi8(V[1], WantFirst),
                          _mm_cmpeq_epi8(V[2], WantFirst), _mm_cmpeq_epi8(V[3], WantFirst));
    Out[B] = IsLast & (IsFirst << 1 | Carry);
    Carry = IsFirst >> 63;
  }
}

// 32 bytes at a time; two pieces make a block.
__attribute__((target("avx2"))) static std::uint64_t mask256(__m256i Low, __m256i High) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(Low))) |
         static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(High))) << 32;
}

__attribute__((target("avx2"))) ByteClasses classifyAvx2(const unsigned char* Block) {
  struct {
    VERDAX_VECTOR_CLASSES(__m256i, 2)
  } R;
  for (int P = 0; P < 2; ++P) {
    const __m256i Bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Block + 32 * P));
    VERDAX_CLASSIFY(__m256i, _mm256_set1_epi8, _mm256_xor_si256, _mm256_and_si256,
                    _mm256_or_si256, _mm256_cmpeq_epi8, _mm256_cmpgt_epi8, Bytes, R, P);
  }
  ByteClasses Classes;
  Classes.LeadRange = mask256(R.Lead[0], R.Lead[1]);
  Classes.Is81 = mask256(R.Is81[0], R.Is81[1]);
  Classes.TerminatorTrail = mask256(R.Term[0], R.Term[1]);
  Classes.Is40 = mask256(R.Is40[0], R.Is40[1]);
  Classes.Returns = mask256(R.Cr[0], R.Cr[1]);
  Classes.Feeds = mask256(R.Lf[0], R.Lf[1]);
  Classes.Controls = mask256(R.Ctl[0], R.Ctl[1]);
  Classes.Spaces = mask256(R.Sp[0], R.Sp[1]);
  Classes.Voicing = mask256(R.Voi[0], R.Voi[1]);
  Classes.Stops = mask256(R.Stop[0], R.Stop[1]);
  Classes.Nuls = mask256(R.Nul[0], R.Nul[1]);
  return Classes;
}

__attribute__((target("avx2"))) void scanBlocksAvx2(const unsigned char* Data, std::size_t Blocks,
                                                    ScanCarry& Carry, BlockMasks* Out) {
  for (std::size_t B = 0; B < Blocks; ++B)
    Out[B] = finishBlock(classifyAvx2(Data + B * ScanBlockBytes), Carry);
}

__attribute__((target("avx2"))) void markPairsAvx2(const unsigned char* Data, std::size_t Blocks,
                                                   int First, unsigned char Last,
                                                   std::uint64_t& Carry, std::uint64_t* Out) {
  const __m256i WantLast = _mm256_set1_epi8(static_cast<char>(Last));
  const __m256i WantFirst = _mm256_set1_epi8(static_cast<char>(First));
  for (std::size_t B = 0; B < Blocks; ++B, Data += ScanBlockBytes) {
    const __m256i Low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Data));
    const __m256i High = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Data + 32));
    const std::uint64_t IsLast =
        mask256(_mm256_cmpeq_epi8(Low, WantLast), _mm256_cmpeq_epi8(High, WantLast));
    if (First < 0) {
      Out[B] = IsLast;
      continue;
    }
    const std::uint64_t IsFirst =
        mask256(_mm256_cmpeq_epi8(Low, WantFirst), _mm256_cmpeq_epi8(High, WantFirst));
    Out[B] = IsLast & (IsFirst << 1 | Carry);
    Carry = IsFirst >> 63;
  }
}

#endif // VERDAX_X86

ScanKind ActiveKind = bestScanKind();

} // namespace

bool isAvailable(ScanKind Kind) {
  switch (Kind) {
  case ScanKind::Scalar:
    return true;
#ifdef VERDAX_X86
  case ScanKind::Sse2:
    return __builtin_cpu_supports("sse2");
  case ScanKind::Avx2:
    return __builtin_cpu_supports("avx2");
#else
  default:
    return false;
#endif
  }
  return false;
}

ScanKind bestScanKind() {
  if (isAvailable(ScanKind::Avx2)) return ScanKind::Avx2;
  if (isAvailable(ScanKind::Sse2)) return ScanKind::Sse2;
  return ScanKind::Scalar;
}

ScanKind activeScanKind() { return ActiveKind; }

void useScanKind(ScanKind Kind) { ActiveKind = isAvailable(Kind) ? Kind : ScanKind::Scalar; }

void scanBlocks(ScanKind Kind, const unsigned char* Data, std::size_t Blocks, ScanCarry& Carry,
                BlockMasks* Out) {
#ifdef VERDAX_X86
  if (Kind == ScanKind::Avx2) {
    scanBlocksAvx2(Data, Blocks, Carry, Out);
    return;
  }
  if (Kind == ScanKind::Sse2) {
    for (std::size_t B = 0; B < Blocks; ++B)
      Out[B] = finishBlock(classifySse2(Data + B * ScanBlockBytes), Carry);
    return;
  }
#endif
  (void)Kind;
  for (std::size_t B = 0; B < Blocks; ++B)
    Out[B] = finishBlock(classifyScalar(Data + B * ScanBlockBytes), Carry);
}

void markPairs(ScanKind Kind, const unsigned char* Data, std::size_t Blocks, int First,
               unsigned char Last, std::uint64_t& Carry, std::uint64_t* Out) {
#ifdef VERDAX_X86
  if (Kind == ScanKind::Avx2) {
    markPairsAvx2(Data, Blocks, First, Last, Carry, Out);
    return;
  }
  if (Kind == ScanKind::Sse2) {
    markPairsSse2(Data, Blocks, First, Last, Carry, Out);
    return;
  }
#endif
  (void)Kind;
  markPairsScalar(Data, Blocks, First, Last, Carry, Out);
}

} // namespace text
