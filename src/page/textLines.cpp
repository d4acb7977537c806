// page/textLines.cpp: the text's lines as the page's paragraphs. The markup
// is ASCII and is copied as it stands; each character of the text goes out
// as its UTF-8 form from a table of every two-byte code, which also holds
// the kanji's grade, so a character costs one lookup and one copy of at most
// four bytes; the fixed pieces (the grade elements, references) are made
// once.
#include "page/textLines.h"

#include "analysis/endings.h"
#include "analysis/reading.h"
#include "figures/figures.h"
#include "host/files.h"
#include "page/html.h"
#include "text/encoding.h"
#include "text/sjis.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <utility>
#include <string>
#include <system_error>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace page {

// ---------------------------------------------------------------------------
// The buffer

namespace {
// Pieces written at a time: a few, so that the host takes large writes.
constexpr std::size_t PiecesAtOnce = 2;
} // namespace

PageBuffer::PageBuffer(host::OutputFile& Out)
    : Out(Out), Handed(Out.Written + Out.Pending.size()) {
  for (std::unique_ptr<char[]>& Buffer : Buffers)
    Buffer.reset(new char[PiecesAtOnce * host::WritePiece + Slack]);
  At = Buffers[0].get();
  Boundary = At + (host::WritePiece - Handed % host::WritePiece) + (PiecesAtOnce - 1) * host::WritePiece;
  Writer = std::thread([this] { writeAll(); });
}

PageBuffer::~PageBuffer() {
  {
    std::lock_guard<std::mutex> Hold(Lock);
    Stop = true;
  }
  Changed.notify_all();
  Writer.join();
}

// The writer's thread: each job in turn, until told to stop; the first
// error ends the writing.
void PageBuffer::writeAll() {
  std::unique_lock<std::mutex> Hold(Lock);
  for (;;) {
    Changed.wait(Hold, [&] { return !Job.empty() || Stop; });
    if (Job.empty()) return;
    const std::string_view Bytes = Job;
    Hold.unlock();
    std::exception_ptr Failed;
    try {
      host::writeThrough(Out, Bytes);
    } catch (...) {
      Failed = std::current_exception();
    }
    Hold.lock();
    if (Failed && !Error) Error = Failed;
    Job = {};
    Changed.notify_all();
  }
}

void PageBuffer::waitIdle(std::unique_lock<std::mutex>& Hold) {
  Changed.wait(Hold, [&] { return Job.empty(); });
  if (Error) std::rethrow_exception(std::exchange(Error, nullptr));
}

void MarkupBuffer::append(std::string_view Bytes) {
  for (;;) {
    const std::size_t Room = At < Boundary ? static_cast<std::size_t>(Boundary - At) : 0;
    if (Bytes.size() < Room) {
      std::memcpy(At, Bytes.data(), Bytes.size());
      At += Bytes.size();
      return;
    }
    std::memcpy(At, Bytes.data(), Room);
    At += Room;
    Bytes.remove_prefix(Room);
    handOver();
  }
}

void PageBuffer::handOver() {
  char* const Data = Buffers[Filling].get();
  const std::size_t Whole = static_cast<std::size_t>(Boundary - Data);
  const std::size_t Rest = static_cast<std::size_t>(At - Boundary);
  {
    std::unique_lock<std::mutex> Hold(Lock);
    waitIdle(Hold);  // the other buffer is free again
    Job = std::string_view(Data, Whole);
  }
  Changed.notify_all();
  Handed += Whole;
  Filling = 1 - Filling;
  char* const Next = Buffers[Filling].get();
  std::memcpy(Next, Data + Whole, Rest);
  At = Next + Rest;
  Boundary = Next + (host::WritePiece - Handed % host::WritePiece) + (PiecesAtOnce - 1) * host::WritePiece;
}

void PageBuffer::flush() {
  {
    std::unique_lock<std::mutex> Hold(Lock);
    waitIdle(Hold);
  }
  char* const Data = Buffers[Filling].get();
  host::writeThrough(Out, std::string_view(Data, static_cast<std::size_t>(At - Data)));
  Handed += static_cast<std::size_t>(At - Data);
  At = Data;
  Boundary = Data + (host::WritePiece - Handed % host::WritePiece) + (PiecesAtOnce - 1) * host::WritePiece;
}

// ---------------------------------------------------------------------------
// The forms of the characters and the fixed pieces of markup

