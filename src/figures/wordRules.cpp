// figures/wordRules.cpp: the word findings merged into the checker's.
#include "figures/wordRules.h"

#include "words/sentences.h"
#include "words/wordCheck.h"

#include <atomic>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

// The header alone, its functions inlined: no library to link or to ship.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace figures {

namespace {

// The next word finding in the order of the text, nullptr after the last.
using WordFindings = std::function<const words::WordFinding*()>;

// Merges the word findings, waiting on the analysis, into the findings of
// the character rules as they are given; takes the list-comma marks out
// of the stream for the commas rule.
class Merger final : public FindingSink {
public:
  Merger(const WordFindings& Words, text::ForeignCharacters& Foreign, FindingSink& Out)
      : Words(Words), Foreign(Foreign), Out(Out) {}

  void take(const Finding& F) override {
    giveBefore(F.Line, F.Column);
    Out.take(F);
  }
  // The word findings left.
  void finish() { giveBefore(-1, -1); }

  // True when a list's 読点 stands at the place; the places are asked in order.
  bool isListComma(long long Line, long long Column) {
    while (fetch() && before(Ahead.back(), Line, Column + 1)) {
      if (Ahead.back().ListComma) {
        const bool Here = Ahead.back().Line == Line && Ahead.back().Column == Column;
        Ahead.pop_back();
        if (Here) return true;
        continue;
      }
      Held.push_back(std::move(Ahead.back()));
      Ahead.pop_back();
    }
    return false;
  }

private:
  const WordFindings& Words;
  text::ForeignCharacters& Foreign;
  FindingSink& Out;
  std::deque<words::WordFinding> Held;  // fetched, not yet given
  std::vector<words::WordFinding> Ahead;  // at most one, fetched and not yet placed
  bool Ended = false;
  Finding Word;

  static bool before(const words::WordFinding& W, long long Line, long long Column) {
    return Line < 0 || W.Line < Line || (W.Line == Line && W.Column < Column);
  }
  bool fetch() {
    if (!Ahead.empty()) return true;
    if (Ended) return false;
    const words::WordFinding* Next = Words();
    if (!Next) return !(Ended = true);
    Ahead.push_back(*Next);
    return true;
  }
  // Gives every word finding that stands before the place (all for -1).
  void giveBefore(long long Line, long long Column) {
    while (!Held.empty() && before(Held.front(), Line, Column)) {
      give(Held.front());
      Held.pop_front();
    }
    if (!Held.empty()) return;
    while (fetch() && before(Ahead.back(), Line, Column)) {
      if (!Ahead.back().ListComma) give(Ahead.back());
      Ahead.pop_back();
    }
  }
  void give(const words::WordFinding& W) {
    Word = Finding{};
    Word.Line = W.Line;
    Word.Column = W.Column;
    Word.Rule = static_cast<RuleKind>(static_cast<int>(FirstWordRule) + static_cast<int>(W.Rule));
    Word.Note = W.Message;
    Word.Text = text::utf8ToProgramText(Foreign, W.Phrase);
    Word.Characters = words::characterCount(W.Phrase);
    if (!W.Fix.empty()) {
      Word.Fixable = true;
      Word.Mend.Column = W.Column;
      Word.Mend.Characters = words::characterCount(W.Phrase);
      Word.Mend.Replacement = text::utf8ToProgramText(Foreign, W.Fix);
    }
    Out.take(Word);
  }
};

// The checker's word rules stand in words::WordRule's order, from FirstWordRule on.
static_assert(static_cast<int>(RuleKind::Count) - static_cast<int>(FirstWordRule) == words::WordRuleCount);

words::WordRules chosenWordRules(const CheckOptions& Options) {
  words::WordRules Chosen;
  for (int I = 0; I < words::WordRuleCount; ++I)
    if (has(Options.Rules, static_cast<RuleKind>(static_cast<int>(FirstWordRule) + I)))
      Chosen.add(static_cast<words::WordRule>(I));
  return Chosen;
}

// The character rules on Text, Words merged into their findings.
void checkMerged(host::InputFile& Text, const CheckOptions& Options, const kanji::GradeTable& Table,
                 const WordFindings& Words, text::ForeignCharacters& Foreign, FindingSink& Out,
                 std::span<const long long> Headings) {
  Merger Merge(Words, Foreign, Out);
  CheckOptions WithWords = Options;
  if (has(Options.Rules, RuleKind::Commas))
    WithWords.IsListComma = [&](long long Line, long long Column) { return Merge.isListComma(Line, Column); };
  checkText(Text, WithWords, Table, Merge, Headings);
  Merge.finish();
}

} // namespace

