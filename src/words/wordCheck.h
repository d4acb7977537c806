// words/wordCheck.h: the word rules over a whole text, run beside the
// checker's other rules: the text is analysed on its own threads while the
// caller takes the findings one by one in the order of the text, so that the
// two streams of findings can be merged. A few batches of findings wait at
// most, however long the text.
#pragma once
#include "host/files.h"
#include "words/rules.h"
#include "words/words.h"

#include <memory>

namespace words {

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
