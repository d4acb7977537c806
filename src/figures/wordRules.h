// figures/wordRules.h: the checker with its word rules: the text's words
// are analysed on threads of their own while the character rules walk the
// text, and the findings of both are given in one order of line and column
// (at one place, the character rules' first).
#pragma once
#include "host/files.h"
#include "figures/check.h"
#include "words/words.h"

#include <memory>

namespace figures {

/// Checks Text with every rule of Options, the word rules on the words of
/// Again (a second reader of the same text, which the check takes). With
/// the word analyser, the commas rule leaves out each 読点 between two nouns
/// of a list. Headings and errors as for checkText; nothing is given for a
/// text that has one, and an error of the analysis is thrown on.
void checkTextWithWords(host::InputFile& Text, host::InputFile Again, const CheckOptions& Options,
                        const kanji::GradeTable& Table, const words::Model& Words, int Jobs,
                        text::ForeignCharacters& Foreign, FindingSink& Out,
                        std::span<const long long> Headings = {});

/// The word findings of a text checked again after each change (an
/// editor's document), kept for pieces of its lines: a check analyses the
/// words of the pieces whose text is new since the last one (a change
/// makes one or two, a few kilobytes) and reuses the findings of the rest,
/// and gives what checkTextWithWords gives for the same text. It keeps the
/// pieces of the last text checked, none besides.
class WordFindingCache {
public:
  WordFindingCache();
  ~WordFindingCache();
  WordFindingCache(const WordFindingCache&) = delete;
  WordFindingCache& operator=(const WordFindingCache&) = delete;

  /// As checkTextWithWords; the new pieces are analysed on Jobs threads when
  /// there are many of them.
  void check(host::InputFile& Text, host::InputFile Again, const CheckOptions& Options,
             const kanji::GradeTable& Table, const words::Model& Words, int Jobs,
             text::ForeignCharacters& Foreign, FindingSink& Out, std::span<const long long> Headings = {});
  /// The bytes of text (UTF-8) analysed by the last check, those not kept.
  long long analysedBytes() const;

  struct Impl;

private:
  std::unique_ptr<Impl> Own;
};

} // namespace figures
