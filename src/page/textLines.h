// page/textLines.h: the text on its page, line by line: each kanji in an
// element titled with its grade, runs of one grade together, the checker's
// findings as marks over their characters and notes in the margin. A line is
// read and marked up in the pieces that the reader's buffer holds, so a line
// of any length takes no more memory than a short one; the findings are
// read again beside the lines, a batch at a time, never all held at once;
// and the page goes to the host from one buffer in whole aligned pieces.
#pragma once
#include "figures/check.h"
#include "figures/furigana.h"
#include "kanji/gradeTable.h"

#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace host {
struct InputFile;
struct OutputFile;
}
namespace text {
struct ForeignCharacters;
}

namespace page {

/// What every kanji of a grade code carries as its tooltip; the stylesheet
/// colours and underlines the kanji by it.
inline constexpr const char* GradeTitles[8] = {"学年外", "1年", "2年", "3年", "4年", "5年", "6年", "第2水準"};

/// The page's bytes on their way to the file: gathered in one buffer and
/// handed to the host in pieces that end at the file's piece boundaries
/// (host::WritePiece), straight from the buffer. A writer may put up to
/// Slack bytes at At before it looks whether At has reached Boundary.
class PageBuffer {
public:
  static constexpr std::size_t Slack = 4096;
  explicit PageBuffer(host::OutputFile& Out);
  void append(std::string_view Bytes);
  /// Writes what the buffer holds; output written to Out itself after this
  /// follows it.
  void flush();
  /// Writes the bytes up to Boundary and keeps those after it.
  void handOver();

  char* At;        // the next byte of the page
  char* Boundary;  // where the next whole piece ends

private:
  host::OutputFile& Out;
  std::unique_ptr<char[]> Data;
  void setBoundary();
};

/// What the text's lines are marked up with.
struct TextLines {
  const kanji::PairGrades* Pairs = nullptr;
  std::optional<int> Bold;                     // kanji at or above this grade are bold
  const text::ForeignCharacters* Foreign = nullptr;
  figures::CheckOptions Check;                 // the findings marked
  const kanji::GradeTable* Table = nullptr;
  std::span<const long long> Headings;         // as the checker takes them
  figures::Furigana* Readings = nullptr;       // the readings of a reader's grade, if any
};

/// Writes the lines of Text, from its start, as the page's paragraphs
/// (<p>, or <p id=L7> with the notes of the findings at line 7). Again is a
/// second reader of the same text, which the checker reads in a thread of
/// its own. With readings a line is read whole, for the word analyser.
/// Errors of reading, of the checker and of writing are thrown on.
void writeTextLines(PageBuffer& Out, host::InputFile& Text, host::InputFile& Again,
                    const TextLines& Lines);

} // namespace page
