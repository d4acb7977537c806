// words/wordSearch.h: a word found in every inflected form (行く in 行った,
// 行きます, 行かない), by its base form, for the keyword count.
#pragma once
#include "host/files.h"
#include "words/words.h"

#include <string_view>
#include <utility>
#include <vector>

namespace words {

/// The sentences that hold a form of the word, numbered as the keyword count
/// numbers them (each 。．？！ ends a sentence, wherever it stands), each with
/// its occurrences, in order; and the occurrences in all.
struct WordOccurrences {
  std::vector<std::pair<long long, long long>> Sentences;  // number, count
  long long Total = 0;
};

/// The occurrences of the word whose base form is Lemma (UTF-8) in the text,
/// its sentences analysed on Jobs threads.
WordOccurrences countWord(host::InputFile& Text, const text::ForeignCharacters* Foreign,
                          const Model& Shared, std::string_view Lemma, int Jobs);

} // namespace words
