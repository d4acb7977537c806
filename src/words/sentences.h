// words/sentences.h: a text as the analyser is given it, one sentence at a
// time in UTF-8, each with its place in the source; and the analysis of a
// whole text's sentences on several threads, their results handed on in the
// order of the text.
//
// A sentence ends after a run of 。．！？!? that stands outside quotation
// marks (「」『』（）“”), and at the end of its line; a quotation left open
// ends with its line. A sentence longer than MaxSentenceBytes is given in
// pieces (cut after a 、 where there is one), so that the analyser's lattice
// stays small whatever the text.
#pragma once
#include "host/files.h"
#include "text/textForm.h"
#include "words/words.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace words {

inline constexpr std::size_t MaxSentenceBytes = 8 * 1024;

/// One sentence of a text.
struct Sentence {
  std::string_view Text;  // UTF-8, no line end
  long long Line = 0, Column = 0;  // the place of its first character
};

/// Gives each sentence of a line (UTF-8, no line end) to Take, with its
/// column; blanks at the start of a sentence are left with the one before.
void cutSentences(std::string_view Line, long long LineNumber,
                  const std::function<void(const Sentence&)>& Take);

/// Reads a text to its end and gives each of its lines in UTF-8 (no line
/// end) to Take with its number, lines numbered as the checker numbers
/// them; characters without a Shift-JIS form come back as themselves
/// through Foreign.
void readLines(host::InputFile& Text, const text::ForeignCharacters* Foreign,
               const std::function<void(std::string_view, long long)>& Take);

/// Reads a text to its end and gives each of its sentences in UTF-8 to Take,
/// lines numbered as the checker numbers them; characters without a
/// Shift-JIS form come back as themselves through Foreign.
void readSentences(host::InputFile& Text, const text::ForeignCharacters* Foreign,
                   const std::function<void(const Sentence&)>& Take);

/// A run of sentences, analysed together on one thread.
struct SentenceBatch {
  std::string Text;  // the sentences' bytes, one after another
  struct Place {
    std::size_t Offset, Size;
    long long Line, Column;
  };
  std::vector<Place> Sentences;
  Sentence sentence(std::size_t I) const {
    const Place& P = Sentences[I];
    return {std::string_view(Text).substr(P.Offset, P.Size), P.Line, P.Column};
  }
};

/// Reads a text and analyses its sentences in batches on Jobs threads (at
/// least one): Analyse(Tagger, Batch, Result) fills a batch's Result on the
/// thread that has it, and Deliver(Result) is called on the calling thread
/// for every batch in the order of the text. Memory holds a few batches per
/// thread at most. An error of Analyse or Deliver (or of the reading) stops
/// the run and is thrown on from here once the threads are stopped.
template <typename Result>
void analyseText(host::InputFile& Text, const text::ForeignCharacters* Foreign,
                 const Model& Shared, int Jobs,
                 const std::function<void(Tagger&, const SentenceBatch&, Result&)>& Analyse,
                 const std::function<void(Result&)>& Deliver);

/// The untyped engine under analyseText: the results are opaque slots.
struct BatchWork {
  std::function<void*()> MakeResult;      // a fresh result
  std::function<void(void*)> FreeResult;
  std::function<void(Tagger&, const SentenceBatch&, void*)> Analyse;
  std::function<void(void*)> Deliver;
};
void analyseBatches(host::InputFile& Text, const text::ForeignCharacters* Foreign,
                    const Model& Shared, int Jobs, const BatchWork& Work);

template <typename Result>
void analyseText(host::InputFile& Text, const text::ForeignCharacters* Foreign,
                 const Model& Shared, int Jobs,
                 const std::function<void(Tagger&, const SentenceBatch&, Result&)>& Analyse,
                 const std::function<void(Result&)>& Deliver) {
  BatchWork Work;
  Work.MakeResult = [] { return static_cast<void*>(new Result()); };
  Work.FreeResult = [](void* R) { delete static_cast<Result*>(R); };
  Work.Analyse = [&](Tagger& T, const SentenceBatch& B, void* R) { Analyse(T, B, *static_cast<Result*>(R)); };
  Work.Deliver = [&](void* R) { Deliver(*static_cast<Result*>(R)); };
  analyseBatches(Text, Foreign, Shared, Jobs, Work);
}

} // namespace words
