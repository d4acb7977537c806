// keyword/counting.h: how often a keyword occurs in each sentence of the
// target file. The file is read one character at a time; a sentence ends at
// each of the four full-width terminators, line ends included in the text
// like any other character, and every occurrence counts, overlapping ones too.
//
// The folder keyword/: keyword counting and the usage examples, typed or
// from a keyword file, as scans over bytes that give figures, report lines
// and files; the prompts for them are screen/'s.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace analysis {
struct TextBlocks;
}
namespace output {
class Echo;
}
namespace host {
struct InputFile;
}
namespace output {
struct LineSink;
struct ReportBuffer;
}

namespace keyword {

/// The items of one line of a keyword file: leading blanks (" ", "　", TAB)
/// skipped; a double-quoted item keeps commas and blanks and ends at the next
/// quote or the line end; any other ends at a half-width comma or the line
/// end, trailing " " and "　" dropped. An empty line gives one empty item, and
/// so does the end of a line right after a comma.
std::vector<std::string> keywordItems(std::string_view Line);

/// The keywords of an open keyword file, in order, each line's items as
/// keywordItems takes them.
std::vector<std::string> keywordFileItems(host::InputFile& Keys);

/// The occurrences of a keyword in each sentence that holds any, in
/// ascending order of sentence, and in all.
struct KeywordTally {
  std::string Keyword;
  struct Sentence {
    long long Number;
    long long Count;
  };
  std::vector<Sentence> Sentences;
  long long Total = 0;
};

/// Counts every keyword in one pass over the open target, from where it
/// stands, showing nothing. Error 62 for a lead byte that ends the text.
std::vector<KeywordTally> tallyKeywords(host::InputFile& Target,
                                        const std::vector<std::string>& Keywords);

/// Counts every keyword's occurrences, as tallyKeywords counts them, in the
/// chunks of a reading that another scan drives (an analysis::ChunkRider
/// passes them on), so that one reading of the text serves both; the
/// reading keeps lookBack() bytes before each chunk.
class KeywordCounter {
public:
  explicit KeywordCounter(const std::vector<std::string>& Keywords);
  ~KeywordCounter();
  std::size_t lookBack() const { return lookBack(Keywords); }
  static std::size_t lookBack(const std::vector<std::string>& Keywords);
  void take(const analysis::TextBlocks& Blocks);
  /// The occurrences so far, in the order of the keywords.
  const std::vector<long long>& totals() const { return Totals; }

private:
  struct Scan;
  std::unique_ptr<Scan> Counting;
  std::vector<std::string> Keywords;
  std::vector<long long> Totals;
};

/// Counts a typed keyword in the open target, echoes its progress and writes
/// the report: the title, one line per sentence that holds it, the total. In
/// the report buffer a count report is held as its tallies.
void reportTypedKeyword(output::Echo& Echo, output::ReportBuffer& Report,
                        host::InputFile& Target, std::string_view Keyword);
/// The same report, each line given out as soon as it is known.
void reportTypedKeyword(output::Echo& Echo, output::LineSink& Out, host::InputFile& Target,
                        std::string_view Keyword);

/// The report of a typed keyword from its tally, counted elsewhere (a word
/// in every inflected form): the title, one line per sentence, the total.
void reportTally(output::LineSink& Out, const KeywordTally& Tally);
/// Counts every keyword of the open keyword file, echoes the progress and
/// writes the report: per keyword its title and its sentences (or
/// "ありませんでした。" on the title), then the grand total. With an echo that
/// shows, each keyword has a pass over the target of its own (rewound
/// between them); with none, one pass counts them all.
void reportKeywordFile(output::Echo& Echo, output::ReportBuffer& Report,
                       host::InputFile& Target, host::InputFile& Keywords);
/// The same report given out line by line.
void reportKeywordFile(output::Echo& Echo, output::LineSink& Out, host::InputFile& Target,
                       host::InputFile& Keywords);

} // namespace keyword