namespace {

// A one-byte character of the text as markup: characters that markup reads
// as its own as references, control characters (TAB kept) as their visible
// symbols, half-width katakana in UTF-8, any other byte above ASCII (a lead
// byte without its trail among them) as U+FFFD. At most 8 bytes.
struct ByteForm {
  char Bytes[8];
  unsigned char Length;
};

std::array<ByteForm, 256> makeByteForms() {
  static constexpr char Hex[] = "0123456789ABCDEF";
  const std::uint32_t* Forms = text::utf8Forms();
  std::array<ByteForm, 256> Table{};
  for (unsigned Byte = 0; Byte < 256; ++Byte) {
    std::string Form;
    if (const char* Reference = markupReference(static_cast<unsigned char>(Byte))) {
      Form = Reference;
    } else if ((Byte < 0x20 && Byte != '\t') || Byte == 0x7F) {
      const auto Picture = static_cast<unsigned>(controlPicture(Byte));
      Form = {'&', '#', 'x', Hex[Picture >> 12], Hex[Picture >> 8 & 15], Hex[Picture >> 4 & 15],
              Hex[Picture & 15], ';'};
    } else if (Byte >= 0x80 && !(Byte >= 0xA1 && Byte <= 0xDF)) {
      Form = "&#xFFFD;";
    } else if (Byte >= 0x80) {
      const std::uint32_t Utf8 = Forms[Byte];
      char Bytes[4];
      std::memcpy(Bytes, &Utf8, 4);
      Form.assign(Bytes, Utf8 >> 24);
    } else {
      Form = static_cast<char>(Byte);
    }
    std::memcpy(Table[Byte].Bytes, Form.data(), Form.size());
    Table[Byte].Length = static_cast<unsigned char>(Form.size());
  }
  return Table;
}

const std::array<ByteForm, 256>& byteForms() {
  static const std::array<ByteForm, 256> Table = makeByteForms();
  return Table;
}

// Every two-byte code's UTF-8 form (its bytes from the lowest, their number
// in the fourth byte) and, in the fifth, its grade code, NotKanji or
// InvalidTrail. A code that stands for a character without a Shift-JIS form
// has no bytes here: the encoder knows it.
std::vector<std::uint64_t> makePairCells(const kanji::PairGrades& Pairs) {
  const std::uint32_t* Forms = text::utf8Forms();
  std::vector<std::uint64_t> Cells(65536);
  for (unsigned Code = 0; Code < 65536; ++Code) {
    const std::uint32_t Form = text::isForeignCode(Code >> 8, Code & 0xFF) ? 0 : Forms[Code];
    Cells[Code] = Form | static_cast<std::uint64_t>(static_cast<unsigned char>(Pairs.Grades[Code])) << 32;
  }
  return Cells;
}

// The two-byte codes' cells of a grade table, made the first time the page
// of a text by its grades is written.
const std::vector<std::uint64_t>& pairCells(const kanji::PairGrades& Pairs) {
  static std::mutex Lock;
  static const kanji::PairGrades* Made = nullptr;
  static std::vector<std::uint64_t> Cells;
  std::lock_guard<std::mutex> Hold(Lock);
  if (Made != &Pairs) {
    Cells = makePairCells(Pairs);
    Made = &Pairs;
  }
  return Cells;
}

// A mark that a finding puts on a line, in columns of the line.
struct Mark {
  long long From = 0;  // first column
  long long To = 0;    // last column of a style mark; a sentence runs to its terminator
  bool Sentence = false;
};

// ---------------------------------------------------------------------------
// The markup of a line

// Marks up the characters of one line as they come, in pieces of any size:
// a lead byte at a piece's end waits for the next piece.
class LineMarker {
public:
  LineMarker(MarkupBuffer& Out, const TextLines& Lines)
      : Out(&Out), Cells(pairCells(*Lines.Pairs).data()), Forms(byteForms().data()) {
    Encoder.Form.Encoding = text::TextEncoding::Utf8;
    Encoder.Foreign = Lines.Foreign;
    std::string Elements[16];
    for (int Code = 0; Code < 8; ++Code) {
      const bool Bold = Lines.Bold && figures::isAtOrAbove(Code, *Lines.Bold);
      NewRun[Code + 1] = Code * 2 + (Bold ? 1 : 0);
      Elements[Code * 2 + (Bold ? 1 : 0)] = std::string(Bold ? "<b title=" : "<i title=") + GradeTitles[Code] + ">";
    }
    for (int Open = -1; Open < 16; ++Open)
      for (int Next = -1; Next < 16; ++Next) {
        std::string Step;
        if (Open != Next) {
          if (Open >= 0) Step = Open & 1 ? "</b>" : "</i>";
          if (Next >= 0) Step += Elements[Next];
        }
        Tag& To = Steps[static_cast<std::size_t>(Open + 1)][static_cast<std::size_t>(Next + 1)];
        std::memcpy(To.Bytes, Step.data(), Step.size());
        To.Length = static_cast<unsigned char>(Step.size());
      }
  }

