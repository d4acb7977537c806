// keyword/counting.cpp: the occurrence counts of menu items 1 and 2. A pass
// walks the target through the block scanner, which marks the bytes where
// the last bytes of any keyword stand; a mark is an occurrence of a keyword
// when the keyword's bytes end there and begin a character. Every keyword of
// a keyword file is counted in the same pass when nothing is shown. The
// tallies pack the sentences that have occurrences, about a byte each, or give
// them out as report lines as soon as they are known; the report buffer
// holds a count report as its packed tallies, its lines made again whenever
// they are given out.
#include "keyword/counting.h"

#include "analysis/reading.h"
#include "analysis/textBlocks.h"
#include "output/echo.h"
#include "text/encoding.h"
#include "host/files.h"
#include "host/runTimeError.h"
#include "keyword/texts.h"
#include "output/report.h"
#include "text/sjis.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

namespace keyword {

using text::sjisText;

namespace {

class SentenceLines;

// (sentence, count) pairs in ascending order of sentence, about a byte each:
// the distance from the sentence before and the count, in pieces of a fixed
// size, so that neither a growing piece nor its copy doubles the memory.
// Most pairs are a count of 1 a few sentences on, one byte: its low six bits
// are those of the distance, bit 6 says that the count is above 1 (the count
// less 2 follows), bit 7 that the distance goes on (its bits from the
// seventh follow); what follows is in bytes of seven bits, lowest first,
// bit 7 set on all but the last.
class PackedPairs {
public:
  void put(unsigned long long Distance, unsigned long long Count);
  // Gives every pair to Put(Sentence, Count), in order.
  template <typename PutPair> void forEach(PutPair Put) const;

private:
  static constexpr std::size_t PieceBytes = 16 << 10;
  static constexpr std::size_t PairBytes = 1 + 2 * 10;  // at most, for the largest numbers
  std::vector<std::string> Pieces;
};

// The occurrences of one keyword per sentence. Finished pairs are packed,
// or given straight to Out where that is set.
struct SentenceTally {
  PackedPairs Packed;
  long long LastPacked = 0;     // the sentence of the last packed pair
  long long Sentence = 0;       // the sentence being counted, 0 before the first
  long long Count = 0;          // its occurrences so far
  long long Total = 0;
  long long Pairs = 0;
  output::LineSink* Out = nullptr;
  SentenceLines* Lines = nullptr;  // the lines given to Out
};

// A keyword as the scan looks for it: whether it can match at all (it is
// not empty and ends with a whole character), its last three bytes as the
// block scanner marks them, and its last four bytes (fewer for a shorter
// one) as one number, the first of them lowest, with the mask of those it
// has.
struct Needle {
  bool Matchable = false;
  text::ByteTail Tail = {{-1, -1, -1, -1}};
  std::uint32_t TailWord = 0, TailMask = 0;
};

} // namespace

static void putVariable(std::string& Piece, unsigned long long Number) {
  for (; Number >= 0x80; Number >>= 7)
    Piece += static_cast<char>((Number & 0x7F) | 0x80);
  Piece += static_cast<char>(Number);
}

static unsigned long long takeVariable(const unsigned char*& At) {
  unsigned long long Number = 0;
  for (int Shift = 0;; Shift += 7) {
    const unsigned Byte = *At++;
    Number |= static_cast<unsigned long long>(Byte & 0x7F) << Shift;
    if (Byte < 0x80) return Number;
  }
}

void PackedPairs::put(unsigned long long Distance, unsigned long long Count) {
  if (Pieces.empty() || Pieces.back().size() + PairBytes > PieceBytes) {
    Pieces.emplace_back();
    Pieces.back().reserve(PieceBytes);
  }
  std::string& Piece = Pieces.back();
  Piece += static_cast<char>((Distance & 0x3F) | (Count > 1 ? 0x40 : 0) | (Distance > 0x3F ? 0x80 : 0));
  if (Distance > 0x3F) putVariable(Piece, Distance >> 6);
  if (Count > 1) putVariable(Piece, Count - 2);
}

template <typename PutPair> void PackedPairs::forEach(PutPair Put) const {
  long long Sentence = 0;
  for (const std::string& Piece : Pieces) {
    const auto* At = reinterpret_cast<const unsigned char*>(Piece.data());
    const auto* const End = At + Piece.size();
    while (At < End) {
      const unsigned First = *At++;
      unsigned long long Distance = First & 0x3F;
      if (First & 0x80) Distance |= takeVariable(At) << 6;
      const unsigned long long Count = First & 0x40 ? takeVariable(At) + 2 : 1;
      Sentence += static_cast<long long>(Distance);
      Put(Sentence, static_cast<long long>(Count));
    }
  }
}

namespace {
// The report lines of the sentences with occurrences: "    " + numberText
// of each number, which for a count below 10,000,000 is a space and its
// digits. The texts between the numbers are in the form of the sink that
// takes the lines (the program's own where the lines are also shown), so
// that a line is written as it is made; each is made in Line, kept from
// line to line, so that making one allocates nothing.
class SentenceLines {
public:
  SentenceLines() = default;
  explicit SentenceLines(const output::LineSink& Out)
      : Middle(Out.formOf(sjisText("番目の文に"))), Suffix(Out.formOf(countSuffix())), Formed(true) {}
  std::string_view make(long long Sentence, long long Count);
  void put(output::LineSink& Out, long long Sentence, long long Count) {
    if (Formed)
      Out.putFormedLine(make(Sentence, Count));
    else
      Out.putLine(make(Sentence, Count));
  }
  bool formed() const { return Formed; }

private:
  std::string Middle = sjisText("番目の文に"), Suffix = countSuffix();
  bool Formed = false;  // Middle and Suffix are in the sink's form
  std::string Line;
};
} // namespace

std::string_view SentenceLines::make(long long Sentence, long long Count) {
  constexpr long long Short = 10000000;
  if (Sentence >= Short || Count >= Short) {
    Line.assign("    ");
    text::appendNumberText(Line, Sentence);
    Line += Middle;
    text::appendNumberText(Line, Count);
    Line += Suffix;
    return Line;
  }
  const std::size_t Room = 32 + Middle.size() + Suffix.size();  // both numbers fit
  if (Line.size() < Room) Line.resize(Room);
  char* const Start = Line.data();
  char* At = Start;
  auto put = [&At](std::string_view Text) { At = std::copy(Text.begin(), Text.end(), At); };
  put("     ");
  At = std::to_chars(At, At + 8, Sentence).ptr;
  put(Middle);
  put(" ");
  At = std::to_chars(At, At + 8, Count).ptr;
  put(Suffix);
  return {Start, static_cast<std::size_t>(At - Start)};
}

// Ends the pair being counted.
static void finishPair(SentenceTally& Tally) {
  if (Tally.Count == 0) return;
  if (Tally.Out) {
    Tally.Lines->put(*Tally.Out, Tally.Sentence, Tally.Count);
  } else {
    Tally.Packed.put(static_cast<unsigned long long>(Tally.Sentence - Tally.LastPacked),
                     static_cast<unsigned long long>(Tally.Count));
    Tally.LastPacked = Tally.Sentence;
  }
  ++Tally.Pairs;
  Tally.Count = 0;
}

static void addOccurrence(SentenceTally& Tally, long long Sentence) {
  if (Sentence != Tally.Sentence) {
    finishPair(Tally);
    Tally.Sentence = Sentence;
  }
  ++Tally.Count;
  ++Tally.Total;
}

// The four bytes that end at Bytes[End - 1], the first of them lowest.
static std::uint32_t tailWord(const unsigned char* Bytes, std::size_t End) {
  return static_cast<std::uint32_t>(Bytes[End - 4]) | static_cast<std::uint32_t>(Bytes[End - 3]) << 8 |
         static_cast<std::uint32_t>(Bytes[End - 2]) << 16 |
         static_cast<std::uint32_t>(Bytes[End - 1]) << 24;
}

static Needle needleOf(std::string_view Keyword) {
  Needle N;
  std::size_t Pos = 0;
  while (Pos < Keyword.size())
    Pos += text::isLeadByte(static_cast<unsigned char>(Keyword[Pos])) ? 2 : 1;
  N.Matchable = !Keyword.empty() && Pos == Keyword.size();
  if (N.Matchable)
    for (std::size_t Back = 0; Back < 4 && Back < Keyword.size(); ++Back) {
      const auto Byte = static_cast<unsigned char>(Keyword[Keyword.size() - 1 - Back]);
      const unsigned Shift = 8 * (3 - static_cast<unsigned>(Back));
      if (Back < 3) N.Tail.Bytes[Back] = Byte;
      N.TailWord |= std::uint32_t{Byte} << Shift;
      N.TailMask |= std::uint32_t{0xFF} << Shift;
    }
  return N;
}

// True when the keyword, whose last four bytes (or all, when fewer) end
// before End, stands whole there and begins a character (a keyword of whole
// characters then ends with one). Occurrences overlap freely.
static bool occursAt(const analysis::TextBlocks& Blocks, std::string_view Keyword,
                     std::size_t End) {
  const std::size_t Begin = End - Keyword.size();  // the look-back keeps it inside the buffer
  return static_cast<std::ptrdiff_t>(Begin) >= Blocks.TextStart &&
         analysis::startsCharacter(Blocks, Begin) &&
         (Keyword.size() <= 4 ||
          std::memcmp(Blocks.Bytes.get() + Begin, Keyword.data(), Keyword.size() - 4) == 0);
}

namespace {
// Every keyword's occurrences in the chunks of a reading. The scanner marks
// every byte where the last two bytes of any keyword end, or its last three
// once the marks that are no occurrence cost more than the third byte's
// share of the scan (人 ends many words besides 主人); at each mark the four
// bytes that end there tell the keywords that may end there, 64 at a time,
// without a branch.
class KeywordMatcher {
public:
  explicit KeywordMatcher(const std::vector<std::string_view>& Keywords);
  // The bytes the reading keeps before each chunk: four are read back from every mark.
  std::size_t lookBack() const { return lookBackFor(Longest); }
  static std::size_t lookBackFor(std::size_t Longest) { return std::max<std::size_t>(Longest, 4); }
  // Marks the candidates of the chunk From to To, before its blocks are looked at.
  void markChunk(const analysis::TextBlocks& Blocks);
  // The marks of block B (of the chunk marked last) among the bytes given.
  std::uint64_t marksOf(const analysis::TextBlocks& Blocks, std::size_t B) const {
    return Tails->empty() ? 0 : Candidates[B - First] & analysis::givenBits(Blocks, B);
  }
  // Gives Take(K, Bit) every occurrence of keyword K that ends at bit Bit of
  // block B, among the marks of the block.
  template <typename TakeOccurrence>
  void forEachOccurrence(const analysis::TextBlocks& Blocks, std::size_t B, std::uint64_t Marks,
                         TakeOccurrence Take);

private:
  const std::vector<std::string_view> Keywords;
  std::vector<text::ByteTail> Pairs, Triples;
  const std::vector<text::ByteTail>* Tails = &Pairs;
  std::vector<std::size_t> Matchable;  // the keywords that can match
  std::vector<std::uint32_t> TailWords, TailMasks;
  std::size_t Longest = 0;
  std::vector<std::uint64_t> Candidates;  // of the blocks from First on
  std::size_t First = 0;
  long long FalseMarks = 0;  // in this chunk, while the pairs are marked
};

KeywordMatcher::KeywordMatcher(const std::vector<std::string_view>& Keywords) : Keywords(Keywords) {
  auto addTail = [](std::vector<text::ByteTail>& Tails, const text::ByteTail& Tail) {
    if (std::none_of(Tails.begin(), Tails.end(), [&](const text::ByteTail& T) {
          return std::equal(std::begin(T.Bytes), std::end(T.Bytes), std::begin(Tail.Bytes));
        }))
      Tails.push_back(Tail);
  };
  for (std::size_t K = 0; K < Keywords.size(); ++K) {
    Longest = std::max(Longest, Keywords[K].size());
    const Needle N = needleOf(Keywords[K]);
    if (!N.Matchable) continue;
    Matchable.push_back(K);
    TailWords.push_back(N.TailWord);
    TailMasks.push_back(N.TailMask);
    addTail(Triples, N.Tail);
    text::ByteTail Pair = N.Tail;
    Pair.Bytes[2] = -1;
    addTail(Pairs, Pair);
  }
}

void KeywordMatcher::markChunk(const analysis::TextBlocks& Blocks) {
  constexpr long long FalseMarksForThree = 64;  // in one chunk: about what the third byte costs
  if (FalseMarks > FalseMarksForThree) Tails = &Triples;
  FalseMarks = 0;
  First = Blocks.From / text::ScanBlockBytes;
  const std::size_t Last = (Blocks.To + text::ScanBlockBytes - 1) / text::ScanBlockBytes;
  if (Candidates.size() < Last - First) Candidates.resize(Blocks.Capacity / text::ScanBlockBytes);
  if (!Tails->empty())
    text::markTails(Blocks.Kind, Blocks.Bytes.get() + First * text::ScanBlockBytes, Last - First,
                    Tails->data(), Tails->size(), Candidates.data());
}

template <typename TakeOccurrence>
void KeywordMatcher::forEachOccurrence(const analysis::TextBlocks& Blocks, std::size_t B,
                                       std::uint64_t Marks, TakeOccurrence Take) {
  if (Tails == &Pairs) FalseMarks += text::countBits(Marks);
  for (; Marks; Marks &= Marks - 1) {
    const int Bit = std::countr_zero(Marks);
    const std::size_t End = B * text::ScanBlockBytes + static_cast<std::size_t>(Bit) + 1;
    const std::uint32_t Word = tailWord(Blocks.Bytes.get(), End);
    for (std::size_t Group = 0; Group < Matchable.size(); Group += 64) {
      const std::size_t Size = std::min<std::size_t>(64, Matchable.size() - Group);
      std::uint64_t Hits = 0;
      for (std::size_t J = 0; J < Size; ++J)
        Hits |= std::uint64_t{(Word & TailMasks[Group + J]) == TailWords[Group + J]} << J;
      for (; Hits; Hits &= Hits - 1) {
        const std::size_t K = Matchable[Group + static_cast<std::size_t>(std::countr_zero(Hits))];
        if (occursAt(Blocks, Keywords[K], End)) {
          Take(K, Bit);
          --FalseMarks;
        }
      }
    }
  }
}
} // namespace

struct KeywordCounter::Scan {
  KeywordMatcher Matcher;
  explicit Scan(const std::vector<std::string>& Keywords)
      : Matcher(std::vector<std::string_view>(Keywords.begin(), Keywords.end())) {}
};

KeywordCounter::KeywordCounter(const std::vector<std::string>& Keywords)
    : Keywords(Keywords), Totals(Keywords.size()) {
  Counting = std::make_unique<Scan>(this->Keywords);
}

KeywordCounter::~KeywordCounter() = default;

std::size_t KeywordCounter::lookBack(const std::vector<std::string>& Keywords) {
  std::size_t Longest = 0;
  for (const std::string& Keyword : Keywords) Longest = std::max(Longest, Keyword.size());
  return KeywordMatcher::lookBackFor(Longest);
}

void KeywordCounter::take(const analysis::TextBlocks& Blocks) {
  KeywordMatcher& Matcher = Counting->Matcher;
  Matcher.markChunk(Blocks);
  const std::size_t Last = (Blocks.To + text::ScanBlockBytes - 1) / text::ScanBlockBytes;
  for (std::size_t B = Blocks.From / text::ScanBlockBytes; B < Last; ++B)
    if (const std::uint64_t Marks = Matcher.marksOf(Blocks, B))
      Matcher.forEachOccurrence(Blocks, B, Marks, [&](std::size_t K, int) { ++Totals[K]; });
}

// Reads the open target to its end in one pass, tallying every keyword
// sentence by sentence (a sentence ends with each terminator, counted before
// an occurrence that ends with it). Shows a line for every occurrence and,
// when ShowSentences, every new sentence number. Error 62 for a lead byte
// that ends the text.
static void countOccurrences(output::Echo& Echo, host::InputFile& Target,
                             const std::vector<std::string_view>& Keywords, bool ShowSentences,
                             std::vector<SentenceTally>& Tallies) {
  const std::string SentencePrefix = sjisText("第"), SentenceMiddle = sjisText("文に「"),
                    FoundSuffix = sjisText("」がありました．");
  KeywordMatcher Matcher(Keywords);
  analysis::TextBlocks Blocks = analysis::openBlocks(Target, text::ScanTerminators, Matcher.lookBack());
  std::vector<std::uint64_t> Found(Keywords.size());
  const bool Shown = Echo.shows();
  const bool ShowEverySentence = ShowSentences && Shown;
  long long Sentence = 1;
  analysis::walkText(Blocks, Echo, [&] {
    const std::size_t First = Blocks.From / text::ScanBlockBytes;
    const std::size_t Last = (Blocks.To + text::ScanBlockBytes - 1) / text::ScanBlockBytes;
    Matcher.markChunk(Blocks);
    for (std::size_t B = First; B < Last; ++B) {
      const std::uint64_t Ends = Blocks.Masks[B].Terminators & analysis::givenBits(Blocks, B);
      const std::uint64_t Marks = Matcher.marksOf(Blocks, B);
      if (!Shown) {
        // The sentence of an occurrence: the terminators up to its last byte.
        if (Marks)
          Matcher.forEachOccurrence(Blocks, B, Marks, [&](std::size_t K, int Bit) {
            const std::uint64_t UpTo = ~std::uint64_t{0} >> (63 - Bit);
            addOccurrence(Tallies[K], Sentence + text::countBits(Ends & UpTo));
          });
        Sentence += text::countBits(Ends);
        continue;
      }
      std::fill(Found.begin(), Found.end(), 0);
      std::uint64_t AnyFound = 0;
      if (Marks)
        Matcher.forEachOccurrence(Blocks, B, Marks, [&](std::size_t K, int Bit) {
          Found[K] |= std::uint64_t{1} << Bit;
          AnyFound |= std::uint64_t{1} << Bit;
        });
      if (!AnyFound && !ShowEverySentence) {
        Sentence += text::countBits(Ends);
        continue;
      }
      // Sentence ends and occurrences in the order of the text.
      for (std::uint64_t Events = Ends | AnyFound; Events; Events &= Events - 1) {
        const std::uint64_t Bit = Events & -Events;
        if (Ends & Bit) {
          ++Sentence;
          if (ShowEverySentence) {
            Echo.number(static_cast<double>(Sentence));
            Echo.line("");
          }
        }
        for (std::size_t K = 0; K < Keywords.size(); ++K) {
          if (!(Found[K] & Bit)) continue;
          addOccurrence(Tallies[K], Sentence);
          Echo.text(SentencePrefix);
          Echo.number(static_cast<double>(Sentence));
          Echo.text(SentenceMiddle);
          Echo.text(Keywords[K]);
          Echo.line(FoundSuffix);
        }
      }
    }
  });
  for (SentenceTally& Tally : Tallies)
    finishPair(Tally);
}

static bool isBlankAt(std::string_view Line, std::size_t Pos, std::size_t Length) {
  return Length == 1 ? Line[Pos] == ' ' : Line.substr(Pos, 2) == FullWidthBlank;
}

std::vector<std::string> keywordItems(std::string_view Line) {
  std::vector<std::string> Items;
  std::size_t Pos = 0;
  for (;;) {
    while (Pos < Line.size()) {
      std::size_t Length = text::charLength(Line, Pos);
      if (!isBlankAt(Line, Pos, Length) && Line[Pos] != '\t')
        break;
      Pos += Length;
    }
    if (Pos < Line.size() && Line[Pos] == '"') {
      std::size_t Start = ++Pos;
      while (Pos < Line.size() && Line[Pos] != '"')
        Pos += text::charLength(Line, Pos);
      Items.emplace_back(Line.substr(Start, Pos - Start));
      // Whatever stands between the closing quote and the next comma is dropped.
      while (Pos < Line.size() && Line[Pos] != ',')
        Pos += text::charLength(Line, Pos);
    } else {
      std::size_t Start = Pos, End = Pos;
      while (Pos < Line.size() && Line[Pos] != ',') {
        std::size_t Length = text::charLength(Line, Pos);
        Pos += Length;
        if (!isBlankAt(Line, Pos - Length, Length))
          End = Pos;
      }
      Items.emplace_back(Line.substr(Start, End - Start));
    }
    if (Pos == Line.size())
      return Items;
    ++Pos; // past the comma: another item follows, an empty one at the line end
  }
}

static std::string titleLine(std::string_view Keyword) {
  static const std::string Open = sjisText("「"), Close = sjisText("」は，");
  std::string Line = Open;
  Line += Keyword;
  Line += Close;
  return Line;
}

static std::string totalLine(long long Total) {
  std::string Line = sjisText("全部で");
  text::appendNumberText(Line, Total);
  Line += countSuffix();
  return Line;
}

std::vector<std::string> keywordFileItems(host::InputFile& Keys) {
  std::vector<std::string> Keywords;
  // A keyword line is never cut, however long.
  while (!host::atEnd(Keys))
    for (std::string& Keyword :
         keywordItems(host::readTextLine(Keys, std::numeric_limits<std::size_t>::max())))
      Keywords.push_back(std::move(Keyword));
  return Keywords;
}

std::vector<KeywordTally> tallyKeywords(host::InputFile& Target,
                                        const std::vector<std::string>& Keywords) {
  std::vector<KeywordTally> Result(Keywords.size());
  if (Keywords.empty()) return Result;
  output::NoEcho Echo;
  std::vector<SentenceTally> Tallies(Keywords.size());
  countOccurrences(Echo, Target, std::vector<std::string_view>(Keywords.begin(), Keywords.end()),
                   false, Tallies);
  for (std::size_t K = 0; K < Keywords.size(); ++K) {
    Result[K].Keyword = Keywords[K];
    Result[K].Total = Tallies[K].Total;
    Tallies[K].Packed.forEach([&](long long Sentence, long long Count) {
      Result[K].Sentences.push_back({Sentence, Count});
    });
  }
  return Result;
}

void reportTypedKeyword(output::Echo& Echo, output::LineSink& Out, host::InputFile& Target,
                        std::string_view Keyword) {
  Echo.text(Keyword);
  Echo.line(searchingSuffix());
  // The title is known before the count, the sentences as they are counted.
  Out.putLine(titleLine(Keyword));
  std::vector<SentenceTally> Tally(1);
  SentenceLines Lines(Out);
  Tally[0].Out = &Out;
  Tally[0].Lines = &Lines;
  countOccurrences(Echo, Target, {Keyword}, false, Tally);
  Out.putLine("    " + totalLine(Tally[0].Total));
}

void reportTally(output::LineSink& Out, const KeywordTally& Tally) {
  Out.putLine(titleLine(Tally.Keyword));
  SentenceLines Lines(Out);
  for (const KeywordTally::Sentence& S : Tally.Sentences) Lines.put(Out, S.Number, S.Count);
  Out.putLine("    " + totalLine(Tally.Total));
}

namespace {
// The lines of the keyword-file report, each shown after "チェック　" and
// its index but the keywords' titles.
struct CheckedLines {
  output::Echo& Echo;
  output::LineSink& Out;
  long long Index = 0;
  void put(std::string_view Line, bool Shown) {
    static const std::string CheckPrefix = sjisText("チェック　");
    if (Shown) {
      Echo.text(CheckPrefix);
      Echo.number(static_cast<double>(Index));
      Echo.line(Line);
    }
    Out.putLine(Line);
    ++Index;
  }
  // A sentence line, written as it is made when it is in the sink's form
  // (nothing is shown then).
  void putSentence(SentenceLines& Lines, long long Sentence, long long Count) {
    if (!Lines.formed()) {
      put(Lines.make(Sentence, Count), true);
      return;
    }
    Out.putFormedLine(Lines.make(Sentence, Count));
    ++Index;
  }
};

// A count report held as its tallies, its lines made as they are given out:
// a typed keyword's, or a keyword file's.
struct CountReport final : output::HeldReport {
  bool Typed = false;
  std::vector<std::string> Keywords;
  std::vector<SentenceTally> Tallies;  // packed, one per keyword
  void putLines(output::LineSink& Out) const override;
};

// A sink that keeps nothing.
struct NoLines final : output::LineSink {
  void putLine(std::string_view) override {}
};
} // namespace

// A report's number of lines as the buffer counts them: error 9 past what
// it can number.
static int bufferLineCount(long long Lines) {
  if (Lines > std::numeric_limits<int>::max())
    text::raiseError(9);  // "配列の添字が許される範囲にありません"
  return static_cast<int>(Lines);
}

// The lines of a typed keyword's report from its packed tally.
static void putTypedLines(output::LineSink& Out, std::string_view Keyword, const SentenceTally& Tally) {
  Out.putLine(titleLine(Keyword));
  SentenceLines Lines(Out);
  Tally.Packed.forEach([&](long long Sentence, long long Count) { Lines.put(Out, Sentence, Count); });
  Out.putLine("    " + totalLine(Tally.Total));
}

void reportTypedKeyword(output::Echo& Echo, output::ReportBuffer& Report,
                        host::InputFile& Target, std::string_view Keyword) {
  Echo.text(Keyword);
  Echo.line(searchingSuffix());
  auto Held = std::make_shared<CountReport>();
  Held->Typed = true;
  Held->Keywords.emplace_back(Keyword);
  Held->Tallies.resize(1);
  countOccurrences(Echo, Target, {Keyword}, false, Held->Tallies);
  Report.ReportLineCount = bufferLineCount(Held->Tallies[0].Pairs + 2);
  Report.Held = std::move(Held);
}

// Counts every keyword, each in a pass of its own with its progress when
// the echo shows, else all in one pass.
static std::vector<SentenceTally> countKeywords(output::Echo& Echo, host::InputFile& Target,
                                                const std::vector<std::string>& Keywords) {
  std::vector<SentenceTally> Tallies(Keywords.size());
  if (!Echo.shows()) {
    // Nothing is shown: one pass counts every keyword.
    std::vector<std::string_view> All(Keywords.begin(), Keywords.end());
    if (!All.empty()) countOccurrences(Echo, Target, All, true, Tallies);
    return Tallies;
  }
  // On the screen each keyword has a pass of its own, with its progress.
  for (std::size_t K = 0; K < Keywords.size(); ++K) {
    if (K > 0) host::rewind(Target);
    Echo.number(static_cast<double>(K + 1));
    Echo.text(Keywords[K]);
    Echo.line(sjisText("を検索中"));
    std::vector<SentenceTally> One(1);
    countOccurrences(Echo, Target, {Keywords[K]}, true, One);
    Tallies[K] = std::move(One[0]);
  }
  return Tallies;
}

// The keyword-file report from the tallies: per keyword its title and its
// sentences (or "ありませんでした。" on the title), then the grand total,
// each line shown as it is given out; returns the number of lines.
static long long putKeywordFileLines(output::Echo& Echo, output::LineSink& Out,
                                     const std::vector<std::string>& Keywords,
                                     const std::vector<SentenceTally>& Tallies) {
  CheckedLines Lines{Echo, Out};
  long long Total = 0;
  SentenceLines Sentences = Echo.shows() ? SentenceLines() : SentenceLines(Out);
  for (std::size_t K = 0; K < Keywords.size(); ++K) {
    if (Tallies[K].Pairs == 0) {
      Lines.put(titleLine(Keywords[K]) + sjisText("ありませんでした。"), true);
      continue;
    }
    Lines.put(titleLine(Keywords[K]), false);
    Tallies[K].Packed.forEach([&](long long Sentence, long long Count) {
      Lines.putSentence(Sentences, Sentence, Count);
    });
    Total += Tallies[K].Total;
  }
  Lines.put(totalLine(Total), true);
  Echo.number(static_cast<double>(Lines.Index));
  Echo.line("");
  return Lines.Index;
}

void CountReport::putLines(output::LineSink& Out) const {
  if (Typed) {
    putTypedLines(Out, Keywords[0], Tallies[0]);
    return;
  }
  output::NoEcho Quiet;
  putKeywordFileLines(Quiet, Out, Keywords, Tallies);
}

void reportKeywordFile(output::Echo& Echo, output::LineSink& Out, host::InputFile& Target,
                       host::InputFile& Keys) {
  const std::vector<std::string> Keywords = keywordFileItems(Keys);
  const std::vector<SentenceTally> Tallies = countKeywords(Echo, Target, Keywords);
  // Every line is known now: none needs holding back for an error of the text.
  Out.textRead();
  putKeywordFileLines(Echo, Out, Keywords, Tallies);
}

void reportKeywordFile(output::Echo& Echo, output::ReportBuffer& Report,
                       host::InputFile& Target, host::InputFile& Keys) {
  auto Held = std::make_shared<CountReport>();
  Held->Keywords = keywordFileItems(Keys);
  Held->Tallies = countKeywords(Echo, Target, Held->Keywords);
  // The lines are shown now and made again whenever the report is given out.
  NoLines Shown;
  Report.ReportLineCount =
      bufferLineCount(putKeywordFileLines(Echo, Shown, Held->Keywords, Held->Tallies));
  Report.Held = std::move(Held);
}

} // namespace keyword