void checkTextWithWords(host::InputFile& Text, host::InputFile Again, const CheckOptions& Options,
                        const kanji::GradeTable& Table, const words::Model& Model, int Jobs,
                        text::ForeignCharacters& Foreign, FindingSink& Out,
                        std::span<const long long> Headings) {
  words::WordCheck Words(std::move(Again), &Foreign, Model, chosenWordRules(Options), Jobs,
                         has(Options.Rules, RuleKind::Commas));
  checkMerged(Text, Options, Table, [&] { return Words.next(); }, Foreign, Out, Headings);
}

// The text is kept in pieces of whole lines, a kilobyte or more each, cut
// after a line that its own hash picks (one in four), so that an edit
// moves no cut but those near it and the pieces after it are known again.
// A piece's findings are those of its sentences checked on their own
// (their lines counted from 0 in the piece), joined to the pieces before as
// the text is given; a piece is known by a hash of its text, 128 bits, so
// that two texts that differ are taken for one never in practice.
struct WordFindingCache::Impl {
  static constexpr std::size_t PieceBytes = 1024, MostPieceBytes = 16 * 1024;

  struct Key {
    XXH128_hash_t Hash;
    bool operator==(const Key& Other) const { return XXH128_isEqual(Hash, Other.Hash); }
  };
  struct KeyHash {
    std::size_t operator()(const Key& K) const { return static_cast<std::size_t>(K.Hash.low64); }
  };
  using Pieces = std::unordered_map<Key, words::RunFindings, KeyHash>;

  // A piece not kept, to be analysed: its lines, each ended by LF.
  struct NewPiece {
    std::string Text;
    words::RunFindings* Into;
  };

  Pieces Kept;  // the pieces of the last text checked
  // What the kept findings were found with.
  const words::Model* Model = nullptr;
  words::WordRules Rules;
  bool ListCommas = false;
  std::unique_ptr<words::Tagger> Own;  // for a few new pieces
  long long Analysed = 0;

  void analyse(words::Tagger& T, NewPiece& Piece) const {
    std::string_view Rest = Piece.Text;
    for (long long Line = 0; !Rest.empty(); ++Line) {
      const std::size_t End = Rest.find('\n');
      words::cutSentences(Rest.substr(0, End), Line, [&](const words::Sentence& One) {
        Piece.Into->add(One, T.analyse(One.Text, One.Line, One.Column), Rules, ListCommas);
      });
      Rest.remove_prefix(End + 1);
    }
  }

  // Analyses the new pieces, on up to Jobs threads when they are many.
  void analyse(std::vector<NewPiece>& New, std::size_t Bytes, int Jobs) {
    constexpr std::size_t ThreadBytes = 64 * 1024;  // what is worth a thread of its own
    Analysed += static_cast<long long>(Bytes);
    const std::size_t Threads = std::min<std::size_t>(static_cast<std::size_t>(std::max(Jobs, 1)), Bytes / ThreadBytes);
    if (Threads <= 1) {
      if (!Own) Own = std::make_unique<words::Tagger>(*Model);
      for (NewPiece& Piece : New) analyse(*Own, Piece);
    } else {
      std::atomic<std::size_t> Next{0};
      std::mutex Lock;
      std::exception_ptr Failure;
      std::vector<std::thread> Running;
      auto start = [&] {
        Running.emplace_back([&] {
          try {
            words::Tagger T(*Model);
            for (std::size_t K; (K = Next++) < New.size();) analyse(T, New[K]);
          } catch (...) {
            std::lock_guard<std::mutex> Guard(Lock);
            if (!Failure) Failure = std::current_exception();
            Next = New.size();
          }
        });
      };
      try {
        for (std::size_t I = 0; I < Threads; ++I) start();
      } catch (const std::system_error&) {
        if (Running.empty()) throw;  // else those the host gave do the work
      }
      for (std::thread& T : Running) T.join();
      if (Failure) std::rethrow_exception(Failure);
    }
    New.clear();
  }
};