  // Where the markup of the lines from now on goes.
  void writeTo(MarkupBuffer& To) { Out = &To; }

  // Before the line's first piece: its marks and readings.
  void start(const std::vector<Mark>& LineMarks, const std::vector<figures::RubySpan>& LineRuby) {
    Marks = &LineMarks;
    Ruby = &LineRuby;
    S = State{};
    S.At = Out->At;
    NextMark = NextRuby = 0;
    S.NextFrom = Marks->empty() ? -1 : Marks->front().From;
    rubyAhead();
  }

  void take(const unsigned char* From, const unsigned char* To) { run<false>(From, To); }

  // The line's end: a lead byte that ends it stands alone, and what is open
  // closes.
  void end() {
    run<true>(nullptr, nullptr);
    closeRun(S);
    if (S.MarkEnd) put(S, "</mark>");
    if (S.InLong) put(S, "</span>");
    Out->At = S.At;
  }

private:
  struct State {
    char* At = nullptr;
    int Open = -1;             // the tag of the kanji element open, -1 for none
    bool InLong = false;       // a long sentence is open
    long long MarkEnd = 0;     // last column of the style mark open, 0 for none
    long long Column = 0;
    std::size_t Pos = 0;       // the byte of the line where the next character starts
    long long NextFrom = -1;   // the column of the next mark
    std::size_t RubyFrom = NoRuby, RubyTo = NoRuby;
  };
  static constexpr std::size_t NoRuby = std::numeric_limits<std::size_t>::max();
  struct Tag {
    char Bytes[32];
    unsigned char Length;
  };

  static void put(State& L, std::string_view Ascii) {
    std::memcpy(L.At, Ascii.data(), Ascii.size());
    L.At += Ascii.size();
  }
  static void closeRun(State& L) {
    if (L.Open < 0) return;
    std::memcpy(L.At, L.Open & 1 ? "</b>" : "</i>", 4);
    L.At += 4;
    L.Open = -1;
  }

  void rubyAhead() {
    S.RubyFrom = NextRuby < Ruby->size() ? (*Ruby)[NextRuby].From : NoRuby;
    S.RubyTo = NextRuby < Ruby->size() ? (*Ruby)[NextRuby].To : NoRuby;
  }

