// words/wordCheck.h: the word rules over a whole text, run beside the
// checker's other rules: the text is analysed on its own threads while the
// caller takes the findings one by one in the order of the text, so that the
// two streams of findings can be merged. A few batches of findings wait at
// most, however long the text.
#pragma once
#include "host/files.h"
#include "words/rules.h"
#include "words/sentences.h"
#include "words/words.h"

#include <memory>

namespace words {

/// The word findings of a run of sentences (a batch of them, or a line)
/// checked on their own, as if no sentence came before the first, with what
/// joining the run to the sentences before it takes.
struct RunFindings {
  std::vector<WordFinding> Found;  // in order of place, the list commas' marks among them when asked
  bool Any = false;                // a sentence has been added
  std::string FirstOpening;        // the conjunction the first sentence opens with
  WordFinding FirstDoubled;        // doubled-conjunction there, for when the one before opens alike
  SentenceMemory Last;             // what the last sentence leaves for the next

  /// Adds the findings of the chosen rules in the next sentence, One, whose
  /// words are Words; with ListCommas, the marks of its list commas too.
  void add(const Sentence& One, const std::vector<Word>& Words, WordRules Rules, bool ListCommas);
  /// Where the run follows sentences the last of which left Before: the
  /// finding that stands before Found, nullptr for none. Before becomes
  /// what the run's last sentence leaves (it stays for a run of none).
  const WordFinding* join(WordRules Rules, SentenceMemory& Before) const;
};

class WordCheck {
public:
  /// Starts on Text (the caller's reader of the file, its own) with the
  /// chosen rules, the sentences analysed on Jobs threads. With ListCommas,
  /// each 読点 between two nouns of a list comes too, as a ListComma mark
  /// in its place among the findings.
  WordCheck(host::InputFile Text, const text::ForeignCharacters* Foreign, const Model& Shared,
            WordRules Rules, int Jobs, bool ListCommas = false);
  /// Stops the analysis where it is.
  ~WordCheck();
  WordCheck(const WordCheck&) = delete;
  WordCheck& operator=(const WordCheck&) = delete;

  /// The next finding, waiting for it; nullptr once there are no more. An
  /// error of the reading or the analysis is thrown from here.
  const WordFinding* next();

  struct Impl;

private:
  std::unique_ptr<Impl> Own;
};

} // namespace words
