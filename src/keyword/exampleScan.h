// keyword/exampleScan.h: the occurrences of keywords in a text with their
// context, as the example listing numbers them: each line of the text is
// widened by fifteen full-width blanks at both ends, a keyword is compared
// at every character of a line, and an occurrence carries its line (record)
// and sentence number and the fifteen characters of the widened line on
// either side. The text streams through the block scanner in chunks, and the
// context is built only around each occurrence, so that memory does not grow
// with the length of a line; every keyword of a scan shares one pass.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

namespace output {
class Echo;
}
namespace host {
struct InputFile;
}

namespace keyword {

/// One occurrence of a keyword.
struct Example {
  std::size_t Keyword = 0;  // its index among the keywords of the scan
  long long Record = 0;
  long long Sentence = 0;
  std::string_view Before;  // margin blanks included; valid until the next occurrence
  std::string_view After;
};

/// Where a scan gives its occurrences, in the order of the text.
class ExampleSink {
public:
  virtual ~ExampleSink() = default;
  virtual void take(const Example& Found) = 0;
};

/// Reads the open text from where it stands to its end (its physical end or
/// a Ctrl-Z), as the line reader cuts it into lines, and gives every
/// occurrence of every keyword to Sink. HalfWidth lets "｡", ".", "?" and "!"
/// end sentences too. The empty keyword stands at every character and keeps
/// sentence 1; a keyword that ends in a lone lead byte stands nowhere. The
/// break key is looked for once a chunk.
void scanExamples(output::Echo& Echo, host::InputFile& Text,
                  const std::vector<std::string_view>& Keywords, bool HalfWidth,
                  ExampleSink& Sink);

} // namespace keyword