  // The characters of [P, E), and at the line's end (Final) a lead byte left
  // alone. The state lives in locals here, which the stores of the markup
  // cannot touch, and goes to S only around the rare steps.
  template <bool Final>
  void run(const unsigned char* P, const unsigned char* E) {
    State L = S;
    char* At = L.At;
    int Open = L.Open;
    long long Column = L.Column;
    std::size_t Pos = L.Pos;
    const std::uint64_t* const Cell = Cells;
    const ByteForm* const Form = Forms;
    const auto out = [&] { L.At = At; L.Open = Open; L.Column = Column; L.Pos = Pos; };
    const auto in = [&] { At = L.At; Open = L.Open; };
    const auto close = [&] {
      if (Open < 0) return;
      std::memcpy(At, Open & 1 ? "</b>" : "</i>", 4);
      At += 4;
      Open = -1;
    };
    const auto character = [&](unsigned Lead, int Trail) __attribute__((always_inline)) {
      const std::size_t Length = Trail < 0 ? 1 : 2;
      ++Column;
      if (Column == L.NextFrom) [[unlikely]] {
        out();
        openMarks(L);
        in();
      }
      if (Pos == L.RubyFrom) [[unlikely]] {
        close();
        std::memcpy(At, "<ruby>", 6);
        At += 6;
      }
      if (Trail >= 0) {
        const std::uint64_t Found = Cell[Lead << 8 | static_cast<unsigned>(Trail)];
        const int Code = static_cast<signed char>(Found >> 32);
        if (Code >= kanji::NotKanji) [[likely]] {
          // The step from the element open to this character's, if any:
          // closing one, opening one, both or nothing, copied alike.
          const int Next = NewRun[Code + 1];
          const Tag& Step = Steps[static_cast<std::size_t>(Open + 1)][static_cast<std::size_t>(Next + 1)];
          std::memcpy(At, Step.Bytes, sizeof Step.Bytes);
          At += Step.Length;
          Open = Next;
          std::memcpy(At, &Found, 4);
          if (const auto Length = Found >> 24 & 0xFF) [[likely]] {
            At += Length;
          } else {
            out();
            foreign(L, Lead, static_cast<unsigned>(Trail));
            in();
          }
        } else {
          close();
          std::memcpy(At, "&#xFFFD;", 8);  // never a pair that could end the markup early
          At += 8;
        }
        if (L.InLong && analysis::isTerminatorPair(static_cast<unsigned char>(Lead),
                                                   static_cast<unsigned char>(Trail))) [[unlikely]] {
          close();
          if (L.MarkEnd) {
            std::memcpy(At, "</mark>", 7);
            At += 7;
            L.MarkEnd = 0;
          }
          std::memcpy(At, "</span>", 7);
          At += 7;
          L.InLong = false;
        }
      } else {
        close();
        std::memcpy(At, Form[Lead].Bytes, 8);
        At += Form[Lead].Length;
      }
      if (Pos + Length == L.RubyTo) [[unlikely]] {
        out();
        reading(L);
        in();
      }
      if (L.MarkEnd && Column >= L.MarkEnd) [[unlikely]] {
        close();
        std::memcpy(At, "</mark>", 7);
        At += 7;
        L.MarkEnd = 0;
      }
      Pos += Length;
      if (At >= Out->Boundary) [[unlikely]] {
        Out->At = At;
        Out->handOver();
        At = Out->At;
      }
    };
    if constexpr (Final) {
      if (PendingLead >= 0) character(static_cast<unsigned>(PendingLead), -1);
    } else {
      if (PendingLead >= 0 && P < E) character(static_cast<unsigned>(PendingLead), *P++);
      PendingLead = -1;
      while (P < E) {
        const unsigned Byte = *P;
        if (!text::isLeadByte(static_cast<unsigned char>(Byte))) {
          character(Byte, -1);
          ++P;
        } else if (P + 1 < E) [[likely]] {
          character(Byte, P[1]);
          P += 2;
        } else {
          PendingLead = static_cast<int>(Byte);
          ++P;
        }
      }
    }
    if constexpr (Final) PendingLead = -1;
    out();
    S = L;
  }

  // The marks that open at this column: a long sentence, then a style mark,
  // each unless one of its kind is open.
  [[gnu::noinline]] void openMarks(State& L) {
    while (NextMark < Marks->size() && (*Marks)[NextMark].From == L.Column) {
      const Mark& M = (*Marks)[NextMark++];
      closeRun(L);
      if (M.Sentence && !L.InLong) {
        put(L, "<span class=long>");
        L.InLong = true;
      } else if (!M.Sentence && !L.MarkEnd) {
        put(L, "<mark>");
        L.MarkEnd = M.To;
      }
    }
    L.NextFrom = NextMark < Marks->size() ? (*Marks)[NextMark].From : -1;
  }

  // The reading after the characters it is of: kana in UTF-8, which the
  // markup holds as they are, any ASCII escaped as the text's is.
  [[gnu::noinline]] void reading(State& L) {
    closeRun(L);
    Spill.assign("<rt>");
    for (char C : (*Ruby)[NextRuby++].Reading)
      if (static_cast<unsigned char>(C) < 0x80)
        Spill.append(Forms[static_cast<unsigned char>(C)].Bytes,
                     Forms[static_cast<unsigned char>(C)].Length);
      else
        Spill += C;
    Spill += "</rt></ruby>";
    Out->At = L.At;
    Out->append(Spill);
    L.At = Out->At;
    rubyAhead();
    L.RubyFrom = S.RubyFrom;
    L.RubyTo = S.RubyTo;
  }

  // A code that stands for a character without a Shift-JIS form.
  [[gnu::noinline]] void foreign(State& L, unsigned Lead, unsigned Trail) {
    const char Pair[2] = {static_cast<char>(Lead), static_cast<char>(Trail)};
    Spill.clear();
    text::encodeText(Encoder, std::string_view(Pair, 2), Spill);
    text::finishEncoding(Encoder, Spill);
    Out->At = L.At;
    Out->append(Spill);
    L.At = Out->At;
  }

