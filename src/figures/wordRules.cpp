// figures/wordRules.cpp: the word findings merged into the checker's.
#include "figures/wordRules.h"

#include "words/wordCheck.h"

#include <deque>

namespace figures {

namespace {

// Merges the word findings, waiting on the analysis, into the findings of
// the character rules as they are given; takes the list-comma marks out
// of the stream for the commas rule.
class Merger final : public FindingSink {
public:
  Merger(words::WordCheck& Words, text::ForeignCharacters& Foreign, FindingSink& Out)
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
  words::WordCheck& Words;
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
    const words::WordFinding* Next = Words.next();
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

} // namespace

void checkTextWithWords(host::InputFile& Text, host::InputFile Again, const CheckOptions& Options,
                        const kanji::GradeTable& Table, const words::Model& Model, int Jobs,
                        text::ForeignCharacters& Foreign, FindingSink& Out,
                        std::span<const long long> Headings) {
  words::WordRules Chosen;
  for (int I = 0; I < words::WordRuleCount; ++I)
    if (has(Options.Rules, static_cast<RuleKind>(static_cast<int>(FirstWordRule) + I)))
      Chosen.add(static_cast<words::WordRule>(I));
  const bool ListCommas = has(Options.Rules, RuleKind::Commas);
  words::WordCheck Words(std::move(Again), &Foreign, Model, Chosen, Jobs, ListCommas);
  Merger Merge(Words, Foreign, Out);
  CheckOptions WithWords = Options;
  if (ListCommas)
    WithWords.IsListComma = [&](long long Line, long long Column) { return Merge.isListComma(Line, Column); };
  checkText(Text, WithWords, Table, Merge, Headings);
  Merge.finish();
}

} // namespace figures