WordFindingCache::WordFindingCache() : Own(std::make_unique<Impl>()) {}
WordFindingCache::~WordFindingCache() = default;

long long WordFindingCache::analysedBytes() const { return Own->Analysed; }

void WordFindingCache::check(host::InputFile& Text, host::InputFile Again, const CheckOptions& Options,
                             const kanji::GradeTable& Table, const words::Model& Model, int Jobs,
                             text::ForeignCharacters& Foreign, FindingSink& Out,
                             std::span<const long long> Headings) {
  Impl& C = *Own;
  const words::WordRules Rules = chosenWordRules(Options);
  const bool ListCommas = has(Options.Rules, RuleKind::Commas);
  if (C.Model != &Model || C.Rules.Bits != Rules.Bits || C.ListCommas != ListCommas) {
    C.Kept.clear();
    C.Own.reset();
    C.Model = &Model;
    C.Rules = Rules;
    C.ListCommas = ListCommas;
  }
  C.Analysed = 0;

  // The text's pieces, each found among those kept or analysed anew; the
  // new ones are analysed a few megabytes at a time.
  struct Placed {
    long long FirstLine;
    const words::RunFindings* Found;
  };
  const std::size_t WaveBytes = static_cast<std::size_t>(std::max(Jobs, 1)) * 256 * 1024;
  Impl::Pieces Now;
  std::vector<Placed> Order;
  std::vector<Impl::NewPiece> New;
  std::size_t NewBytes = 0;
  std::string Piece;
  long long FirstLine = 1;
  auto endPiece = [&](long long NextLine) {
    const Impl::Key K{XXH3_128bits(Piece.data(), Piece.size())};
    auto [At, Added] = Now.try_emplace(K);
    if (Added) {
      if (auto Old = C.Kept.find(K); Old != C.Kept.end()) {
        At->second = std::move(Old->second);
        C.Kept.erase(Old);
      } else {
        NewBytes += Piece.size();
        New.push_back({Piece, &At->second});
        if (NewBytes >= WaveBytes) {
          C.analyse(New, NewBytes, Jobs);
          NewBytes = 0;
        }
      }
    }
    Order.push_back({FirstLine, &At->second});
    Piece.clear();
    FirstLine = NextLine;
  };
  try {
    words::readLines(Again, &Foreign, [&](std::string_view Line, long long Number) {
      Piece.append(Line).push_back('\n');
      if (Piece.size() >= Impl::MostPieceBytes ||
          (Piece.size() >= Impl::PieceBytes && (XXH3_64bits(Line.data(), Line.size()) & 3) == 0))
        endPiece(Number + 1);
    });
    if (!Piece.empty()) endPiece(0);
    C.analyse(New, NewBytes, Jobs);
  } catch (...) {
    C.Kept.clear();  // some of Now unanalysed
    throw;
  }
  C.Kept = std::move(Now);

  // The findings piece by piece, joined as the pieces follow one another.
  std::size_t Current = 0, Next = 0;
  bool Joined = false;
  words::SentenceMemory Before;
  words::WordFinding Given;
  auto give = [&](const words::WordFinding& W) {
    Given = W;
    Given.Line += Order[Current].FirstLine;
    return &Given;
  };
  checkMerged(
      Text, Options, Table,
      [&]() -> const words::WordFinding* {
        for (; Current < Order.size(); ++Current, Next = 0, Joined = false) {
          const words::RunFindings& Run = *Order[Current].Found;
          if (!Joined) {
            Joined = true;
            if (const words::WordFinding* Doubled = Run.join(C.Rules, Before)) return give(*Doubled);
          }
          if (Next < Run.Found.size()) return give(Run.Found[Next++]);
        }
        return nullptr;
      },
      Foreign, Out, Headings);
}

} // namespace figures