  MarkupBuffer* Out;  // where the markup goes
  const std::uint64_t* Cells;
  const ByteForm* Forms;
  text::TextEncoder Encoder;  // for the codes of characters without a Shift-JIS form
  // By grade code + 1 (NotKanji first): the kanji element a character is
  // in, plain or bold by grade code, -1 for none.
  int NewRun[9] = {-1};
  // By the element open and the next one (each + 1, so none is 0): the
  // markup that goes from the one to the other.
  Tag Steps[17][17] = {};
  const std::vector<Mark>* Marks = nullptr;
  const std::vector<figures::RubySpan>* Ruby = nullptr;
  std::size_t NextMark = 0, NextRuby = 0;
  int PendingLead = -1;
  std::string Spill;
  State S;
};

// ---------------------------------------------------------------------------
// The lines of the text, read in pieces

// Where the first byte that stops a line's run of bytes lies in [P, E): a
// CR, an LF, a NUL or a Ctrl-Z; E when none does.
const unsigned char* lineStop(const unsigned char* P, const unsigned char* E) {
#if defined(__SSE2__)
  const __m128i Cr = _mm_set1_epi8(0x0D), Lf = _mm_set1_epi8(0x0A), Nul = _mm_setzero_si128(),
                Eof = _mm_set1_epi8(0x1A);
  for (; E - P >= 16; P += 16) {
    const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
    const __m128i Hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(Bytes, Cr), _mm_cmpeq_epi8(Bytes, Lf)),
                                     _mm_or_si128(_mm_cmpeq_epi8(Bytes, Nul), _mm_cmpeq_epi8(Bytes, Eof)));
    if (const int Mask = _mm_movemask_epi8(Hit))
      return P + __builtin_ctz(static_cast<unsigned>(Mask));
  }
#endif
  for (; P < E; ++P)
    if (*P == 0x0D || *P == 0x0A || *P == 0x00 || *P == 0x1A) return P;
  return E;
}

// Gives the rest of the line to Take(From, To) in the pieces in which the
// buffer holds it, as host::readTextLine reads it: up to a CR, an LF right
// after it dropped with it; a bare LF (and a CR right after it) stays in the
// line; NUL bytes are dropped; a Ctrl-Z ends the line and the text.
template <typename Taker>
void readLinePieces(host::InputFile& File, Taker&& Take) {
  bool AfterBareLf = false;  // the last byte kept was an LF: a CR now stays in the line
  for (;;) {
    if (File.Ended) return;
    if (File.Pos == File.Length && !host::fillBuffer(File)) {
      File.Ended = true;
      return;
    }
    const unsigned char* Buffer = File.Buffer.get();
    const unsigned char* Start = Buffer + File.Pos;
    const unsigned char* Stop = lineStop(Start, Buffer + File.Length);
    if (Stop > Start) {
      Take(Start, Stop);
      AfterBareLf = false;
    }
    File.Pos = static_cast<std::size_t>(Stop - Buffer);
    if (File.Pos == File.Length) continue;
    const unsigned char Byte = *Stop;
    if (Byte == 0x1A) {
      File.Ended = true;
      return;
    }
    ++File.Pos;
    if (Byte == 0x00) continue;
    if (Byte == 0x0A || AfterBareLf) {
      Take(Stop, Stop + 1);
      AfterBareLf = Byte == 0x0A;
      continue;
    }
    // A CR ends the line; an LF right after it goes with it.
    if (File.Pos == File.Length && !host::fillBuffer(File)) {
      File.Ended = true;
      return;
    }
    if (File.Buffer[File.Pos] == 0x0A) ++File.Pos;
    return;
  }
}

// The mark and the margin note of a finding: a long sentence is marked to
// its terminator, any other finding over the characters it is about.
void addFinding(const figures::Finding& F, std::vector<Mark>& Marks, std::string& Notes) {
  using figures::RuleKind;
  long long Width = 1;
  switch (F.Rule) {
  case RuleKind::Length: Width = 0; break;
  case RuleKind::Style:
  case RuleKind::SameEnding:
    Width = text::charCount(analysis::endingName(F.Ending)) + text::charCount(F.Text);
    break;
  case RuleKind::KanjiRun:
  case RuleKind::HalfwidthKana: Width = text::charCount(F.Text); break;
  default: break;
  }
  Marks.push_back({F.Column, F.Column + std::max(Width, 1LL) - 1, F.Rule == RuleKind::Length});
  if (F.Rule == RuleKind::Length) {
    Notes += "<small>長い文（";
    Notes += std::to_string(F.Characters);
    Notes += "文字）";
  } else {
    Notes += "<small class=break>";
    if (F.Rule == RuleKind::Style) {
      appendEscaped(Notes, text::sjisToUtf8(analysis::endingName(F.Ending)));
      Notes += analysis::endingStyle(F.Ending) == analysis::Style::Plain ? "：常体" : "：敬体";
    } else {
      appendEscaped(Notes, figures::findingMessage(F));
    }
  }
  Notes += "</small>";
}

} // namespace

