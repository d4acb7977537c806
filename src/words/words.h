// words/words.h: the word analyser. A text in UTF-8 is cut into words by
// MeCab with its IPA dictionary; each word keeps its place in the source
// (line and column in characters, as the checker's findings count them), its
// surface, base form, reading, part of speech with its sub-classes, and its
// conjugation. One Model (the dictionary, mapped once) is shared by every
// thread; each thread analyses with its own Tagger.
//
// Built without MeCab (VERDAX_MECAB=OFF, or no libmecab-dev), analyserBuilt()
// is false and opening a Model throws AnalyserError saying what to install.
//
// The folder words/: the word analyser and what stands on it: word search
// and the checker's word rules.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace words {

/// True when the program was built with MeCab.
bool analyserBuilt();

/// What a user installs to get the analyser, for the messages that ask for it.
inline constexpr const char* AnalyserPackages = "libmecab-dev and mecab-ipadic-utf8";

/// One word of a text. The views point into the text given to Tagger::analyse
/// (Surface) and into the dictionary (the rest), so they hold until the next
/// analyse call on the same Tagger.
struct Word {
  std::string_view Surface;          // as in the text
  std::string_view Base;             // 基本形; the surface for a word the dictionary lacks
  std::string_view Reading;          // katakana; "" when the dictionary has none
  std::string_view Pos;              // 品詞: 名詞, 動詞, 助詞 ...
  std::string_view Pos1, Pos2, Pos3; // its sub-classes, "*" for none
  std::string_view ConjugationType;  // 活用型: 一段, 五段・カ行イ音便 ..., "*" for none
  std::string_view ConjugationForm;  // 活用形: 基本形, 未然形 ..., "*" for none
  std::size_t Offset = 0;            // bytes from the start of the text given
  long long Line = 0, Column = 0;    // the place of its first character
  int Quote = 0;  // 0 outside quotation marks, else the number of the innermost quotation
  bool Known = true;                 // in the dictionary
};

/// The dictionary could not be found or read, or the program has no analyser.
struct AnalyserError {
  std::string Message;
};

/// The dictionary, loaded once and shared by the threads that analyse.
class Model {
public:
  /// Dictionary names the directory of a compiled MeCab dictionary; empty,
  /// the dictionary of MeCab's own configuration (mecabrc). AnalyserError
  /// names the directory when it does not exist or holds no dictionary.
  explicit Model(const std::string& Dictionary = {});
  ~Model();
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;
  struct Impl;
  Impl& impl() const { return *Own; }

private:
  std::unique_ptr<Impl> Own;
};

/// The analysis of one thread.
class Tagger {
public:
  explicit Tagger(const Model& Shared);
  ~Tagger();
  Tagger(const Tagger&) = delete;
  Tagger& operator=(const Tagger&) = delete;

  /// The words of Text (UTF-8, a sentence or a line), its first character at
  /// Line and Column; a LF in it starts the next line at column 1. Blanks are
  /// no words. The vector is the Tagger's own, reused by the next call.
  const std::vector<Word>& analyse(std::string_view Text, long long Line = 1, long long Column = 1);

private:
  struct Impl;
  std::unique_ptr<Impl> Own;
};

/// The characters in a piece of UTF-8 (the bytes that start none are not counted).
inline long long characterCount(std::string_view Utf8) {
  long long Count = 0;
  for (unsigned char Byte : Utf8) Count += (Byte & 0xC0) != 0x80;
  return Count;
}

} // namespace words
