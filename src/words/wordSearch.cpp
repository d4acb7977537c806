// words/wordSearch.cpp: the count of a word by its base form.
#include "words/wordSearch.h"

#include "words/sentences.h"

namespace words {

namespace {

// The number of sentence terminators (。．？！) in a piece of UTF-8.
long long terminators(std::string_view Utf8) {
  long long Count = 0;
  // Each mark is three bytes long, so a three-byte window is tried at each offset. UTF-8 lead
  // bytes differ from continuation bytes, so no window across two characters can match. A piece
  // under three bytes gives 0.
  for (std::size_t I = 0; I + 2 < Utf8.size(); ++I) {
    const std::string_view C = Utf8.substr(I, 3);
    Count += C == "。" || C == "．" || C == "？" || C == "！";
  }
  return Count;
}

// What a batch found: each occurrence by the terminators of the batch
// before it, and the batch's terminators in all.
struct BatchCount {
  std::vector<long long> Before;
  long long Terminators = 0;
};

} // namespace

WordOccurrences countWord(host::InputFile& Text, const text::ForeignCharacters* Foreign,
                          const Model& Shared, std::string_view Lemma, int Jobs) {
  WordOccurrences Found;
  long long Ended = 0;  // the terminators of the batches handed on
  analyseText<BatchCount>(
      Text, Foreign, Shared, Jobs,
      [Lemma](Tagger& T, const SentenceBatch& B, BatchCount& R) {
        for (std::size_t I = 0; I < B.Sentences.size(); ++I) {
          const Sentence S = B.sentence(I);
          std::size_t Counted = 0;
          for (const Word& W : T.analyse(S.Text, S.Line, S.Column)) {
            if (W.Base != Lemma) continue;
            // Only the stretch since the last occurrence is scanned, so no terminator is counted
            // twice.
            R.Terminators += terminators(S.Text.substr(Counted, W.Offset - Counted));
            Counted = W.Offset;
            R.Before.push_back(R.Terminators);
          }
          // The rest of the sentence counts too, occurrence or not; without it the sentences of
          // later batches would be numbered too low.
          R.Terminators += terminators(S.Text.substr(Counted));
        }
      },
      [&](BatchCount& R) {
        for (long long Before : R.Before) {
          // A batch counts from its own start, and Ended shifts it to its place in the text: with
          // 4 terminators in earlier batches and 2 before the word in this one, the word is in
          // sentence 7.
          const long long Number = Ended + Before + 1;
          // Numbers never fall from one occurrence to the next, so comparing with the last entry
          // is enough to gather a sentence's occurrences, even across batches.
          if (!Found.Sentences.empty() && Found.Sentences.back().first == Number)
            ++Found.Sentences.back().second;
          else
            Found.Sentences.emplace_back(Number, 1);
          ++Found.Total;
        }
        // Added only after the loop, since this batch's own terminators are already in its Before
        // values.
        Ended += R.Terminators;
      });
  return Found;
}

void placeWord(host::InputFile& Text, const text::ForeignCharacters* Foreign, const Model& Shared,
               std::string_view Lemma, int Jobs,
               const std::function<void(long long Line, long long Column, long long Characters)>& Take) {
  // Plain numbers are kept instead of Words, whose views last only until the Tagger's next analyse
  // call.
  struct Place {
    long long Line, Column, Characters;
  };
  analyseText<std::vector<Place>>(
      Text, Foreign, Shared, Jobs,
      [Lemma](Tagger& T, const SentenceBatch& B, std::vector<Place>& Found) {
        for (std::size_t I = 0; I < B.Sentences.size(); ++I) {
          const Sentence S = B.sentence(I);
          // The length is that of the form in the text, not of Lemma.
          for (const Word& W : T.analyse(S.Text, S.Line, S.Column))
            if (W.Base == Lemma) Found.push_back({W.Line, W.Column, characterCount(W.Surface)});
        }
      },
      [&](std::vector<Place>& Found) {
        for (const Place& At : Found) Take(At.Line, At.Column, At.Characters);
      });
}

} // namespace words