// ---------------------------------------------------------------------------
// The findings, read again beside the lines

unsigned pageThreads() { return std::clamp(std::thread::hardware_concurrency(), 1u, 4u); }

bool checksInPieces(const figures::CheckOptions& Options, std::span<const long long> Headings) {
  return Headings.empty() && !Options.IsListComma;
}

// Takes the checker's findings into a batch and hands it over: every
// BatchSize findings when the checker walks the text on one thread, each
// batch of pieces as the checker gives it on several.
class FindingFeed::Sink final : public figures::PieceFindings {
public:
  Sink(FindingFeed& Feed, bool InPieces) : Feed(Feed), InPieces(InPieces) { Batch.reserve(BatchSize); }
  void take(const figures::Finding& Found) override {
    Batch.push_back(Found);
    if (!InPieces && Batch.size() == BatchSize) give();
  }
  // Hands the batch over once fewer than BatchesAhead wait; ends the
  // checker's reading once the lines want no more.
  void give() override {
    if (Batch.empty()) return;
    std::unique_lock<std::mutex> Hold(Feed.Lock);
    Feed.Changed.wait(Hold, [&] { return Feed.Ready.size() < BatchesAhead || Feed.Stop; });
    if (Feed.Stop) throw Stopped{};
    Feed.Ready.push_back(std::move(Batch));
    Feed.Changed.notify_all();
    Batch.clear();
    Batch.reserve(BatchSize);
  }

private:
  FindingFeed& Feed;
  const bool InPieces;
  std::vector<figures::Finding> Batch;
};

FindingFeed::FindingFeed(host::InputFile Reader, figures::CheckOptions Options,
                         const kanji::GradeTable& Table, std::vector<long long> Headings, int Threads)
    : Reader(std::move(Reader)), Options(std::move(Options)), Table(Table),
      Headings(std::move(Headings)), Threads(Threads) {
  Checker = std::thread([this] { run(); });
}

FindingFeed::~FindingFeed() {
  {
    std::lock_guard<std::mutex> Hold(Lock);
    Stop = true;
  }
  Changed.notify_all();
  Checker.join();
}

void FindingFeed::run() {
  std::exception_ptr Failed;
  try {
    host::rewind(Reader);
    if (Threads > 1 && checksInPieces(Options, Headings)) {
      figures::checkTextInPieces(Reader, Options, Table, [this] { return std::make_unique<Sink>(*this, true); },
                                 Threads);
    } else {
      Sink Findings(*this, false);
      figures::checkText(Reader, Options, Table, Findings, Headings);
      Findings.give();
    }
  } catch (const Stopped&) {
  } catch (...) {
    Failed = std::current_exception();
  }
  host::closeFile(Reader);
  std::lock_guard<std::mutex> Hold(Lock);
  Error = Failed;
  Done = true;
  Changed.notify_all();
}

const figures::Finding* FindingFeed::next() {
  if (Index < Current.size()) [[likely]]
    return &Current[Index];
  std::unique_lock<std::mutex> Hold(Lock);
  Changed.wait(Hold, [&] { return !Ready.empty() || Done; });
  if (Ready.empty()) {
    if (Error) std::rethrow_exception(Error);
    return nullptr;
  }
  Current = std::move(Ready.front());
  Ready.pop_front();
  Index = 0;
  Changed.notify_all();
  return &Current[Index];
}

namespace {

// Markup made in memory, the room doubled as it fills.
class GrowingBuffer final : public MarkupBuffer {
public:
  GrowingBuffer() { grow(1 << 16); }
  std::string_view made() const { return {Data.get(), static_cast<std::size_t>(At - Data.get())}; }
  void clear() { At = Data.get(); }
  void handOver() override { grow(2 * Capacity); }

private:
  void grow(std::size_t Room) {
    std::unique_ptr<char[]> Bigger(new char[Room + Slack]);
    const std::size_t Made = Data ? static_cast<std::size_t>(At - Data.get()) : 0;
    if (Made) std::memcpy(Bigger.get(), Data.get(), Made);
    Data = std::move(Bigger);
    Capacity = Room;
    At = Data.get() + Made;
    Boundary = Data.get() + Capacity;
  }
  std::unique_ptr<char[]> Data;
  std::size_t Capacity = 0;
};

// A run of whole lines of the text, with the marks and notes of each, to be
// marked up by any of the helpers; the page takes their markup in order.
struct Batch {
  long long FirstLine = 0;
  std::string Bytes;                   // the lines, as the reader gives them
  std::vector<std::size_t> LineEnds;   // where each line's bytes end
  std::vector<Mark> Marks;
  std::vector<std::size_t> MarkEnds;   // where each line's marks end
  std::string Notes;
  std::vector<std::size_t> NoteEnds;   // where each line's notes end
  GrowingBuffer Markup;
  bool Done = false;
  std::exception_ptr Error;

