// words/wordSearch.h: a word found in every inflected form (行く in 行った,
// 行きます, 行かない), by its base form, for the keyword count and the
// usage-example listing.
#pragma once
#include "host/files.h"
#include "words/words.h"

#include <functional>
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

/// Gives Take the place of every occurrence of the word whose base form is
/// Lemma (UTF-8) in the text, in order: its line, the column of its first
/// character and its characters; the sentences analysed on Jobs threads.
void placeWord(host::InputFile& Text, const text::ForeignCharacters* Foreign, const Model& Shared,
               std::string_view Lemma, int Jobs,
               const std::function<void(long long Line, long long Column, long long Characters)>& Take);

} // namespace words