  void clear() {
    Bytes.clear();
    LineEnds.clear();
    Marks.clear();
    MarkEnds.clear();
    Notes.clear();
    NoteEnds.clear();
    Markup.clear();
    Done = false;
    Error = nullptr;
  }
  std::size_t lines() const { return LineEnds.size(); }
};

// The paragraph's start: <p>, or <p id=L7> and the notes of line 7.
void lineStart(MarkupBuffer& Out, long long LineNumber, std::string_view Notes) {
  if (Notes.empty()) {
    Out.append("<p>");
    return;
  }
  char Number[32];
  const int Length = std::snprintf(Number, sizeof Number, "<p id=L%lld>", LineNumber);
  Out.append(std::string_view(Number, static_cast<std::size_t>(Length)));
  Out.append(Notes);
}

// The helpers that mark up batches, each in a thread of its own, and the
// batches in a ring: the page fills one, hands it over, and takes the
// markup of the oldest once it is done, so that at most Ring batches are
// held. The markup of a line does not depend on the helper that makes it,
// so the page is the same for any number of them.
class Helpers {
public:
  static constexpr std::size_t Ring = 6;
  Helpers(const TextLines& Lines, unsigned Count) : Lines(Lines) {
    try {
      for (unsigned I = 0; I < Count; ++I) Threads.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      if (Threads.empty()) throw;  // else those the host gave do the work
    }
  }
  ~Helpers() {
    {
      std::lock_guard<std::mutex> Hold(Lock);
      Stop = true;
    }
    Changed.notify_all();
    for (std::thread& T : Threads) T.join();
  }

  Batch& filling() { return Batches[Filled % Ring]; }
  std::size_t inFlight() const { return Filled - Taken; }
  // Hands the batch being filled over to the helpers.
  void handOver() {
    {
      std::lock_guard<std::mutex> Hold(Lock);
      ++Filled;
    }
    Changed.notify_all();
  }
  // Waits for the oldest batch handed over and gives its markup to Out.
  void takeOldest(MarkupBuffer& Out) {
    Batch& Oldest = Batches[Taken % Ring];
    {
      std::unique_lock<std::mutex> Hold(Lock);
      Changed.wait(Hold, [&] { return Oldest.Done; });
    }
    if (Oldest.Error) std::rethrow_exception(Oldest.Error);
    Out.append(Oldest.Markup.made());
    ++Taken;
    Oldest.clear();
  }

private:
  void work() {
    LineMarker Marker(Batches[0].Markup, Lines);
    std::vector<Mark> Marks;
    for (;;) {
      Batch* Next;
      {
        std::unique_lock<std::mutex> Hold(Lock);
        Changed.wait(Hold, [&] { return Started < Filled || Stop; });
        if (Stop) return;
        Next = &Batches[Started++ % Ring];
      }
      try {
        markUp(*Next, Marker, Marks);
      } catch (...) {
        Next->Error = std::current_exception();
      }
      {
        std::lock_guard<std::mutex> Hold(Lock);
        Next->Done = true;
      }
      Changed.notify_all();
    }
  }

  // Each line of the batch as the page's paragraph.
  void markUp(Batch& B, LineMarker& Marker, std::vector<Mark>& Marks) {
    static const std::vector<figures::RubySpan> NoReadings;
    const auto* Bytes = reinterpret_cast<const unsigned char*>(B.Bytes.data());
    std::size_t From = 0, FromMark = 0, FromNote = 0;
    for (std::size_t Line = 0; Line < B.lines(); ++Line) {
      Marks.assign(B.Marks.begin() + static_cast<std::ptrdiff_t>(FromMark),
                   B.Marks.begin() + static_cast<std::ptrdiff_t>(B.MarkEnds[Line]));
      lineStart(B.Markup, B.FirstLine + static_cast<long long>(Line),
                std::string_view(B.Notes).substr(FromNote, B.NoteEnds[Line] - FromNote));
      Marker.writeTo(B.Markup);
      Marker.start(Marks, NoReadings);
      Marker.take(Bytes + From, Bytes + B.LineEnds[Line]);
      Marker.end();
      B.Markup.append("\n");
      From = B.LineEnds[Line];
      FromMark = B.MarkEnds[Line];
      FromNote = B.NoteEnds[Line];
    }
  }

  const TextLines& Lines;
  Batch Batches[Ring];
  std::size_t Filled = 0, Started = 0, Taken = 0;
  std::mutex Lock;
  std::condition_variable Changed;
  bool Stop = false;
  std::vector<std::thread> Threads;
};

} // namespace

// The marks and notes of the findings at a line, after those already in
// Marks and Notes; a long sentence opens before a style mark at the same
// column.
static void lineFindings(FindingFeed& Findings, long long LineNumber, std::vector<Mark>& Marks,
                         std::string& Notes) {
  const std::size_t From = Marks.size();
  for (const figures::Finding* F; (F = Findings.next()) && F->Line == LineNumber; Findings.pop())
    addFinding(*F, Marks, Notes);
  std::stable_sort(Marks.begin() + static_cast<std::ptrdiff_t>(From), Marks.end(),
                   [](const Mark& A, const Mark& B) {
                     return A.From != B.From ? A.From < B.From : A.Sentence && !B.Sentence;
                   });
}

void writeTextLines(PageBuffer& Out, host::InputFile& Text, const TextLines& Lines) {
  static const std::vector<figures::RubySpan> NoReadings;
  LineMarker Marker(Out, Lines);
  std::vector<Mark> Marks;
  std::string Notes;
  FindingFeed& Findings = *Lines.Findings;
  host::rewind(Text);
  if (Lines.Readings) {
    // The word analyser reads whole lines, one after the other.
    for (long long LineNumber = 1; !host::atEnd(Text); ++LineNumber) {
      Marks.clear();
      Notes.clear();
      lineFindings(Findings, LineNumber, Marks, Notes);
      lineStart(Out, LineNumber, Notes);
      const std::string Whole = host::readTextLine(Text, std::numeric_limits<std::size_t>::max());
      const auto* Bytes = reinterpret_cast<const unsigned char*>(Whole.data());
      Marker.start(Marks, Lines.Readings->line(Whole));
      Marker.take(Bytes, Bytes + Whole.size());
      Marker.end();
      Out.append("\n");
    }
    return;
  }
  // Lines go to the helpers in batches of about BatchBytes; a line longer
  // than LongLine is marked up here, in the pieces the reader gives, once
  // the lines before it are written.
  constexpr std::size_t BatchBytes = 32 * 1024, LongLine = 64 * 1024;
  Helpers Help(Lines, pageThreads());
  std::string Long;
  for (long long LineNumber = 1; !host::atEnd(Text); ++LineNumber) {
    Batch& B = Help.filling();
    if (B.lines() == 0) B.FirstLine = LineNumber;
    const std::size_t LineFrom = B.Bytes.size(), MarksFrom = B.Marks.size(), NotesFrom = B.Notes.size();
    lineFindings(Findings, LineNumber, B.Marks, B.Notes);
    bool Alone = false;
    readLinePieces(Text, [&](const unsigned char* From, const unsigned char* To) {
      if (Alone) {
        Marker.take(From, To);
        return;
      }
      B.Bytes.append(reinterpret_cast<const char*>(From), static_cast<std::size_t>(To - From));
      if (B.Bytes.size() - LineFrom <= LongLine) return;
      Alone = true;
      Long.assign(B.Bytes, LineFrom);
      Marks.assign(B.Marks.begin() + static_cast<std::ptrdiff_t>(MarksFrom), B.Marks.end());
      Notes.assign(B.Notes, NotesFrom);
      B.Bytes.resize(LineFrom);
      B.Marks.resize(MarksFrom);
      B.Notes.resize(NotesFrom);
      if (B.lines()) Help.handOver();
      while (Help.inFlight()) Help.takeOldest(Out);
      lineStart(Out, LineNumber, Notes);
      const auto* Bytes = reinterpret_cast<const unsigned char*>(Long.data());
      Marker.start(Marks, NoReadings);
      Marker.take(Bytes, Bytes + Long.size());
    });
    if (Alone) {
      Marker.end();
      Out.append("\n");
      continue;
    }
    B.LineEnds.push_back(B.Bytes.size());
    B.MarkEnds.push_back(B.Marks.size());
    B.NoteEnds.push_back(B.Notes.size());
    if (B.Bytes.size() >= BatchBytes) {
      Help.handOver();
      if (Help.inFlight() == Helpers::Ring) Help.takeOldest(Out);
    }
  }
  if (Help.filling().lines()) Help.handOver();
  while (Help.inFlight()) Help.takeOldest(Out);
}

} // namespace page
